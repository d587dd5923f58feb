// Start-up of M712R to its first painted window next to an empty Qt window and a window with one
// label measured the same way (M712's probe), all under the offscreen platform, each the median of
// several launches:
//   bench_m712r_startup [launches]
#include "../common/launch.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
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
    return benchcommon::LaunchProbe(probe.Program, probe.Arguments, environment);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int launches = benchcommon::Launches(argc, argv, 15);
    QTemporaryDir home;
    const QProcessEnvironment environment = benchcommon::ProbeEnvironment(home);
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
    for (const auto& [label, values] : times)
        median[label] = benchcommon::Median(values);
    std::printf("start-up to the first painted window, median of %d launches (offscreen)\n", launches);
    for (const TProbe& probe : probes)
        std::printf("  %-16s %8.1f ms\n", probe.Label, median[probe.Label]);
    const double m = median[probes[2].Label];
    for (const TProbe& base : {probes[0], probes[1]})
        std::printf("  M712R / %-7s %8.2f x\n", base.Arguments.first().toLatin1().constData(),
                    median[base.Label] > 0 ? m / median[base.Label] : 0.0);
    return 0;
}
