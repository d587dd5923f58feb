// One display refresh of OnData: the block folded into the mode's record, the text table rebuilt
// and the grid filled in one update bracket; and how often the grid repaints per refresh.
#include "m712/mainform.h"
#include "testset/status.h"

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>

#include "../common/widgetbench.h"

#include <benchmark/benchmark.h>

#include <bit>

namespace {

class TFixedClock final : public iolink::IClock
{
public:
    std::uint32_t Now = 1000;
    std::uint32_t Tick() override { return Now; }
    void Sleep(std::uint32_t) override {}
};

void PutF32(std::array<std::uint8_t, 74>& block, std::size_t at, float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        block[at + i] = std::uint8_t(bits >> (8 * i));
}

// A ratio-mode reading whose values change with `n`, so every refresh rewrites every cell.
void PutReading(m712::TLinkValues& link, int n)
{
    auto& block = link.TestSet.Measurement;
    const std::uint32_t status =
        testset::statusbit::Data | testset::statusbit::FrequencyValid | testset::statusbit::PhaseOrderABC;
    for (std::size_t i = 0; i < 4; ++i)
        block[i] = std::uint8_t(status >> (8 * i));
    PutF32(block, 4, 50.0f);
    for (std::size_t at = 8; at < 68; at += 4)
        PutF32(block, at, 100.0f + float(n % 97) + float(at) / 7);
    for (std::size_t at = 68; at < 74; at += 2)
        block[at] = 30;
    link.TestSet.DeviceLevel = quint16(n % 16384);
}

struct TRefreshBench
{
    testset::TResults Results;
    m712::TLinkValues Link;
    TFixedClock Clock;
    m712::TMainForm Form{Results, Link, m712::TFormSeams{{QStringLiteral("127.0.0.1"), 9, 0}, &Clock}};

    TRefreshBench()
    {
        Form.ModeBox->setCurrentIndex(3);
        Form.show();
        Form.OnDataStart();
        QCoreApplication::processEvents();
    }

    QWidget* Viewport() const { return Form.KTGrid()->viewport(); }

    void Refresh(int n)
    {
        PutReading(Link, n);
        Clock.Now += 500;
        Form.OnData();
    }
};

BENCHMARK(benchcommon::Refreshes<TRefreshBench>)->Name("OnDataRefresh")->Unit(benchmark::kMicrosecond);

// The refresh with the repaint it causes; `paints` counts the grid's repaints per refresh.
BENCHMARK(benchcommon::RefreshesAndPaints<TRefreshBench>)
    ->Name("OnDataRefreshAndPaint")
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchcommon::RunWidgetBenchmarks(argc, argv);
}
