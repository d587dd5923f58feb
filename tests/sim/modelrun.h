#pragma once

// The simulator's transformer measured by M712's own computations, without a window or a socket:
// the blocks the model builds for each test go through the fillers the window uses.
#include "testset/fillers.h"
#include "testset/results.h"
#include "modelset.h"

#include <QtTest>

namespace testing {

inline sim::TModelOptions Model(const QString& name)
{
    sim::TModelOptions options;
    QString error;
    const auto nameplate = sim::LoadNameplate(name, error);
    if (nameplate)
        options.Nameplate = *nameplate;
    else
        qWarning("%s", qPrintable(error));
    return options;
}

// A block as the link hands it to the program.
inline testset::TMeasurementBlock Decoded(const QByteArray& bytes)
{
    return testset::DecodeMeasurement(std::span<const std::uint8_t, testset::TMeasurementBlock::Size>(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), testset::TMeasurementBlock::Size));
}

// Polls the source up to a target level and returns the block read there.
inline QByteArray BlockAt(sim::TTransformerReadings& readings, const sim::TTestConfig& config, int target)
{
    readings.BeginRun(config);
    int level = 0;
    for (int poll = 0; poll < 60; ++poll)
        level = readings.NextLevel(config, level, std::int16_t(target));
    return readings.Block(config, level);
}

// M712's results after a run of each test on a transformer: the low-voltage test on all three
// windings, both nominal-voltage tests with the right measuring transformers, every tap.
struct TRunSpoils
{
    int TapReadAtNext = 0;             // this tap's run measures the next tap
    bool ReversedPhases = false;       // the supply runs A-C-B
    bool ShortCircuitVtForgot = false; // the voltage transformer's ratio left at 1
};

inline testset::TResults MeasuredResults(const sim::TModelOptions& base, const TRunSpoils& spoils)
{
    testset::TResults results;
    sim::TModelOptions options = base;
    options.ReversedPhases = spoils.ReversedPhases;
    sim::TTransformerReadings lowVoltage(options);
    for (int w = 0; w < 3; ++w)
        testset::ComputeLowVoltage(results.LowVoltageData,
                                Decoded(BlockAt(lowVoltage, {1, 0, std::uint8_t(w), 0}, 16384)), w, 0);
    for (const auto test : {sim::TNominalTest::NoLoad, sim::TNominalTest::ShortCircuit}) {
        options.NominalTests = {test};
        sim::TTransformerReadings readings(options);
        auto ratios = sim::MeasuringTransformers(sim::TTransformer(options.Nameplate), test);
        const bool shortCircuit = test == sim::TNominalTest::ShortCircuit;
        if (shortCircuit && spoils.ShortCircuitVtForgot)
            ratios.Voltage = 1;
        testset::ApplyRatios(shortCircuit ? results.ShortCircuitData : results.NoLoadData,
                          Decoded(BlockAt(readings, {2, 0, 0, 0}, -1)), float(ratios.Voltage),
                          float(ratios.Current));
    }
    for (int tap = 1; tap <= 10; ++tap) {
        options.Taps = {tap == spoils.TapReadAtNext ? tap + 1 : tap};
        sim::TTransformerReadings readings(options);
        testset::CopyRatioBlock(results.RatioData[tap - 1], Decoded(BlockAt(readings, {3, 0, 0, 0}, 8192)));
    }
    return results;
}

} // namespace testing
