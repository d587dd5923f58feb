// How long the result texts take: the export refill rebuilds the ratio table of all ten taps,
// the display one table every 500 ms.
#include "testset/results.h"
#include "testset/tables.h"

#include <benchmark/benchmark.h>

using namespace testset;

namespace {

// Ten taps with every pair valid: 18 measured values and 3 clock numbers per tap.
TResults MeasuredTaps()
{
    TResults results;
    for (int tap = 0; tap < TapCount; ++tap) {
        TRatioResult& r = results.RatioData[std::size_t(tap)];
        const float step = 1.0f + 0.025f * float(tap);
        r.Status = 1u;
        r.Frequency = 50.01f;
        r.LowPhaseVoltage = {230.17f, 231.04f, 229.88f};
        r.FormFactor = {1.1107f, 1.1109f, 1.1102f};
        r.LowLineVoltage = {398.6f, 400.2f, 399.1f};
        r.HighLineVoltage = {10021.7f * step, 10035.2f * step, 9987.4f * step};
        r.HighPhaseVoltage = {5786.1f * step, 5790.3f * step, 5771.9f * step};
        r.Angle = {331, 330, 329};
    }
    return results;
}

void BM_FillRatioTablesAllTaps(benchmark::State& state)
{
    TResults results = MeasuredTaps();
    for (auto _ : state) {
        for (int tap = 0; tap < TapCount; ++tap)
            results.FillRatioTable(tap);
        benchmark::DoNotOptimize(results.RatioTable);
    }
    state.SetItemsProcessed(state.iterations() * TapCount);
}
BENCHMARK(BM_FillRatioTablesAllTaps)->Unit(benchmark::kMicrosecond);

void BM_FormatValue(benchmark::State& state)
{
    const double values[] = {230.17f, 10021.7f, 1234.56, 0.0625, 25.1234, 9999.96};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatValue(values[i]));
        i = (i + 1) % std::size(values);
    }
}
BENCHMARK(BM_FormatValue);

// A value whose 13th significant digit is a 5: the exact digits are written out.
void BM_FormatValueNearTwelfthDigitTie(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatValue(1234567.890125));
}
BENCHMARK(BM_FormatValueNearTwelfthDigitTie);

} // namespace

BENCHMARK_MAIN();
