// The judgement view given a sheet of the shape of M712's full results (ten taps of ratios and
// groups, the no-load and load items) with new values at every refresh, as while a test runs; and
// the repaints that causes.
#include "features/nameplate/judgementview.h"

#include <QTableWidget>

#include "../common/widgetbench.h"

#include <benchmark/benchmark.h>

namespace {

using namespace testobject;

TJudgementSheet Sheet(int n)
{
    const double drift = double(n % 97) / 1000;
    const auto verdict = [n](int i) { return (n + i) % 5 ? TVerdict::Pass : TVerdict::Fail; };
    TJudgedTest ratio{QStringLiteral("Коэффициент трансформации"), {}};
    TJudgedTest group{QStringLiteral("Группа соединения"), {}};
    for (int tap = 1; tap <= 10; ++tap) {
        const double declared = 27.8125 - 0.625 * (tap - 1);
        for (const char* pair : {"AB", "BC", "CA"})
            ratio.Items.push_back({QStringLiteral("Отв. %1, %2").arg(tap).arg(QLatin1String(pair)),
                                   QStringLiteral("Кт"),
                                   declared + drift,
                                   declared,
                                   drift / declared * 100,
                                   QStringLiteral("±0,5 %"),
                                   verdict(tap),
                                   {}});
        group.Items.push_back({QStringLiteral("Отв. %1").arg(tap),
                               QStringLiteral("группа"),
                               11,
                               11,
                               {},
                               QStringLiteral("0"),
                               TVerdict::Pass,
                               {}});
    }
    TJudgedTest losses{QStringLiteral("Потери"), {}};
    for (int i = 0; i < 6; ++i)
        losses.Items.push_back({QStringLiteral("Пункт %1").arg(i), QStringLiteral("P, Вт"),
                                1050 + drift * 100, 1050, drift * 10, QStringLiteral("+15 %"), verdict(i),
                                QStringLiteral("приведено к 75 °C")});
    return {ratio, group, losses};
}

struct TViewBench
{
    features::nameplate::TJudgementView View;

    TViewBench()
    {
        View.show();
        View.SetSheet(Sheet(0));
        QCoreApplication::processEvents();
    }

    QWidget* Viewport() const { return View.Tables.front()->viewport(); }
    void Refresh(int n) { View.SetSheet(Sheet(n)); }
};

// Making the sheet is part of the judging, not of the view: measured apart.
void MakeSheet(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Sheet(++n));
}
BENCHMARK(MakeSheet)->Unit(benchmark::kMicrosecond);

BENCHMARK(benchcommon::Refreshes<TViewBench>)->Name("SetSheet")->Unit(benchmark::kMicrosecond);
BENCHMARK(benchcommon::RefreshesAndPaints<TViewBench>)
    ->Name("SetSheetAndPaint")
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchcommon::RunWidgetBenchmarks(argc, argv);
}
