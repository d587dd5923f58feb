#include "transformer.h"

#include "wiring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {

namespace {

constexpr double Sqrt3 = std::numbers::sqrt3;

// Without resistances on the nameplate, the windings' I2R loss is about three quarters of the load loss
// (0.9 x 255 / 310), shared about evenly by the two windings.
constexpr double DcShareOfLoadLoss = 0.9;
constexpr double ColdFactor = (235.0 + 20) / (235.0 + 75);

// No two phase windings come out quite alike.
constexpr TTriple HighSpread{1.000, 1.004, 0.997};
constexpr TTriple LowSpread{1.002, 0.998, 1.003};

// Single-phase excitation of the low-voltage pairs: the pair CA closes its flux through both outer
// limbs and the long yoke, so it loses and draws more than AB and BC. The shares of the loss add up to 2,
// which is why the program halves the sum.
constexpr TTriple WindingLossShare{0.95 * 2 / 3, 0.95 * 2 / 3, 1.10 * 2 / 3};
constexpr TTriple WindingCurrentShare{0.90, 0.90, 1.20};

// Three-phase no-load: the middle limb's shorter flux path draws less.
constexpr TTriple NoLoadCurrentShare{1.12, 0.76, 1.12};
constexpr TTriple NoLoadLossShare{0.37, 0.26, 0.37};
constexpr TTriple ShortCircuitCurrentShare{1.000, 0.997, 1.002};
constexpr TTriple ShortCircuitLossShare{0.335, 0.330, 0.335};
constexpr TTriple SupplySpread{1.000, 0.998, 1.003}; // phase voltages of a real three-phase supply

// No winding draws current exactly in phase with its voltage.
constexpr double MaxPowerFactor = 0.95;

double Square(double x)
{
    return x * x;
}

// The current a loss needs at least, at the highest power factor a winding shows.
double AtLeastLossCurrent(double current, double loss, double volts)
{
    return volts > 0 ? std::max(current, loss / (MaxPowerFactor * volts)) : current;
}

// Line voltage between two phase voltages 120 degrees apart.
double LineOf(double a, double b)
{
    return std::sqrt(a * a + b * b + a * b);
}

double DefaultPhaseResistance(const TNameplate& n, bool high, double ratedLineCurrent)
{
    const TConnection& c = high ? n.Group.High : n.Group.Low;
    const double phaseCurrent = c.Kind == TWindingKind::Delta ? ratedLineCurrent / Sqrt3 : ratedLineCurrent;
    const double dcLoss = n.LoadLossKw * 1000 * DcShareOfLoadLoss / 2;
    return dcLoss / (3 * Square(phaseCurrent)) * ColdFactor;
}

// What the meter finds between the lines of a pair (0 AB, 1 BC, 2 CA) of a winding whose phase windings
// have the resistances r.
double PairResistance(const TTriple& r, TWindingKind kind, int pair)
{
    const int p = pair;
    const int q = (pair + 1) % 3;
    if (kind != TWindingKind::Delta)
        return r[p] + r[q];
    // The winding between the two terminals, in parallel with the other two in series.
    const double others = r[q] + r[(pair + 2) % 3];
    return r[p] * others / (r[p] + others);
}

} // namespace

TTransformer::TTransformer(const TNameplate& nameplate, const TTransformerFaults& faults)
    : FNameplate(nameplate), FFaults(faults)
{
    FHighPhaseResistance =
        nameplate.HighResistance.value_or(DefaultPhaseResistance(nameplate, true, RatedLineCurrent(true)));
    FLowPhaseResistance =
        nameplate.LowResistance.value_or(DefaultPhaseResistance(nameplate, false, RatedLineCurrent(false)));
    if (faults.ShortedTurn) {
        // Fewer high-voltage turns on the limb: more low-voltage volts for each high-voltage one.
        std::array<double, 3> scale{1, 1, 1};
        scale[std::clamp(faults.ShortedTurn->Phase, 0, 2)] = 1 / (1 - faults.ShortedTurn->Percent / 100);
        const auto factors = PairFactors(Group(), scale);
        for (int pair = 0; pair < 3; ++pair) {
            FLowPairScale[pair] = std::abs(factors[pair]);
            FPairAngleShift[pair] = std::arg(factors[pair]) * 180 / std::numbers::pi;
        }
    }
}

double TTransformer::RatedLineCurrent(bool high) const
{
    return FNameplate.PowerKva * 1000 / (Sqrt3 * (high ? HighRatedVolts() : LowRatedVolts()));
}

double TTransformer::LineRatio(int tap) const
{
    return FNameplate.HighKv * (1 + TapPercent(FNameplate, tap) / 100) / FNameplate.LowKv;
}

double TTransformer::PairRatio(int tap, int pair) const
{
    return LineRatio(tap) / FLowPairScale[std::clamp(pair, 0, 2)];
}

double TTransformer::PairAngleShift(int pair) const
{
    return FPairAngleShift[std::clamp(pair, 0, 2)];
}

TTriple TTransformer::ReferencePhaseResistance(int tap) const
{
    TTriple r{};
    // The tapped turns are part of the winding: more turns, more copper.
    const double turns = tap == 0 ? 1 : 1 + TapPercent(FNameplate, tap) / 100;
    for (int p = 0; p < 3; ++p)
        r[p] = tap == 0 ? FLowPhaseResistance * LowSpread[p] : FHighPhaseResistance * turns * HighSpread[p];
    return r;
}

TTriple TTransformer::PhaseResistance(int tap) const
{
    TTriple r = ReferencePhaseResistance(tap);
    const double warm = WarmFactor(tap > 0);
    for (int p = 0; p < 3; ++p) {
        const bool imbalanced = FFaults.Imbalance && FFaults.Imbalance->Phase == p;
        r[p] *= warm * (imbalanced ? 1 + FFaults.Imbalance->Percent / 100 : 1);
    }
    return r;
}

double TTransformer::WindingTemperature() const
{
    return FFaults.WindingTemperature.value_or(FNameplate.ReferenceTemperature);
}

double TTransformer::WarmFactor(bool high) const
{
    const double c = TemperatureConstant(high ? FNameplate.HighMaterial : FNameplate.LowMaterial);
    return (c + WindingTemperature()) / (c + FNameplate.ReferenceTemperature);
}

int TTransformer::LoadTestTap() const
{
    int nearest = 1;
    for (int tap = 2; tap <= TapCount; ++tap)
        if (std::abs(TapPercent(FNameplate, tap)) < std::abs(TapPercent(FNameplate, nearest)))
            nearest = tap;
    return nearest;
}

double TTransformer::I2RLoss(bool high) const
{
    const TTriple r = ReferencePhaseResistance(high ? LoadTestTap() : 0);
    const TWindingKind kind = high ? FNameplate.Group.High.Kind : FNameplate.Group.Low.Kind;
    double mean = 0;
    for (int pair = 0; pair < 3; ++pair)
        mean += PairResistance(r, kind, pair) / 3;
    return 1.5 * Square(RatedLineCurrent(high)) * mean;
}

double TTransformer::ReferenceI2RLoss() const
{
    // Resistances typed onto a nameplate may claim more than the whole load loss.
    return std::min(I2RLoss(true) + I2RLoss(false), FNameplate.LoadLossKw * 1000);
}

double TTransformer::LoadLoss() const
{
    const double total = FNameplate.LoadLossKw * 1000;
    const double reference = ReferenceI2RLoss();
    const double high = I2RLoss(true);
    const double low = I2RLoss(false);
    if (!(reference > 0))
        return total;
    // Each winding's part warms with its own material.
    const double warm = reference * ((high * WarmFactor(true) + low * WarmFactor(false)) / (high + low));
    // Written as changes, so that the reference temperature gives the nameplate's figure to the bit.
    return total + (warm - reference) + (total - reference) * (reference / warm - 1);
}

// Magnetising inductance of one phase winding, from the no-load current at rated voltage.
double TTransformer::PhaseInductance(bool high) const
{
    const TConnection& c = high ? FNameplate.Group.High : FNameplate.Group.Low;
    const double lineVolts = high ? HighRatedVolts() : LowRatedVolts();
    const bool delta = c.Kind == TWindingKind::Delta;
    const double phaseVolts = delta ? lineVolts : lineVolts / Sqrt3;
    const double phaseCurrent = RatedLineCurrent(high) / (delta ? Sqrt3 : 1);
    const double magnetising = phaseCurrent * FNameplate.NoLoadCurrentPercent / 100;
    return phaseVolts / (2 * std::numbers::pi * MainsHz * magnetising);
}

std::optional<TCellWinding> TTransformer::Cell(int row, int channel) const
{
    if (row < 0 || row >= MeterRows || channel < 0 || channel > 5)
        return std::nullopt;
    const bool high = row > 0;
    const TConnection& c = high ? FNameplate.Group.High : FNameplate.Group.Low;
    if (channel >= 3 && (c.Kind == TWindingKind::Delta || !c.Neutral))
        return std::nullopt;
    const TTriple r = PhaseResistance(row);
    const double l = PhaseInductance(high);
    TCellWinding cell;
    if (channel >= 3)
        cell = {r[channel - 3], l};
    else
        cell = {PairResistance(r, c.Kind, channel), c.Kind == TWindingKind::Delta ? l * 2 / 3 : 2 * l};
    // A bad contact is in series with whatever the meter's terminals reach through the tap changer.
    if (high && FFaults.Contact && FFaults.Contact->Tap == row)
        cell.Resistance += FFaults.Contact->Milliohms / 1000;
    return cell;
}

double TTransformer::NoLoadLoss(double lowLineVolts) const
{
    return FNameplate.NoLoadLossKw * 1000 * Square(lowLineVolts / LowRatedVolts());
}

double TTransformer::NoLoadCurrent(double lowLineVolts) const
{
    return RatedLineCurrent(false) * FNameplate.NoLoadCurrentPercent / 100 * lowLineVolts / LowRatedVolts();
}

double TTransformer::WindingLoss(int winding, double volts) const
{
    return NoLoadLoss(volts) * WindingLossShare[std::clamp(winding, 0, 2)];
}

double TTransformer::WindingCurrent(int winding, double volts) const
{
    const int w = std::clamp(winding, 0, 2);
    return AtLeastLossCurrent(NoLoadCurrent(volts) * WindingCurrentShare[w], WindingLoss(w, volts), volts);
}

TThreePhaseReading TTransformer::NominalTest(TNominalTest test, double fraction) const
{
    const bool noLoad = test == TNominalTest::NoLoad;
    const double line =
        noLoad ? LowRatedVolts() * fraction : HighRatedVolts() * FNameplate.ImpedancePercent / 100 * fraction;
    const double current =
        noLoad ? NoLoadCurrent(LowRatedVolts() * fraction) : RatedLineCurrent(true) * fraction;
    const double loss = noLoad ? NoLoadLoss(LowRatedVolts() * fraction) : LoadLoss() * Square(fraction);
    const TTriple& currentShare = noLoad ? NoLoadCurrentShare : ShortCircuitCurrentShare;
    const TTriple& lossShare = noLoad ? NoLoadLossShare : ShortCircuitLossShare;
    TThreePhaseReading r;
    for (int p = 0; p < 3; ++p)
        r.PhaseVoltage[p] = line / Sqrt3 * SupplySpread[p];
    for (int p = 0; p < 3; ++p) {
        r.LineVoltage[p] = LineOf(r.PhaseVoltage[p], r.PhaseVoltage[(p + 1) % 3]);
        r.Power[p] = loss * lossShare[p];
        r.Current[p] = AtLeastLossCurrent(current * currentShare[p], r.Power[p], r.PhaseVoltage[p]);
    }
    return r;
}

double TTransformer::HighMagnetisingCurrent(double highLineVolts) const
{
    return RatedLineCurrent(true) * FNameplate.NoLoadCurrentPercent / 100 * highLineVolts / HighRatedVolts();
}

} // namespace sim
