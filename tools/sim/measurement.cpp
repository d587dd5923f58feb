#include "measurement.h"

#include "wire.h"

#include <cmath>

namespace sim {

namespace {

// Offsets in the block; each group holds three floats, phase A (pair AB) first.
constexpr qsizetype StatusAt = 0;
constexpr qsizetype FrequencyAt = 4;
constexpr qsizetype Group1At = 8;  // phase voltages | low-voltage phase voltages | U, form factor, I
constexpr qsizetype Group2At = 20; // form factors | form factors | P
constexpr qsizetype Group3At = 32; // line voltages | low-voltage line voltages
constexpr qsizetype Group4At = 44; // currents | high-voltage phase voltages
constexpr qsizetype Group5At = 56; // powers | high-voltage line voltages
constexpr qsizetype AnglesAt = 68; // ratio mode: three unsigned 16-bit angles
static_assert(AnglesAt + 3 * 2 == MeasurementBlockSize);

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

void PutTriple(QByteArray& block, qsizetype offset, const TTriple& values)
{
    for (int p = 0; p < 3; ++p)
        PutF32(block, offset + 4 * p, float(values[p]));
}

TTriple Spread(double value)
{
    return {value * PhaseSpread[0], value * PhaseSpread[1], value * PhaseSpread[2]};
}

TTriple Scaled(const TTriple& values, double factor)
{
    return {values[0] * factor, values[1] * factor, values[2] * factor};
}

void FillLowVoltage(QByteArray& block, const TTestConfig& config, double fraction)
{
    const double u = LowVoltageFull * fraction;
    const double i = LowVoltageCurrent * fraction * LimbCurrent[config[2] % 3];
    PutF32(block, Group1At, float(u));
    PutF32(block, Group1At + 4, float(FormFactor));
    PutF32(block, Group1At + 8, float(i));
    PutF32(block, Group2At, float(u * i * LowVoltagePowerFactor));
}

void FillThreePhase(QByteArray& block, double fraction)
{
    const TTriple phase = Spread(PhaseVoltageFull * fraction);
    TTriple current{};
    TTriple power{};
    for (int p = 0; p < 3; ++p) {
        current[p] = PhaseCurrentFull * fraction * LimbCurrent[p];
        power[p] = phase[p] * current[p] * ThreePhasePowerFactor;
    }
    PutTriple(block, Group1At, phase);
    PutTriple(block, Group2At, {FormFactor, FormFactor, FormFactor});
    PutTriple(block, Group3At, Scaled(phase, Sqrt3));
    PutTriple(block, Group4At, current);
    PutTriple(block, Group5At, power);
}

void FillRatio(QByteArray& block, double fraction)
{
    const TTriple highLine = Spread(RatioHighLineFull * fraction);
    const TTriple lowLine = Scaled(highLine, 1.0 / TurnsRatio);
    PutTriple(block, Group1At, Scaled(lowLine, 1.0 / Sqrt3));
    PutTriple(block, Group2At, {FormFactor, FormFactor, FormFactor});
    PutTriple(block, Group3At, lowLine);
    PutTriple(block, Group4At, Scaled(highLine, 1.0 / Sqrt3));
    PutTriple(block, Group5At, highLine);
    for (int p = 0; p < 3; ++p)
        PutU16(block, AnglesAt + 2 * p, Dyn11Angle);
}

std::uint32_t Status(std::uint8_t mode, bool reading)
{
    std::uint32_t status = FrequencyValid;
    if (mode != LowVoltageMode)
        status |= PhaseOrderABC;
    if (reading)
        return status | ReadingPresent;
    status |= FormFactorMissing;
    if (mode == RatioMode)
        status |= PairFormFactorMissing | PairRatioMissing;
    return status;
}

} // namespace

QByteArray MeasurementBlock(const TTestConfig& config, int level)
{
    QByteArray block(MeasurementBlockSize, 0);
    const bool reading = level > 0;
    PutU32(block, StatusAt, Status(config[0], reading));
    PutF32(block, FrequencyAt, MainsFrequency);
    if (!reading)
        return block;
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
    return block;
}

float SupplyCurrent(const TTestConfig& config, int level)
{
    const double fraction = double(level) / FullLevel;
    const double full = config[0] == RatioMode ? 0.35 : 1.5;
    return float(full * fraction);
}

} // namespace sim
