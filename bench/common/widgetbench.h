#pragma once

// What the window benchmarks share: a paint counter, the refresh-and-repaint loop and main().
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace benchcommon {

// Counts the paints of one widget.
class TPaintCounter : public QObject
{
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// A fresh `TBench` refreshed with `Refresh(n)`, n counting from 1.
template <class TBench> void Refreshes(benchmark::State& state)
{
    TBench bench;
    int n = 0;
    for (auto _ : state)
        bench.Refresh(++n);
}

// The refreshes with the repaint each causes; `paints` counts the repaints of the bench's
// `Viewport()` per refresh.
template <class TBench> void RefreshesAndPaints(benchmark::State& state)
{
    TBench bench;
    TPaintCounter counter;
    bench.Viewport()->installEventFilter(&counter);
    int n = 0;
    for (auto _ : state) {
        bench.Refresh(++n);
        QCoreApplication::processEvents();
    }
    state.counters["paints"] = double(counter.Paints) / double(n);
}

// The benchmarks registered, run under the offscreen platform unless another is asked for.
inline int RunWidgetBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchcommon
