/*
 * Folds a decoded measurement block into the result record of the running mode. The low-voltage
 * mode corrects one winding's current and power for the load of the measuring circuit. The
 * three-phase modes scale the block by the external transformer ratios. The ratio mode copies the
 * block across. The arithmetic is done in double, and values go back to float through ToSingle so
 * an out-of-range result becomes a signed infinity.
 */
#include "fillers.h"

#include <cmath>

namespace testset {
namespace {

constexpr double MinApparentProduct = 1e-6; // V*A; below it the power factor means nothing
constexpr double DefaultPowerFactor = 0.707;

// A double beyond the float range is infinity with its sign: a plain conversion would be
// undefined there.
float ToSingle(double value)
{
    if (std::fabs(value) > double(std::numeric_limits<float>::max()))
        return std::signbit(value) ? -std::numeric_limits<float>::infinity()
                                   : std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

TTriple Scaled(const TTriple& values, double factor)
{
    return {ToSingle(values[0] * factor), ToSingle(values[1] * factor), ToSingle(values[2] * factor)};
}

} // namespace

// Any scheme of 2 or more gives 900 kΩ; every lower value, negative ones included, gives 1.2 MΩ.
double ShuntResistance(int scheme) { return scheme >= 2 ? 900000.0 : 1200000.0; }

void ComputeLowVoltage(TLowVoltageResult& record, const TMeasurementBlock& block, int winding, int scheme)
{
    if (winding < 0 || winding > 2)
        return;
    const auto w = std::size_t(winding);
    // Only the chosen winding's slots are written, so the other windings keep their earlier
    // readings.
    record.Status[w] = block.Status;
    record.Frequency[w] = block.Frequency;
    record.FormFactor[w] = block.WindingFormFactor;

    const double u = block.WindingVoltage;
    const double i = block.WindingCurrent;
    double p = block.WindingPower;
    // Written as !(p > 0) so that a NaN power is also taken as 0.
    if (!(p > 0))
        p = 0;
    const double r = ShuntResistance(scheme);

    const double s = u * i;
    // The power factor is p / (u·i), clamped to 0..1; with u = 100 V, i = 0.5 A and p = 30 W it is
    // 0.6. A near-zero apparent product falls back to 0.707.
    double c = s <= MinApparentProduct ? DefaultPowerFactor : p / s;
    if (c <= 0)
        c = 0;
    else if (c >= 1)
        c = 1;

    // Take away the current U/R and the power U^2/R of the circuit across the voltage.
    double active = i * c - u / r;
    if (active <= 0)
        active = 0;
    const double reactive = i * std::sqrt(1 - c * c);
    double power = p - u * u / r;
    if (power <= 0)
        power = 0;

    // The voltage is stored as measured; only current and power are corrected.
    record.Voltage[w] = block.WindingVoltage;
    record.Current[w] = ToSingle(std::sqrt(reactive * reactive + active * active));
    record.Power[w] = ToSingle(power);
}

void ApplyRatios(TThreePhaseResult& record, const TMeasurementBlock& block, float voltageRatio,
                 float currentRatio)
{
    // The ratios are widened to double so each product is formed in double and narrowed only once.
    const double voltage = voltageRatio;
    const double current = currentRatio;
    record.Status = block.Status;
    record.Frequency = block.Frequency;
    record.PhaseVoltage = Scaled(block.PhaseVoltage, voltage);
    record.FormFactor = block.FormFactor;
    record.LineVoltage = Scaled(block.LineVoltage, voltage);
    record.Current = Scaled(block.Current, current);
    // Power takes both ratios: a voltage ratio of 100 and a current ratio of 5 scale it by 500.
    record.Power = Scaled(block.Power, voltage * current);
}

void CopyRatioBlock(TRatioResult& record, const TMeasurementBlock& block)
{
    record.Status = block.Status;
    record.Frequency = block.Frequency;
    record.LowPhaseVoltage = block.LowPhaseVoltage();
    record.FormFactor = block.FormFactor;
    record.LowLineVoltage = block.LowLineVoltage();
    record.HighLineVoltage = block.HighLineVoltage();
    record.HighPhaseVoltage = block.HighPhaseVoltage();
    // The angle words are copied unchanged; they are turned into a clock number only when the
    // values are judged.
    record.Angle = block.Angle;
}

} // namespace testset
