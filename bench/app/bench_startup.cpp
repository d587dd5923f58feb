// Start-up of M712 to its first painted window next to an empty Qt window and a window with one
// label measured the same way, all under the offscreen platform, each the median of several launches;
// and what the first switch to each mode whose page the first window does not show then takes, and
// the first pick of a delta connection scheme.
//   bench_app_startup [launches]
#include "../common/launch.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using benchcommon::Median;

double Launch(const QString& kind, const QProcessEnvironment& environment)
{
    return benchcommon::LaunchProbe(QStringLiteral(M712_PROBE_PATH), {kind}, environment);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int launches = benchcommon::Launches(argc, argv, 15);
    QTemporaryDir home;
    const QProcessEnvironment environment = benchcommon::ProbeEnvironment(home);
    std::vector<double> empty;
    std::vector<double> label;
    std::vector<double> m712;
    std::vector<double> toThreePhase;
    std::vector<double> toRatio;
    std::vector<double> toDelta;
    Launch(QStringLiteral("empty"), environment); // warm the file cache
    Launch(QStringLiteral("m712"), environment);
    for (int i = 0; i < launches; ++i) {
        empty.push_back(Launch(QStringLiteral("empty"), environment));
        label.push_back(Launch(QStringLiteral("label"), environment));
        m712.push_back(Launch(QStringLiteral("m712"), environment));
        toThreePhase.push_back(Launch(QStringLiteral("switch-1"), environment));
        toRatio.push_back(Launch(QStringLiteral("switch-3"), environment));
        toDelta.push_back(Launch(QStringLiteral("scheme-2"), environment));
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
    std::printf("first switch to a mode, repaint included (its page filled then)\n");
    std::printf("  to no-load:      %8.2f ms\n", Median(toThreePhase));
    std::printf("  to ratio:        %8.2f ms\n", Median(toRatio));
    std::printf("first pick of a delta scheme, repaint included (its font loaded then)\n");
    std::printf("  to delta:        %8.2f ms\n", Median(toDelta));
    return 0;
}
