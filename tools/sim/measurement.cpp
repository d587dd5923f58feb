/*
 * Plays the steady picture of the test set: NextLevel moves the source level toward the setpoint
 * poll by poll, Block turns a level and the configured mode into a TBlock of values that scale
 * with the level, and Encode writes that block into the 74-byte wire form. SupplyCurrent gives the
 * source's current at the same level. Everything depends only on the configuration and the level
 * passed in; the class keeps no state between polls.
 */
#include "measurement.h"

#include "wire.h"

#include <algorithm>

namespace sim {

namespace {

constexpr qsizetype StatusAt = 0;
constexpr qsizetype FrequencyAt = 4;
constexpr qsizetype GroupsAt = 8;
constexpr qsizetype AnglesAt = 68;
// Five groups of three 4-byte floats fill bytes 8..67; the angles follow at 68, and three 2-byte
// angles end the block at 74.
static_assert(GroupsAt + 5 * 3 * 4 == AnglesAt);
static_assert(AnglesAt + 3 * 2 == MeasurementBlockSize);

// 16384 / 8 = 2048, so a ramp from 0 to full output takes eight polls.
constexpr int RampPerPoll = FullLevel / 8;
// -1 as int16 is the 0xFFFF target that asks for no level.
constexpr std::int16_t NoLevel = -1;

constexpr float MainsFrequency = 50.0f;
constexpr double Sqrt3 = 1.7320508075688772;
constexpr double FormFactor = 1.1107; // a sine wave
constexpr std::array<double, 3> PhaseSpread{1.000, 0.997, 1.004};
// The middle limb of a three-limb core draws less magnetising current.
constexpr std::array<double, 3> LimbCurrent{1.00, 0.72, 1.00};

constexpr double LowVoltageFull = 380.0;   // V across one winding
constexpr double LowVoltageCurrent = 0.04; // A at full level
constexpr double LowVoltagePowerFactor = 0.25;
constexpr double PhaseVoltageFull = 230.9; // V, 400 V line to line
constexpr double PhaseCurrentFull = 0.85;  // A
constexpr double ThreePhasePowerFactor = 0.12;
constexpr double RatioHighLineFull = 380.0; // V applied to the high-voltage winding
constexpr double TurnsRatio = 25.0;
constexpr std::uint16_t Dyn11Angle = 30; // degrees: clock number 11

using TTriple = std::array<double, 3>;

void Put(TBlock& block, int group, const TTriple& values)
{
    for (int p = 0; p < 3; ++p)
        block.Groups[group][p] = float(values[p]);
}

TTriple Spread(double value)
{
    return {value * PhaseSpread[0], value * PhaseSpread[1], value * PhaseSpread[2]};
}

TTriple Scaled(const TTriple& values, double factor)
{
    return {values[0] * factor, values[1] * factor, values[2] * factor};
}

void FillLowVoltage(TBlock& block, const TTestConfig& config, double fraction)
{
    const double u = LowVoltageFull * fraction;
    // config[2] % 3 picks the limb; at full level winding 1, the middle limb, draws 0.04 * 0.72 =
    // 0.0288 A.
    const double i = LowVoltageCurrent * fraction * LimbCurrent[config[2] % 3];
    Put(block, 0, {u, FormFactor, i});
    // P = U * I * 0.25; at full level on winding 0 that is 380 * 0.04 * 0.25 = 3.8 W.
    block.Groups[1][0] = float(u * i * LowVoltagePowerFactor);
}

void FillThreePhase(TBlock& block, double fraction)
{
    const TTriple phase = Spread(PhaseVoltageFull * fraction);
    TTriple current{};
    TTriple power{};
    for (int p = 0; p < 3; ++p) {
        current[p] = PhaseCurrentFull * fraction * LimbCurrent[p];
        power[p] = phase[p] * current[p] * ThreePhasePowerFactor;
    }
    Put(block, 0, phase);
    Put(block, 1, {FormFactor, FormFactor, FormFactor});
    // Line voltage is phase voltage times √3: 230.9 * 1.732 ≈ 400 V at full level.
    Put(block, 2, Scaled(phase, Sqrt3));
    Put(block, 3, current);
    Put(block, 4, power);
}

void FillRatio(TBlock& block, double fraction)
{
    const TTriple highLine = Spread(RatioHighLineFull * fraction);
    // At full level the low-voltage line voltage is 380 / 25 = 15.2 V.
    const TTriple lowLine = Scaled(highLine, 1.0 / TurnsRatio);
    Put(block, 0, Scaled(lowLine, 1.0 / Sqrt3));
    Put(block, 1, {FormFactor, FormFactor, FormFactor});
    Put(block, 2, lowLine);
    Put(block, 3, Scaled(highLine, 1.0 / Sqrt3));
    Put(block, 4, highLine);
    block.Angles = {Dyn11Angle, Dyn11Angle, Dyn11Angle};
}

std::uint32_t Status(std::uint8_t mode, bool reading)
{
    std::uint32_t status = FrequencyValid;
    // Only the low-voltage mode leaves the phase-order bit clear.
    if (mode != LowVoltageMode)
        status |= PhaseOrderABC;
    if (reading)
        return status | ReadingPresent;
    // Without a reading, form factors are flagged missing, and in ratio mode so are every pair's
    // form factor and ratio.
    status |= FormFactorMissing;
    if (mode == RatioMode)
        status |= PairFormFactorMissing | PairRatioMissing;
    return status;
}

} // namespace

QByteArray Encode(const TBlock& block)
{
    // Zero-filled, so any field left unset encodes as zero.
    QByteArray bytes(MeasurementBlockSize, 0);
    PutU32(bytes, StatusAt, block.Status);
    PutF32(bytes, FrequencyAt, block.Frequency);
    for (int g = 0; g < 5; ++g)
        for (int p = 0; p < 3; ++p)
            PutF32(bytes, GroupsAt + 12 * g + 4 * p, block.Groups[g][p]);
    for (int p = 0; p < 3; ++p)
        PutU16(bytes, AnglesAt + 2 * p, block.Angles[p]);
    return bytes;
}

int TSteadyReadings::NextLevel(const TTestConfig&, int level, std::int16_t target)
{
    // Any other negative target clamps to 0. From level 0 toward 10000 the levels run 2048, 4096,
    // 6144, 8192, then 10000, because the last step stops at the goal.
    const int goal = target == NoLevel ? FullLevel : std::clamp<int>(target, 0, FullLevel);
    return goal > level ? std::min(goal, level + RampPerPoll) : std::max(goal, level - RampPerPoll);
}

QByteArray TSteadyReadings::Block(const TTestConfig& config, int level)
{
    TBlock block;
    // At level 0 the block carries only status and frequency.
    const bool reading = level > 0;
    block.Status = Status(config[0], reading);
    block.Frequency = MainsFrequency;
    if (!reading)
        return Encode(block);
    const double fraction = double(level) / FullLevel;
    switch (config[0]) {
    case LowVoltageMode:
        FillLowVoltage(block, config, fraction);
        break;
    case RatioMode:
        FillRatio(block, fraction);
        break;
    default: // the three-phase layout also serves a mode code the test set does not know
        FillThreePhase(block, fraction);
        break;
    }
    return Encode(block);
}

float TSteadyReadings::SupplyCurrent(const TTestConfig& config, int level)
{
    const double fraction = double(level) / FullLevel;
    // At full level the ratio mode draws 0.35 A and the other modes 1.5 A; at half level that
    // gives 0.175 A and 0.75 A.
    const double full = config[0] == RatioMode ? 0.35 : 1.5;
    return float(full * fraction);
}

} // namespace sim
