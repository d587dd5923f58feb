// Parse of a poll reply and build of a poll request.
#include "link/testset.h"

#include <benchmark/benchmark.h>

#include <vector>

// Parses one fixed reply into the same values again and again, so each iteration times only the
// parse.
static void BM_ParsePollReply(benchmark::State& state)
{
    // An 82-byte reply filled with one repeated byte, with its second byte set to 1.
    std::vector<std::uint8_t> reply(82, 0x3c);
    reply[1] = 1;
    iolink::TTestSetValues values;
    for (auto _ : state) {
        benchmark::DoNotOptimize(iolink::ParsePollReply(reply, values));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParsePollReply);

static void BM_BuildPollRequest(benchmark::State& state)
{
    qint16 level = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(iolink::PollRequest(level));
        // The level steps by 33 within 14 bits, so each request differs; from 16368 it wraps to
        // 17.
        level = qint16((level + 33) & 0x3fff);
    }
}
BENCHMARK(BM_BuildPollRequest);

BENCHMARK_MAIN();
