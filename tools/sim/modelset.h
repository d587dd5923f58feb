#pragma once

// The test set wired to a transformer: its source slews toward the setpoint, its inputs read the
// windings with a little noise and flag what lies outside their range.
#include "measurement.h"
#include "noise.h"
#include "options.h"
#include "transformer.h"

namespace sim {

// The test set's own source and inputs.
constexpr double SourceFullVolts = 380;            // line voltage of the internal source at full output
constexpr double VoltageInputRange = 450;          // V
constexpr double CurrentInputRange = 10;           // A
constexpr int SlewPerPoll = 410;                   // 2.5 % of full output per poll: 10 % a second
constexpr int ExternalSlewPerPoll = FullLevel / 4; // an external source: full output within a second

// The external voltage and current transformers an engineer puts between the windings and the test
// set's inputs for a nominal-voltage test (ratio 1: connected directly). Their ratios are what the
// operator types into the program's two ratio boxes.
struct TMeasuringTransformers
{
    double Voltage = 1;
    double Current = 1;
};
TMeasuringTransformers MeasuringTransformers(const TTransformer& transformer, TNominalTest test);

// The resistance the test set's measuring circuit puts across the voltage, by connection scheme.
double ShuntOhms(std::uint8_t scheme);

class TTransformerReadings final : public TReadings
{
public:
    explicit TTransformerReadings(const TModelOptions& options);

    void BeginRun(const TTestConfig& config) override;
    int NextLevel(const TTestConfig& config, int level, std::int16_t target) override;
    QByteArray Block(const TTestConfig& config, int level) override;
    float SupplyCurrent(const TTestConfig& config, int level) override;

    // What the running test is wired to.
    int Tap() const { return FTap; }
    TNominalTest NominalTest() const { return FNominalTest; }

private:
    void LowVoltage(TBlock& block, const TTestConfig& config, double fraction);
    void ThreePhase(TBlock& block, double fraction);
    void Ratio(TBlock& block, double fraction);
    std::uint32_t PhaseOrder() const;
    float Frequency();
    float FormFactor();

    TModelOptions FOptions;
    TTransformer FTransformer;
    TNoise FNoise;
    int FRatioRuns = 0;
    int FNominalRuns = 0;
    int FTap;
    TNominalTest FNominalTest;
    int FPolls = 0; // the model's clock: a poll comes every 250 ms
};

} // namespace sim
