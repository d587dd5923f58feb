// A few records of both instruments for a 630 kVA Dyn11 transformer with five taps: the test set
// measured the low-voltage no-load, the no-load (no form factors), the load at tap 3 and taps 1
// and 3 of the ratio (tap 1 without a ratio for BC, tap 3 with CA 2 % off); the meter a few cells
// of its grid, enough to correct the load loss to 75 °C.
#pragma once

#include "testset/results.h"
#include "meter/resistance.h"
#include "testobject/judgementfixture.h"

namespace records {

inline constexpr std::uint32_t Data = 1u << 0;
inline constexpr std::uint32_t NoFormFactor = 1u << 3;
inline constexpr std::uint32_t NoRatioBC = 1u << 18;

// The judgements' 630 kVA plate with a serial number.
inline testobject::TNameplate Plate()
{
    testobject::TNameplate n = fixture::Plate630();
    n.SerialNumber = QStringLiteral("ТМ-2718");
    return n;
}

inline testset::TResults TestSet()
{
    testset::TResults r;
    auto& lv = r.LowVoltageData;
    lv.Status = {Data, Data, Data};
    lv.Voltage = {380.12f, 380.47f, 379.86f};
    lv.FormFactor = {1.1107f, 1.1109f, 1.1102f};
    lv.Current = {1.4023f, 1.0128f, 1.3986f};
    lv.Power = {353.41f, 301.22f, 349.87f};

    auto& nl = r.NoLoadData;
    nl.Status = Data | NoFormFactor;
    nl.PhaseVoltage = {230.94f, 231.1f, 230.5f};
    nl.LineVoltage = {400.3f, 400.1f, 399.9f};
    nl.Current = {16.21f, 15.72f, 16.37f};
    nl.Power = {363.2f, 331.1f, 373.9f};

    auto& sc = r.ShortCircuitData;
    sc.Status = Data;
    sc.PhaseVoltage = {311.0f, 311.2f, 310.6f};
    sc.LineVoltage = {538.6f, 539.1f, 538.0f};
    sc.Current = {35.82f, 35.9f, 35.7f};
    sc.Power = {2500, 2450, 2400};

    for (std::size_t tap : {0u, 2u}) {
        auto& kt = r.RatioData[tap];
        const float high = tap == 0 ? 2625 : 2500; // 26.25 and 25 declared
        kt.Status = Data | (tap == 0 ? NoRatioBC : 0);
        kt.FormFactor = {1.1104f, 1.1105f, 1.1106f};
        kt.LowPhaseVoltage = {57.735f, 57.735f, 57.735f};
        kt.LowLineVoltage = {100, 100, 100};
        kt.HighLineVoltage = {high, high, tap == 0 ? high : 2550};
        kt.HighPhaseVoltage = {high, high, high};
        kt.Angle = {30, 30, 30};
    }
    return r;
}

inline meter::TResistanceTable Meter()
{
    meter::TResistanceTable t = meter::TResistanceData::EmptyTable();
    t[std::size_t(meter::EntryIndex(0, 0))] = 0.00164f;
    t[std::size_t(meter::EntryIndex(0, 1))] = 0.00165f;
    t[std::size_t(meter::EntryIndex(0, 2))] = 0.00164f;
    t[std::size_t(meter::EntryIndex(1, 0))] = 2.389f;
    t[std::size_t(meter::EntryIndex(1, 1))] = 2.391f;
    t[std::size_t(meter::EntryIndex(1, 2))] = 2.6f; // 8.5 % off the row's others
    t[std::size_t(meter::EntryIndex(2, 3))] = 12.5f;
    for (int column = 0; column < 3; ++column) // tap 3, the load test's
        t[std::size_t(meter::EntryIndex(3, column))] = 2.2f;
    t[std::size_t(meter::EntryIndex(2, 4))] = 2500; // beyond the meter's range
    return t;
}

} // namespace records
