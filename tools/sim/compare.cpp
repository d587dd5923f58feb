/*
 * ExpectedComparisons builds two model transformers from one nameplate: one with no faults, and
 * one with the given faults minus the winding temperature. Three helpers then append verdict lines
 * for the ratios, the resistances and the low-voltage, no-load and short-circuit tests, in that
 * call order. Every item goes through Verdict. It turns the percent change from earlier to today
 * into flag, same or marginal against a limit, widened where needed to what both readings' shown
 * digits allow.
 */
#include "compare.h"

#include "exportcheck.h"
#include "modelset.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// The default comparison limits, percent of the earlier value.
constexpr double RatioLimit = 0.5;          // either way
constexpr double ResistanceLimit = 2;       // either way, at the reference temperature
// The losses and the no-load current flag only when they grow; a fall counts as the same
// (TWay::Up).
constexpr double NoLoadLossLimit = 10;      // increase
constexpr double NoLoadCurrentLimit = 30;   // increase
constexpr double LoadLossLimit = 5;         // increase
constexpr double ImpedanceLimit = 3;        // either way

// How near the edge a true change must lie for the instruments' noise to matter, percentage points.
constexpr double RatioMargin = 0.1;
constexpr double ResistanceMargin = 0.2;
// TestMargin serves the loss, current and impedance items of CompareNominal.
constexpr double TestMargin = 1;

// Ratios use the first three names, the pairs; resistances use all six as meter channels.
const QStringList ChannelNames{"AB", "BC", "CA", "AN", "BN", "CN"};

enum class TWay { Both, Up };

// One unit of the last digit shown, percent of the value.
double ShownPercent(double value, int decimals)
{
    // E.g. 230.4 shown to one decimal: 0.1 / 230.4 * 100 ≈ 0.043 %. A zero value gives 0 instead
    // of a division by it.
    return value != 0 ? std::pow(10.0, -decimals) / std::abs(value) * 100 : 0;
}

double ValuePercent(double value)
{
    // Uses the test set's decimal bands, so 0.1234, shown with three decimals, gives about 0.81 %.
    return ShownPercent(value, ValueDecimals(value));
}

// resolution: what the two readings' last digits let the change move by; no change within it counts.
QString Verdict(double earlier, double today, double limit, TWay way, double resolution, double margin)
{
    // The change is a percent of the earlier value, and the edge is the larger of limit and
    // resolution. E.g. earlier 10, limit 0.5, resolution 0.02, margin 0.1: today 10.055 gives
    // change 0.55, within 0.1 of the edge 0.5, so marginal; today 10.08 gives 0.8, so flag.
    const double change = (today / earlier - 1) * 100;
    const double edge = std::max(limit, resolution);
    const double judged = way == TWay::Both ? std::abs(change) : change;
    if (std::abs(judged - edge) <= margin)
        return QStringLiteral("marginal");
    return judged > edge ? QStringLiteral("flag") : QStringLiteral("same");
}

double Sum(const TTriple& values)
{
    return values[0] + values[1] + values[2];
}

double Mean(const TTriple& values)
{
    return Sum(values) / 3;
}

void CompareRatios(QStringList& lines, const TTransformer& before, const TTransformer& now)
{
    // One line per tap and pair; the resolution is the sum of both readings' last-digit percents.
    for (int tap = 1; tap <= TapCount; ++tap)
        for (int pair = 0; pair < 3; ++pair) {
            const double e = before.PairRatio(tap, pair);
            const double t = now.PairRatio(tap, pair);
            lines << QStringLiteral("compare ratio %1 %2 %3")
                         .arg(tap)
                         .arg(ChannelNames[pair],
                              Verdict(e, t, RatioLimit, TWay::Both, ValuePercent(e) + ValuePercent(t), RatioMargin));
        }
}

void CompareResistances(QStringList& lines, const TTransformer& before, const TTransformer& now)
{
    for (int row = 0; row < MeterRows; ++row)
        for (int channel = 0; channel < ChannelNames.size(); ++channel) {
            const auto e = before.Cell(row, channel);
            const auto t = now.Cell(row, channel);
            // A cell with no winding on either model produces no line.
            if (!e || !t)
                continue;
            const double resolution = ShownPercent(e->Resistance, ResistanceDecimals(e->Resistance)) +
                                      ShownPercent(t->Resistance, ResistanceDecimals(t->Resistance));
            lines << QStringLiteral("compare resistance %1 %2 %3")
                         .arg(row)
                         .arg(ChannelNames[channel], Verdict(e->Resistance, t->Resistance, ResistanceLimit,
                                                             TWay::Both, resolution, ResistanceMargin));
        }
}

void CompareNominal(QStringList& lines, const TTransformer& before, const TTransformer& now)
{
    // The low-voltage test: the window's total at the source's full output, the same voltage both times.
    const auto lowVoltage = [](const TTransformer& t) {
        double sum = 0;
        for (int w = 0; w < 3; ++w)
            sum += t.WindingLoss(w, SourceFullVolts);
        // Halved, matching the total that the export check expects in the low-voltage block.
        return sum / 2;
    };
    const double le = lowVoltage(before);
    const double lt = lowVoltage(now);
    // volts already covers both readings; doubling it again weighs the voltage digit twice for
    // each reading in the loss's resolution.
    const double volts = 2 * ValuePercent(SourceFullVolts);
    lines << "compare low-voltage-loss " +
                 Verdict(le, lt, NoLoadLossLimit, TWay::Up, ValuePercent(le) + ValuePercent(lt) + 2 * volts, TestMargin);

    // Both no-load tests at full excitation; the mean line voltages enter only the resolutions,
    // twice per reading for the loss and once for the current.
    const TThreePhaseReading ne = before.NominalTest(TNominalTest::NoLoad, 1.0);
    const TThreePhaseReading nt = now.NominalTest(TNominalTest::NoLoad, 1.0);
    const double ue = Mean(ne.LineVoltage);
    const double ut = Mean(nt.LineVoltage);
    lines << "compare no-load-loss " +
                 Verdict(Sum(ne.Power), Sum(nt.Power), NoLoadLossLimit, TWay::Up,
                         ValuePercent(Sum(ne.Power)) + ValuePercent(Sum(nt.Power)) + 2 * (ValuePercent(ue) + ValuePercent(ut)),
                         TestMargin)
          << "compare no-load-current " +
                 Verdict(Mean(ne.Current), Mean(nt.Current), NoLoadCurrentLimit, TWay::Up,
                         ValuePercent(Mean(ne.Current)) + ValuePercent(Mean(nt.Current)) + ValuePercent(ue) +
                             ValuePercent(ut),
                         TestMargin);

    // At rated current, both at the reference temperature: what the program brings each test to.
    const TThreePhaseReading se = before.NominalTest(TNominalTest::ShortCircuit, 1.0);
    const TThreePhaseReading st = now.NominalTest(TNominalTest::ShortCircuit, 1.0);
    const double ie = Mean(se.Current);
    const double it = Mean(st.Current);
    // Loss is brought to rated current by the square of rated over measured; e.g. rated 100 A,
    // measured 98 A: factor (100/98)² ≈ 1.041.
    const double pe = Sum(se.Power) * std::pow(before.RatedLineCurrent(true) / ie, 2);
    const double pt = Sum(st.Power) * std::pow(now.RatedLineCurrent(true) / it, 2);
    const double currents = ValuePercent(ie) + ValuePercent(it);
    lines << "compare load-loss " +
                 Verdict(pe, pt, LoadLossLimit, TWay::Up,
                         ValuePercent(Sum(se.Power)) + ValuePercent(Sum(st.Power)) + 2 * currents, TestMargin);
    // Impedance is compared as mean line voltage per ampere with no scaling, so each current's
    // digit enters its resolution once.
    const double uke = Mean(se.LineVoltage) / ie;
    const double ukt = Mean(st.LineVoltage) / it;
    lines << "compare impedance " +
             Verdict(uke, ukt, ImpedanceLimit, TWay::Both,
                     ValuePercent(Mean(se.LineVoltage)) + ValuePercent(Mean(st.LineVoltage)) + currents, TestMargin);
}

} // namespace

QStringList ExpectedComparisons(const TTransformer& transformer)
{
    TTransformerFaults faults = transformer.Faults();
    // Neither model carries a winding temperature; the other faults stay on the model for today.
    faults.WindingTemperature.reset(); // both tests at the reference temperature
    // The earlier transformer is the bare nameplate with no faults at all.
    const TTransformer before(transformer.Nameplate());
    const TTransformer now(transformer.Nameplate(), faults);
    QStringList lines;
    CompareRatios(lines, before, now);
    CompareResistances(lines, before, now);
    CompareNominal(lines, before, now);
    return lines;
}

} // namespace sim
