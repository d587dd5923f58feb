#include "modelmeter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sim {

namespace {

// The meter picks the largest test current that keeps the voltage across the winding small.
constexpr std::array<double, 10> TestCurrents{10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01};
constexpr double MaxTestVolts = 2.0;
constexpr double HighCurrent = 5; // from here on the meter reports its mode 2

constexpr double ComplianceVolts = 24; // drives the current up against the winding's inductance
// A real winding takes minutes to settle; the simulated one is this many times quicker, so that a demo
// shows the reading creep toward its value within seconds.
constexpr double TimeCompression = 100;
constexpr double PollSeconds = 0.25;
constexpr double SettleExcess = 0.03; // the first reading is high by the winding's back voltage
constexpr double ResistanceAccuracy = 0.0002;
// After 'Q' the meter discharges the winding's magnetic energy through its own load.
constexpr double DischargeWatts = 200;
constexpr int BaseStopMs = 300;
constexpr int MaxStopMs = 10000;

double TestCurrent(double ohms)
{
    for (double amps : TestCurrents)
        if (amps * ohms <= MaxTestVolts)
            return amps;
    return TestCurrents.back();
}

} // namespace

TWinding MeterWinding(const TTransformer& transformer, int row, int channel)
{
    const std::optional<TCellWinding> cell = transformer.Cell(row, channel);
    if (!cell)
        return TWinding{0, 1, Mode1Flag, false};
    const double r = cell->Resistance;
    const double l = cell->Inductance;
    const double amps = TestCurrent(r);
    TWinding w{r, amps, amps >= HighCurrent ? Mode2Flag : Mode1Flag};
    const double riseSeconds = l * amps / ComplianceVolts / TimeCompression;
    w.SettingPolls = std::clamp(int(std::ceil(riseSeconds / PollSeconds)), 2, 8);
    const double settlePolls = std::clamp(l / r / TimeCompression / PollSeconds, 0.5, 8.0);
    w.SettleExcess = SettleExcess;
    w.SettleFactor = std::exp(-1 / settlePolls);
    const double energy = l * amps * amps / 2;
    w.StopDelayMs = std::min(MaxStopMs, BaseStopMs + int(std::lround(1000 * energy / DischargeWatts)));
    return w;
}

TTransformerLoad::TTransformerLoad(const TModelOptions& options)
    : FOptions(options), FTransformer(options.Nameplate, options.TransformerFaults), FNoise(options.Seed)
{
}

int TTransformerLoad::NextRow(std::uint8_t channel) const
{
    if (!FOptions.Rows.isEmpty())
        return FOptions.Rows[FRuns % FOptions.Rows.size()];
    if (FLastChannel < 0)
        return 0;
    return channel > FLastChannel ? FRow : (FRow + 1) % MeterRows;
}

TWinding TTransformerLoad::Preview(std::uint8_t channel) const
{
    return MeterWinding(FTransformer, NextRow(channel), channel);
}

TWinding TTransformerLoad::BeginRun(std::uint8_t channel)
{
    FRow = NextRow(channel);
    FLastChannel = channel;
    ++FRuns;
    return MeterWinding(FTransformer, FRow, channel);
}

double TTransformerLoad::Jitter()
{
    return FNoise.Jitter(ResistanceAccuracy);
}

} // namespace sim
