// One OnData refresh of the resistance window: the meter's reply shown in the four read-outs and
// the measured value written into its cell; how often the grid repaints per refresh; and the whole
// table shown again, as after a load, a clear or an undo.
#include "m712r/mainform.h"

#include <QAction>
#include <QApplication>
#include <QTableWidget>

#include "../common/widgetbench.h"

#include <benchmark/benchmark.h>

namespace {

// A window measuring the low-voltage AB cell, with the run's callbacks made here instead of by a
// thread.
struct TRefreshBench
{
    meter::TResistanceData Data;
    m712r::TLinkValues Link;
    m712r::TMainForm Form{Data, Link,
                          m712r::TFormSeams{{QStringLiteral("127.0.0.1"), 9, 0},
                                            &iolink::TSteadyClock::Instance(),
                                            [](const iolink::TRunSetup&) {}}};

    TRefreshBench()
    {
        Form.show();
        Form.AStart->trigger();
        Form.OnDataStart();
        QCoreApplication::processEvents();
    }

    // A measuring reply whose values change with `n`, so every refresh rewrites every text.
    QWidget* Viewport() const { return Form.RGrid->viewport(); }

    void Refresh(int n)
    {
        auto& meter = Link.Meter;
        meter.MeterState = iolink::MeterMeasuring;
        meter.MeterFlags = n % 2 ? iolink::MeterMode1Flag : iolink::MeterMode2Flag;
        meter.MeterCurrent = 2.0f + float(n % 97) / 1000;
        meter.MeterVoltage = 4.9f + float(n % 89) / 1000;
        meter.MeterResistance = 2.0f + float(n % 83) / 100;
        Form.OnData();
    }
};

BENCHMARK(benchcommon::Refreshes<TRefreshBench>)->Name("OnDataRefresh")->Unit(benchmark::kMicrosecond);

// The refresh with the repaint it causes; `paints` counts the grid's repaints per refresh.
BENCHMARK(benchcommon::RefreshesAndPaints<TRefreshBench>)
    ->Name("OnDataRefreshAndPaint")
    ->Unit(benchmark::kMicrosecond);

// All 66 cells written in one update bracket, and painted.
void ShowWholeTableAndPaint(benchmark::State& state)
{
    TRefreshBench bench;
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (int row = 0; row < meter::RowCount; ++row)
            for (int column = 0; column < meter::ColumnCount; ++column)
                bench.Data.SetEntry(row, column, float(n % 7) + 0.01f * float(row * 6 + column));
        bench.Form.ShowResistanceTable();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(ShowWholeTableAndPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchcommon::RunWidgetBenchmarks(argc, argv);
}
