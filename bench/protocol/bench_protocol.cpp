// How long the protocol of a full transformer takes: four tests with ten taps, the whole
// resistance grid, their judgements and both plots, from the values to the PDF.
#include "protocolfixture.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_RenderFullProtocol(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = protocol::RenderProtocol(fixture::Full());
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_RenderFullProtocol)->Unit(benchmark::kMillisecond);

void BM_SaveFullProtocol(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("protocol.pdf"));
    for (auto _ : state)
        if (!protocol::SaveProtocol(path, fixture::Full()).Error.isEmpty())
            state.SkipWithError("the protocol could not be written");
}
BENCHMARK(BM_SaveFullProtocol)->Unit(benchmark::kMillisecond);

} // namespace

// The fonts need a QGuiApplication; no screen is needed.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
