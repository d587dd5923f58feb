// Start-up of M712R to its first painted window next to an empty Qt window and a window with one
// label measured the same way (M712's probe), all under the offscreen platform, each the median of
// several launches:
//   bench_m712r_startup [launches]
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

struct TProbe
{
    const char* Label;
    QString Program;
    QStringList Arguments; // the spawn time follows
};

double Launch(const TProbe& probe, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    const long long spawn = std::chrono::steady_clock::now().time_since_epoch().count();
    process.start(probe.Program, probe.Arguments + QStringList{QString::number(spawn)});
    if (!process.waitForFinished(30000))
        return -1;
    return process.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int launches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    const std::vector<TProbe> probes{
        {"empty Qt window", QStringLiteral(M712_EMPTY_PROBE_PATH), {QStringLiteral("empty")}},
        {"window, 1 label", QStringLiteral(M712_EMPTY_PROBE_PATH), {QStringLiteral("label")}},
        {"M712R", QStringLiteral(M712R_PROBE_PATH), {}},
    };
    for (const TProbe& probe : probes) // warm the file cache
        Launch(probe, environment);
    std::map<const char*, std::vector<double>> times;
    for (int i = 0; i < launches; ++i)
        for (const TProbe& probe : probes)
            times[probe.Label].push_back(Launch(probe, environment));
    std::map<const char*, double> median;
    for (auto& [label, values] : times) {
        std::sort(values.begin(), values.end());
        median[label] = values[values.size() / 2];
    }
    std::printf("start-up to the first painted window, median of %d launches (offscreen)\n", launches);
    for (const TProbe& probe : probes)
        std::printf("  %-16s %8.1f ms\n", probe.Label, median[probe.Label]);
    const double m = median[probes[2].Label];
    for (const TProbe& base : {probes[0], probes[1]})
        std::printf("  M712R / %-7s %8.2f x\n", base.Arguments.first().toLatin1().constData(),
                    median[base.Label] > 0 ? m / median[base.Label] : 0.0);
    return 0;
}
