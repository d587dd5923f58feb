// Start-up of M712 to its first painted window next to an empty Qt window and a window with one
// label measured the same way, all under the offscreen platform, each the median of several launches.
//   bench_app_startup [launches]
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

double Launch(const QString& kind, const QProcessEnvironment& environment)
{
    QProcess probe;
    probe.setProcessEnvironment(environment);
    const long long spawn = std::chrono::steady_clock::now().time_since_epoch().count();
    probe.start(QStringLiteral(M712_PROBE_PATH), {kind, QString::number(spawn)});
    if (!probe.waitForFinished(30000))
        return -1;
    return probe.readAllStandardOutput().trimmed().toDouble();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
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
    std::vector<double> empty;
    std::vector<double> label;
    std::vector<double> m712;
    Launch(QStringLiteral("empty"), environment); // warm the file cache
    Launch(QStringLiteral("m712"), environment);
    for (int i = 0; i < launches; ++i) {
        empty.push_back(Launch(QStringLiteral("empty"), environment));
        label.push_back(Launch(QStringLiteral("label"), environment));
        m712.push_back(Launch(QStringLiteral("m712"), environment));
    }
    const double e = Median(empty);
    const double l = Median(label);
    const double m = Median(m712);
    std::printf("start-up to the first painted window, median of %d launches (offscreen)\n", launches);
    std::printf("  empty Qt window: %8.1f ms\n", e);
    std::printf("  window, 1 label: %8.1f ms\n", l);
    std::printf("  M712:            %8.1f ms\n", m);
    std::printf("  M712 / empty:    %8.2f x\n", e > 0 ? m / e : 0.0);
    std::printf("  M712 / label:    %8.2f x\n", l > 0 ? m / l : 0.0);
    return 0;
}
