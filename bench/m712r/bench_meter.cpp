// How long the meter's 15-byte status reply takes to read (four times a second during a run), and
// the texts of the resistance grid: one value, and all 66 after a load, a clear or an undo.
#include "link/meter.h"
#include "meter/metertexts.h"
#include "meter/resistance.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

using namespace meter;

namespace {

void BM_ParseStatusReply(benchmark::State& state)
{
    const std::array<std::uint8_t, 15> reply{7,    3,    0x04, 0, 0, 0x20, 0x41, 0xcd,
                                             0xcc, 0x4c, 0x3e, 0, 0, 0x48, 0x41};
    iolink::TMeterValues values;
    for (auto _ : state) {
        benchmark::DoNotOptimize(iolink::ParseStatusReply(reply, values));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParseStatusReply);

void BM_FormatResistance(benchmark::State& state)
{
    const float values[] = {-1.0f, 0.012346f, 2.4615f, 12.5f, 512.25f, 1500.0f, 2500.0f};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatResistance(values[i]));
        i = (i + 1) % std::size(values);
    }
}
BENCHMARK(BM_FormatResistance);

void BM_ShowWholeTable(benchmark::State& state)
{
    TResistanceData data;
    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < ColumnCount; ++column)
            data.SetEntry(row, column,
                          row == 0 ? 0.0123f + 0.0001f * float(column) : 2.46f + 0.01f * float(row));
    std::vector<QString> cells(EntryCount);
    for (auto _ : state) {
        ShowResistanceTable(data.ResistanceTable, [&cells](int column, int row, const QString& text) {
            cells[std::size_t(EntryIndex(row - 1, column - 1))] = text;
        });
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(state.iterations() * EntryCount);
}
BENCHMARK(BM_ShowWholeTable)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
