/*
 * Turns the stored records into the optional physical values that the judgements take. A
 * non-finite float becomes empty. A record, winding or phase pair whose status shows no data or an
 * invalid ratio stays empty. TestSetValues collects the low-voltage, no-load and short-circuit
 * values and one ratio entry per tap.
 */
#include "judging.h"

#include "status.h"

#include <cmath>

namespace testset {

namespace {

using testobject::TOptionalTriple;

std::optional<double> Value(double value)
{
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

TOptionalTriple Values(const TTriple& values)
{
    return {Value(values[0]), Value(values[1]), Value(values[2])};
}

std::optional<testobject::TLowVoltageValues> LowVoltageValues(const TLowVoltageResult& record)
{
    testobject::TLowVoltageValues values;
    bool any = false;
    // A winding without data keeps all three of its values empty. The whole result is empty only
    // when no winding has data.
    for (std::size_t w = 0; w < 3; ++w) {
        if (!HasData(record.Status[w]))
            continue;
        any = true;
        values.Voltage[w] = Value(record.Voltage[w]);
        values.Current[w] = Value(record.Current[w]);
        values.Power[w] = Value(record.Power[w]);
    }
    return any ? std::optional(values) : std::nullopt;
}

std::optional<testobject::TThreePhaseValues> ThreePhaseValues(const TThreePhaseResult& record)
{
    if (!HasData(record.Status))
        return std::nullopt;
    testobject::TThreePhaseValues values{Values(record.LineVoltage), Values(record.Current), std::nullopt};
    // The phases are summed in double, so a NaN or infinite phase power leaves the total empty.
    // The single phase powers are not passed on.
    values.TotalPower = Value(double(record.Power[0]) + record.Power[1] + record.Power[2]);
    return values;
}

std::optional<testobject::TRatioValues> RatioValues(const TRatioResult& record)
{
    if (!HasData(record.Status))
        return std::nullopt;
    testobject::TRatioValues values;
    for (int pair = 0; pair < 3; ++pair) {
        // A pair that PhaseRatioValid rejects keeps both its ratio and its clock empty.
        if (!PhaseRatioValid(record.Status, pair))
            continue;
        const auto p = std::size_t(pair);
        // A low side without voltage leaves the ratio undefined: no number, as in the table.
        if (record.LowLineVoltage[p] != 0)
            values.Ratio[p] = Value(double(record.HighLineVoltage[p]) / record.LowLineVoltage[p]);
        // The clock is still set when a zero low-side voltage left the ratio empty.
        values.Clock[p] = ClockNumber(record.Angle[p]);
    }
    return values;
}

} // namespace

testobject::TTestSetValues TestSetValues(const TResults& results)
{
    testobject::TTestSetValues values;
    values.LowVoltage = LowVoltageValues(results.LowVoltageData);
    values.NoLoad = ThreePhaseValues(results.NoLoadData);
    values.ShortCircuit = ThreePhaseValues(results.ShortCircuitData);
    // Each tap's record is read from RatioData at the same index as its entry in values.Ratio.
    for (std::size_t tap = 0; tap < values.Ratio.size(); ++tap)
        values.Ratio[tap] = RatioValues(results.RatioData[tap]);
    return values;
}

} // namespace testset
