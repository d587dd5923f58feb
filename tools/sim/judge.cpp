#include "judge.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace sim {

namespace {

// Tolerances, percent.
constexpr double RatioTolerance = 0.5;        // either way of the declared ratio; on the principal tap at most uk / 10
constexpr double NoLoadLossTolerance = 15;    // above the guaranteed loss
constexpr double NoLoadCurrentTolerance = 30; // above the guaranteed current
constexpr double LoadLossTolerance = 15;      // above the guaranteed loss
constexpr double ImpedanceTolerance = 10;     // either way of the guaranteed impedance voltage below 10 %
constexpr double LargeImpedanceTolerance = 7.5; // from 10 % up
constexpr double ImbalanceTolerance = 2;      // (max - min) / mean of a row's three values

// How near a limit a true value must lie for the instruments' noise to matter, in the judged figure's
// own unit: percentage points, or degrees of angle from the midpoint between two clock numbers.
constexpr double RatioMargin = 0.1;
constexpr double TestMargin = 1; // losses, currents, impedance voltage
constexpr double ImbalanceMargin = 0.2;
constexpr double TrendMargin = 0.2; // a step between neighbouring taps, percent of the resistance
constexpr double AngleMargin = 3;

constexpr double None = std::numeric_limits<double>::infinity();

const QStringList PairNames{"AB", "BC", "CA"};

// The verdict on a figure allowed from low to high.
QString Verdict(double value, double low, double high, double margin)
{
    if (std::abs(value - low) <= margin || std::abs(value - high) <= margin)
        return QStringLiteral("marginal");
    return value >= low && value <= high ? QStringLiteral("pass") : QStringLiteral("fail");
}

double DeviationPercent(double measured, double declared)
{
    return (measured / declared - 1) * 100;
}

double Mean(const TTriple& values)
{
    return (values[0] + values[1] + values[2]) / 3;
}

// The tap nearest 0 %, the lower-numbered of two as near.
int PrincipalTap(const TNameplate& n)
{
    int principal = 1;
    for (int tap = 2; tap <= TapCount; ++tap)
        if (std::abs(TapPercent(n, tap)) < std::abs(TapPercent(n, principal)) - 1e-9)
            principal = tap;
    return principal;
}

// The short-circuit test at rated current as the program takes it: mean line voltage over the rated.
double ImpedancePercent(const TTransformer& t)
{
    const TThreePhaseReading load = t.NominalTest(TNominalTest::ShortCircuit, 1.0);
    const double toRated = t.RatedLineCurrent(true) / Mean(load.Current);
    return Mean(load.LineVoltage) * toRated / t.HighRatedVolts() * 100;
}

void JudgeRatios(QStringList& lines, const TTransformer& t)
{
    const int principal = PrincipalTap(t.Nameplate());
    for (int tap = 1; tap <= TapCount; ++tap) {
        const double tolerance =
            tap == principal ? std::min(RatioTolerance, ImpedancePercent(t) / 10) : RatioTolerance;
        for (int pair = 0; pair < 3; ++pair) {
            const double deviation = DeviationPercent(t.PairRatio(tap, pair), t.LineRatio(tap));
            lines << QStringLiteral("judge ratio %1 %2 %3")
                         .arg(tap)
                         .arg(PairNames[pair], Verdict(deviation, -tolerance, tolerance, RatioMargin));
        }
    }
}

// The clock numbers the program reads from the angles the test set shows, all pairs alike: pass when
// each is the nameplate's.
QString GroupVerdict(const TTransformer& t, bool reversedPhases)
{
    bool near = false;
    bool wrong = false;
    for (int pair = 0; pair < 3; ++pair) {
        double angle = t.Angle() + t.PairAngleShift(pair);
        if (reversedPhases)
            angle = 360 - angle;
        const double hours = std::fmod(std::fmod(360 - angle, 360) + 360, 360) / 30; // 0 <= hours < 12
        const double fraction = hours - std::floor(hours);
        near = near || std::abs(fraction - 0.5) * 30 <= AngleMargin;
        wrong = wrong || int(std::lround(hours)) % 12 != t.Nameplate().Group.Clock;
    }
    return near ? QStringLiteral("marginal") : wrong ? QStringLiteral("fail") : QStringLiteral("pass");
}

// The tests at nominal voltage as the program takes them: means of the three line voltages and
// currents, the total power, brought to rated current.
void JudgeNominal(QStringList& lines, const TTransformer& t)
{
    const TNameplate& n = t.Nameplate();
    const TThreePhaseReading noLoad = t.NominalTest(TNominalTest::NoLoad, 1.0);
    const double p0 = noLoad.Power[0] + noLoad.Power[1] + noLoad.Power[2];
    const double i0 = Mean(noLoad.Current) / t.RatedLineCurrent(false) * 100;
    lines << "judge no-load-loss " +
                 Verdict(DeviationPercent(p0, n.NoLoadLossKw * 1000), -None, NoLoadLossTolerance, TestMargin)
          << "judge no-load-current " + Verdict(DeviationPercent(i0, n.NoLoadCurrentPercent), -None,
                                                NoLoadCurrentTolerance, TestMargin);

    const TThreePhaseReading load = t.NominalTest(TNominalTest::ShortCircuit, 1.0);
    const double toRated = t.RatedLineCurrent(true) / Mean(load.Current);
    const double pk = (load.Power[0] + load.Power[1] + load.Power[2]) * toRated * toRated;
    // Brought back to the reference temperature, as the program does with the meter's resistances.
    const double pkReference = pk * (n.LoadLossKw * 1000 / t.LoadLoss());
    const double uk = ImpedancePercent(t);
    const double ukTolerance = n.ImpedancePercent >= 10 ? LargeImpedanceTolerance : ImpedanceTolerance;
    lines << "judge load-loss " + Verdict(DeviationPercent(pkReference, n.LoadLossKw * 1000), -None,
                                          LoadLossTolerance, TestMargin)
          << "judge impedance " + Verdict(DeviationPercent(uk, n.ImpedancePercent), -ukTolerance,
                                          ukTolerance, TestMargin);
}

// A row's three values from the first channel on: pairs (0) or phases (3); nothing without terminals.
std::optional<TTriple> RowValues(const TTransformer& t, int row, int firstChannel)
{
    TTriple values{};
    for (int i = 0; i < 3; ++i) {
        const std::optional<TCellWinding> cell = t.Cell(row, firstChannel + i);
        if (!cell)
            return std::nullopt;
        values[i] = cell->Resistance;
    }
    return values;
}

void JudgeImbalance(QStringList& lines, const TTransformer& t)
{
    for (int row = 0; row < MeterRows; ++row)
        for (const int first : {0, 3}) {
            const std::optional<TTriple> r = RowValues(t, row, first);
            if (!r)
                continue;
            const auto [low, high] = std::minmax_element(r->begin(), r->end());
            const double imbalance = (*high - *low) / Mean(*r) * 100;
            lines << QStringLiteral("judge imbalance %1 %2 %3")
                         .arg(row)
                         .arg(first == 0 ? "pairs" : "phases",
                              Verdict(imbalance, -None, ImbalanceTolerance, ImbalanceMargin));
        }
}

// The high-voltage resistance follows the turns from tap to tap; a tap whose step from the previous
// tap goes the other way, on any connection, breaks the trend. Tap 1 has no step of its own.
void JudgeTrend(QStringList& lines, const TTransformer& t)
{
    for (int tap = 2; tap <= TapCount; ++tap) {
        const double turns = TapPercent(t.Nameplate(), tap) - TapPercent(t.Nameplate(), tap - 1);
        if (turns == 0)
            return; // taps of equal turns set no trend
        double worst = None;
        for (int channel = 0; channel < 6; ++channel) {
            const auto previous = t.Cell(tap - 1, channel);
            const auto cell = t.Cell(tap, channel);
            if (previous && cell)
                worst = std::min(worst, DeviationPercent(cell->Resistance, previous->Resistance) *
                                            (turns > 0 ? 1 : -1));
        }
        lines << QStringLiteral("judge trend %1 %2").arg(tap).arg(Verdict(worst, 0, None, TrendMargin));
    }
}

} // namespace

QStringList ExpectedJudgements(const TTransformer& transformer, bool reversedPhases)
{
    QStringList lines;
    JudgeRatios(lines, transformer);
    const QString group = GroupVerdict(transformer, reversedPhases);
    for (int tap = 1; tap <= TapCount; ++tap)
        lines << QStringLiteral("judge group %1 %2").arg(tap).arg(group);
    JudgeNominal(lines, transformer);
    JudgeImbalance(lines, transformer);
    JudgeTrend(lines, transformer);
    return lines;
}

} // namespace sim
