#include "transformer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {

namespace {

constexpr double Sqrt3 = std::numbers::sqrt3;

// Most of the load loss is the windings' DC loss, shared about evenly by the two windings; the load
// loss is stated at 75 degrees C and the windings are measured cold, at 20 (copper: 235 + t).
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

} // namespace

TTransformer::TTransformer(const TNameplate& nameplate) : FNameplate(nameplate)
{
    FHighPhaseResistance =
        nameplate.HighResistance.value_or(DefaultPhaseResistance(nameplate, true, RatedLineCurrent(true)));
    FLowPhaseResistance =
        nameplate.LowResistance.value_or(DefaultPhaseResistance(nameplate, false, RatedLineCurrent(false)));
}

double TTransformer::RatedLineCurrent(bool high) const
{
    return FNameplate.PowerKva * 1000 / (Sqrt3 * (high ? HighRatedVolts() : LowRatedVolts()));
}

double TTransformer::LineRatio(int tap) const
{
    return FNameplate.HighKv * (1 + TapPercent(FNameplate, tap) / 100) / FNameplate.LowKv;
}

TTriple TTransformer::PhaseResistance(int tap) const
{
    TTriple r{};
    // The tapped turns are part of the winding: more turns, more copper.
    const double turns = tap == 0 ? 1 : 1 + TapPercent(FNameplate, tap) / 100;
    for (int p = 0; p < 3; ++p)
        r[p] = tap == 0 ? FLowPhaseResistance * LowSpread[p] : FHighPhaseResistance * turns * HighSpread[p];
    return r;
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
    const TTriple r = PhaseResistance(row);
    const double l = PhaseInductance(high);
    if (channel >= 3) {
        if (c.Kind == TWindingKind::Delta || !c.Neutral)
            return std::nullopt;
        return TCellWinding{r[channel - 3], l};
    }
    const int p = channel;
    const int q = (channel + 1) % 3;
    if (c.Kind != TWindingKind::Delta)
        return TCellWinding{r[p] + r[q], 2 * l};
    // The winding between the two terminals, in parallel with the other two in series.
    const double others = r[q] + r[(channel + 2) % 3];
    return TCellWinding{r[p] * others / (r[p] + others), l * 2 / 3};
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
    const double loss =
        noLoad ? NoLoadLoss(LowRatedVolts() * fraction) : FNameplate.LoadLossKw * 1000 * Square(fraction);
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
