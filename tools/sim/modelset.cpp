#include "modelset.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {

namespace {

constexpr std::int16_t NoLevel = -1;
constexpr double Sqrt3 = std::numbers::sqrt3;

// Below these an input sees nothing it can measure.
constexpr double MinReadingVolts = 0.2;
constexpr double MinPairVolts = 0.02; // ratio and group of a pair need some voltage on both sides
// An input reads poorly below this share of its range, and saturates a little above the range.
constexpr double WeakShare = 0.005;
constexpr double Headroom = 1.1;

// Accuracy of the readings, relative.
constexpr double VoltageAccuracy = 0.0005;
constexpr double RatioVoltageAccuracy = 0.0001; // the ratio bridge is the instrument's finest part
constexpr double CurrentAccuracy = 0.001;
constexpr double PowerAccuracy = 0.002;

constexpr double SineFormFactor = 1.1107;
constexpr double FormFactorSpread = 0.0005;
// Mains frequency wanders slowly around 50 Hz: a swing of 0.04 Hz over two minutes (480 polls).
constexpr double FrequencySwing = 0.04;
constexpr double FrequencySwingPolls = 480;
constexpr double FrequencyNoise = 0.003;
constexpr double AngleNoise = 0.7; // degrees: now and then a reading one degree off

constexpr std::array<double, 3> SupplyLineSpread{1.000, 0.998, 1.003};

// Primary currents of standard current transformers with a 5 A secondary.
constexpr std::array<double, 32> StandardPrimaries{
    5,   10,  15,  20,  25,  30,   40,   50,   60,   75,   80,   100,  150,  200,  250,  300,
    400, 500, 600, 750, 800, 1000, 1200, 1500, 2000, 2500, 3000, 4000, 5000, 6000, 8000, 10000};

double Largest(const TTriple& values)
{
    return *std::max_element(values.begin(), values.end());
}

// Cuts a reading at what an overloaded input can still show; returns the factor applied.
double Saturate(double& value, double range)
{
    const double limit = range * Headroom;
    if (value <= limit)
        return 1;
    const double factor = limit / value;
    value = limit;
    return factor;
}

std::uint32_t NoReading(std::uint8_t mode)
{
    std::uint32_t status = FrequencyValid | FormFactorMissing;
    if (mode == RatioMode)
        status |= PairFormFactorMissing | PairRatioMissing;
    return status;
}

// Nobody turns the internal source's knob in these modes: an external source, switched on by the
// operator, supplies the winding.
bool ExternalSource(const TTestConfig& config)
{
    if (config[0] == RatioMode)
        return false;
    return config[0] != LowVoltageMode || config[3] != 0;
}

// Status bits of the two inputs: weak below a sliver of the range, overloaded beyond it.
std::uint32_t InputStates(double input1, double range1, double input2, double range2)
{
    std::uint32_t bits = 0;
    if (input1 > range1)
        bits |= Input1Overload;
    else if (input1 < range1 * WeakShare)
        bits |= Input1Weak;
    if (input2 > range2)
        bits |= Input2Overload;
    else if (input2 < range2 * WeakShare)
        bits |= Input2Weak;
    return bits;
}

} // namespace

TMeasuringTransformers MeasuringTransformers(const TTransformer& transformer, TNominalTest test)
{
    TMeasuringTransformers m;
    const double volts =
        test == TNominalTest::NoLoad ? transformer.LowRatedVolts() : transformer.HighRatedVolts();
    if (volts > VoltageInputRange)
        m.Voltage = volts / 100; // a voltage transformer with a 100 V secondary
    const double amps = Largest(transformer.NominalTest(test, 1.0).Current);
    if (amps > 0.8 * CurrentInputRange) {
        const auto primary = std::find_if(StandardPrimaries.begin(), StandardPrimaries.end(),
                                          [&](double p) { return p >= amps; });
        m.Current = (primary == StandardPrimaries.end() ? amps : *primary) / 5;
    }
    return m;
}

double ShuntOhms(std::uint8_t scheme)
{
    return scheme >= 2 ? 900000 : 1200000;
}

TTransformerReadings::TTransformerReadings(const TModelOptions& options)
    : FOptions(options), FTransformer(options.Nameplate, options.TransformerFaults), FNoise(options.Seed),
      FTap(options.Taps.value(0, 1)), FNominalTest(options.NominalTests.value(0, TNominalTest::NoLoad))
{
}

void TTransformerReadings::BeginRun(const TTestConfig& config)
{
    if (config[0] == RatioMode && !FOptions.Taps.isEmpty())
        FTap = FOptions.Taps[FRatioRuns++ % FOptions.Taps.size()];
    else if (config[0] == ThreePhaseMode && !FOptions.NominalTests.isEmpty())
        FNominalTest = FOptions.NominalTests[FNominalRuns++ % FOptions.NominalTests.size()];
}

int TTransformerReadings::NextLevel(const TTestConfig& config, int level, std::int16_t target)
{
    int goal = std::clamp<int>(target, 0, FullLevel);
    int slew = SlewPerPoll;
    if (target == NoLevel) {
        // Nobody turns the internal source's knob; an external source is switched on and comes up fast.
        const bool external = ExternalSource(config);
        goal = external ? FullLevel : level;
        slew = external ? ExternalSlewPerPoll : slew;
    }
    return goal > level ? std::min(goal, level + slew) : std::max(goal, level - slew);
}

QByteArray TTransformerReadings::Block(const TTestConfig& config, int level)
{
    ++FPolls;
    TBlock block;
    block.Frequency = Frequency();
    block.Status = NoReading(config[0]);
    const double fraction = double(level) / FullLevel;
    switch (config[0]) {
    case LowVoltageMode:
        LowVoltage(block, config, fraction);
        break;
    case RatioMode:
        Ratio(block, fraction);
        break;
    default: // a mode code the test set does not know gets the three-phase layout
        ThreePhase(block, fraction);
        break;
    }
    return Encode(block);
}

float TTransformerReadings::SupplyCurrent(const TTestConfig& config, int level)
{
    const double volts = SourceFullVolts * level / FullLevel;
    if (ExternalSource(config) || volts <= 0)
        return 0;
    if (config[0] == RatioMode)
        return float(FNoise.Around(FTransformer.HighMagnetisingCurrent(volts), CurrentAccuracy));
    const int winding = config[2] % 3;
    return float(FNoise.Around(FTransformer.WindingCurrent(winding, volts), CurrentAccuracy));
}

// One low-voltage winding pair, excited by the source through the test set's measuring circuit, which
// the current and power inputs see along with the winding.
void TTransformerReadings::LowVoltage(TBlock& block, const TTestConfig& config, double fraction)
{
    const double u = SourceFullVolts * fraction;
    if (u < MinReadingVolts)
        return;
    const int winding = config[2] % 3;
    const double shunt = ShuntOhms(config[1]);
    const double loss = FTransformer.WindingLoss(winding, u);
    const double current = FTransformer.WindingCurrent(winding, u);
    const double active = loss / u + u / shunt;
    const double reactive = std::sqrt(std::max(0.0, current * current - (loss / u) * (loss / u)));
    double i = FNoise.Around(std::hypot(active, reactive), CurrentAccuracy);
    double p = FNoise.Around(loss + u * u / shunt, PowerAccuracy);
    double volts = FNoise.Around(u, VoltageAccuracy);
    block.Status =
        ReadingPresent | FrequencyValid | InputStates(i, CurrentInputRange, volts, VoltageInputRange);
    p *= Saturate(i, CurrentInputRange) * Saturate(volts, VoltageInputRange);
    block.Groups[0] = {float(volts), FormFactor(), float(i)};
    block.Groups[1][0] = float(p);
}

void TTransformerReadings::ThreePhase(TBlock& block, double fraction)
{
    const TThreePhaseReading r = FTransformer.NominalTest(FNominalTest, fraction);
    const TMeasuringTransformers m = MeasuringTransformers(FTransformer, FNominalTest);
    if (Largest(r.LineVoltage) / m.Voltage < MinReadingVolts)
        return;
    TTriple phase{}, line{}, current{}, power{};
    for (int p = 0; p < 3; ++p) {
        phase[p] = FNoise.Around(r.PhaseVoltage[p] / m.Voltage, VoltageAccuracy);
        line[p] = FNoise.Around(r.LineVoltage[p] / m.Voltage, VoltageAccuracy);
        current[p] = FNoise.Around(r.Current[p] / m.Current, CurrentAccuracy);
        power[p] = FNoise.Around(r.Power[p] / (m.Voltage * m.Current), PowerAccuracy);
    }
    block.Status = ReadingPresent | FrequencyValid | PhaseOrder() |
                   InputStates(Largest(current), CurrentInputRange, Largest(line), VoltageInputRange);
    for (int p = 0; p < 3; ++p) {
        const double cut = Saturate(current[p], CurrentInputRange) * Saturate(phase[p], VoltageInputRange);
        Saturate(line[p], VoltageInputRange);
        block.Groups[0][p] = float(phase[p]);
        block.Groups[1][p] = FormFactor();
        block.Groups[2][p] = float(line[p]);
        block.Groups[3][p] = float(current[p]);
        block.Groups[4][p] = float(power[p] * cut);
    }
}

// The source on the high-voltage winding, the low-voltage winding open.
void TTransformerReadings::Ratio(TBlock& block, double fraction)
{
    const double high = SourceFullVolts * fraction;
    if (high < MinReadingVolts)
        return;
    // The supply's phase order decides which way the low-voltage side seems to turn.
    const bool mirrored = FOptions.ReversedPhases;
    const int angle = mirrored ? (360 - FTransformer.Angle()) % 360 : FTransformer.Angle();
    std::uint32_t missing = 0;
    TTriple highLine{}, lowLine{};
    for (int p = 0; p < 3; ++p) {
        const double ratio = FTransformer.PairRatio(FTap, p);
        const double shift = mirrored ? -FTransformer.PairAngleShift(p) : FTransformer.PairAngleShift(p);
        const double line = high * SupplyLineSpread[p];
        highLine[p] = FNoise.Around(line, RatioVoltageAccuracy);
        lowLine[p] = FNoise.Around(line / ratio, RatioVoltageAccuracy);
        block.Groups[0][p] = float(FNoise.Around(line / ratio / Sqrt3, VoltageAccuracy));
        block.Groups[1][p] = FormFactor();
        block.Groups[2][p] = float(lowLine[p]);
        block.Groups[3][p] = float(FNoise.Around(line / Sqrt3, VoltageAccuracy));
        block.Groups[4][p] = float(highLine[p]);
        block.Angles[p] = std::uint16_t((angle + 360 + std::lround(FNoise.Jitter(AngleNoise) + shift)) % 360);
        if (lowLine[p] < MinPairVolts)
            missing |= (1u << (14 + p)) | (1u << (17 + p));
    }
    block.Status = ReadingPresent | FrequencyValid | PhaseOrder() | missing |
                   InputStates(Largest(highLine), VoltageInputRange, Largest(lowLine), VoltageInputRange);
}

std::uint32_t TTransformerReadings::PhaseOrder() const
{
    return FOptions.ReversedPhases ? 0u : std::uint32_t(PhaseOrderABC);
}

float TTransformerReadings::Frequency()
{
    const double swing = FrequencySwing * std::sin(2 * std::numbers::pi * FPolls / FrequencySwingPolls);
    return float(MainsHz + swing + FNoise.Jitter(FrequencyNoise));
}

float TTransformerReadings::FormFactor()
{
    return float(SineFormFactor + FNoise.Jitter(FormFactorSpread));
}

} // namespace sim
