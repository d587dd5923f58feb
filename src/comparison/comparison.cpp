// The test set's results compared: ratio per tap and pair, the no-load loss at low voltage, the
// no-load loss and current at rated voltage, the load loss and uk at the reference temperature.
#include "comparison/comparison.h"

#include "comparison/change.h"
#include "testobject/resolution.h"

#include <cmath>

namespace comparison {

using namespace detail;
using testobject::TestSetResolution;
using testobject::TJudgement;
using testobject::TJudgementSheet;
using testobject::TVerdict;
using testobject::detail::Mean;
using testobject::detail::Number;

namespace {

// Two tests of the test set, each judged against its own plate: the judgement's corrected values.
struct TSide
{
    // Refers to the caller's test, so a TSide must not outlive it; CompareTestSets keeps both
    // tests in scope.
    const TTestSetTest& Test;
    // Judged once per side and then searched by FindItem for each item that is compared.
    TJudgementSheet Sheet;
    // Chooses the wording for "this test" or "the previous test" in OfTest.
    bool Today;
};

TSide Judged(const TTestSetTest& test, bool today)
{
    // Each side is judged against its own nameplate, so each side's corrections use that side's
    // plate data.
    return {test, testobject::JudgeTestSet(test.Nameplate, test.Values, test.Resistances), today};
}

const TJudgement* FindItem(const TJudgementSheet& sheet, const QString& title, const QString& quantity)
{
    // Returns the first item with the matching quantity under the first made test of that title.
    // Tests not made are skipped, and the result is nullptr when nothing matches.
    for (const auto& test : sheet)
        if (test.Title == title && test.Made)
            for (const TJudgement& item : test.Items)
                if (item.Quantity == quantity)
                    return &item;
    return nullptr;
}

// The last digit the grid shows of a reading, in percent of it; of a mean, as of each of its values.
double Resolution(const std::optional<double>& value)
{
    // An absent value adds 0 to the resolution.
    return value ? RelativePercent(TestSetResolution(*value), *value) : 0;
}

QString PairName(int pair)
{
    // Pairs 0, 1 and 2 give the three line pairs.
    static const char* const names[] = {"AB", "BC", "CA"};
    return QLatin1String(names[pair]);
}

// "нет измерения в испытании от 12.05.2019" for whichever side lacks the item, or empty.
QString Missing(const TSide& earlier, bool earlierHas, const TSide& today, bool todayHas)
{
    // Earlier is checked first, so when both sides lack the item the note names the earlier test.
    if (!earlierHas)
        return QStringLiteral("нет измерения ") + OfTest(earlier.Test.Date, false);
    if (!todayHas)
        return QStringLiteral("нет измерения ") + OfTest(today.Test.Date, true);
    return {};
}

TComparedTest CompareRatios(const TSide& earlier, const TSide& today)
{
    const auto& limits = today.Test.Nameplate.Comparison;
    // Limits come from today's plate. The default comes from a value-initialised
    // TComparisonLimits, so any other ratio limit on the plate is reported as the user's own. Both
    // means a ratio change is judged in either direction.
    const TLimitRule rule{limits.RatioPercent, TLimit::Both, testobject::TComparisonLimits{}.RatioPercent};
    TComparedTest test{QStringLiteral("Коэффициент трансформации"), {}};
    // Every tap up to MaxTapCount is tried with each of the three pairs. A combination absent on
    // both sides is left out entirely; one absent on a single side is listed as not compared.
    for (int tap = 1; tap <= testobject::MaxTapCount; ++tap)
        for (int pair = 0; pair < 3; ++pair) {
            const auto ratio = [&](const TSide& side) -> std::optional<double> {
                const auto& record = side.Test.Values.Ratio[std::size_t(tap - 1)];
                return record ? record->Ratio[std::size_t(pair)] : std::nullopt;
            };
            const auto e = ratio(earlier);
            const auto t = ratio(today);
            if (!e && !t)
                continue;
            TComparedItem item = Item(QStringLiteral("Отв. %1, %2").arg(tap).arg(PairName(pair)), QStringLiteral("Кт"), rule);
            item.Earlier = e;
            item.Today = t;
            if (const QString missing = Missing(earlier, e.has_value(), today, t.has_value()); !missing.isEmpty())
                NotCompared(item, missing);
            else
                JudgeChange(item, rule, Resolution(e) + Resolution(t));
            test.Items.push_back(item);
        }
    return test;
}

// What keeps a judged item from comparison: an impossible reading, a correction not made.
QString Unusable(const TJudgement& item, const TSide& side, const QString& correction)
{
    // The checks run in order: an implausible reading, then no value, then a value left
    // uncorrected with no lower bound. An uncorrected value that has a lower bound passes here and
    // is judged later by its range.
    const QString of = OfTest(side.Test.Date, side.Today);
    if (item.Implausible)
        return QStringLiteral("%1 показание невозможно: %2").arg(of, item.Note);
    if (!item.Measured)
        return QStringLiteral("%1 нет значения: %2").arg(of, item.Note);
    if (item.AsMeasured && !item.Lowest)
        return QStringLiteral("%1 не приведено к %2: %3").arg(of, correction, item.Note);
    return {};
}

// The low-voltage test's total loss and the mean voltage it was measured at.
struct TLowVoltageReading
{
    double Loss;
    double Voltage;
};

std::optional<TLowVoltageReading> LowVoltageReading(const TSide& side)
{
    const auto& values = side.Test.Values.LowVoltage;
    // A missing low-voltage test, loss or mean voltage gives nullopt, and the side then counts as
    // lacking the item.
    if (!values)
        return std::nullopt;
    const auto loss = testobject::LowVoltageLoss(*values);
    const auto voltage = Mean(values->Voltage);
    if (!loss || !voltage)
        return std::nullopt;
    return TLowVoltageReading{*loss, *voltage};
}

// The loss at low voltage is compared only between tests at about the same voltage, the earlier one
// brought to today's by the square law: farther apart the core is not linear enough for it.
constexpr double LowVoltageBandPercent = 5;

TComparedTest CompareLowVoltage(const TSide& earlier, const TSide& today)
{
    const auto& limits = today.Test.Nameplate.Comparison;
    const TLimitRule rule{limits.NoLoadLossPercent, TLimit::Above, testobject::TComparisonLimits{}.NoLoadLossPercent};
    TComparedTest test{QStringLiteral("Холостой ход при малом напряжении"), {}};
    const auto e = LowVoltageReading(earlier);
    const auto t = LowVoltageReading(today);
    if (!e && !t)
        return test;
    TComparedItem item = Item(QStringLiteral("Потери ХХ"), QStringLiteral("P0, Вт"), rule);
    const QString title = test.Title;
    // When one side is missing, the side that is present still shows its raw loss.
    if (const QString missing = Missing(earlier, e.has_value(), today, t.has_value()); !missing.isEmpty()) {
        item.Earlier = e ? std::optional(e->Loss) : std::nullopt;
        item.Today = t ? std::optional(t->Loss) : std::nullopt;
        NotCompared(item, missing);
        test.Items.push_back(item);
        return test;
    }
    item.Earlier = e->Loss;
    item.Today = t->Loss;
    // Only an implausible judgement blocks here. The loss itself is taken from the readings, not
    // from the judgement.
    for (const TSide* side : {&earlier, &today})
        if (const TJudgement* judged = FindItem(side->Sheet, title, QStringLiteral("P0, Вт")); judged && judged->Implausible) {
            NotCompared(item, Unusable(*judged, *side, {}));
            test.Items.push_back(item);
            return test;
        }
    // For example, 400 V earlier and 410 V today are 2.5 % apart, inside the 5 % band.
    const double apart = std::fabs(t->Voltage / e->Voltage - 1) * 100;
    if (apart > LowVoltageBandPercent + testobject::detail::Slack) {
        NotCompared(item, QStringLiteral("напряжения испытаний %1 В и %2 В различаются больше чем на %3 %")
                              .arg(Number(e->Voltage, 1), Number(t->Voltage, 1), Number(LowVoltageBandPercent)));
        test.Items.push_back(item);
        return test;
    }
    // Square law: 100 W at 400 V brought to 410 V is 100 × 1.025² ≈ 105.06 W.
    const double factor = t->Voltage / e->Voltage;
    item.Earlier = e->Loss * factor * factor;
    // The note is added only when the voltages differ by at least 0.01 %.
    if (apart >= 0.01)
        item.Note = QStringLiteral("предыдущее приведено к %1 В (измерено при %2 В): P × (U/U₀)²")
                        .arg(Number(t->Voltage, 1), Number(e->Voltage, 1));
    const auto resolution = [](const TLowVoltageReading& r) {
        // The voltage counts twice because the loss is scaled by its square.
        return RelativePercent(TestSetResolution(r.Loss), r.Loss) + 2 * RelativePercent(TestSetResolution(r.Voltage), r.Voltage);
    };
    JudgeChange(item, rule, resolution(*e) + resolution(*t));
    test.Items.push_back(item);
    return test;
}

// An item the judgement corrects (to rated voltage or to the reference temperature): its corrected
// value on both sides, or why not. resolution: of the side's readings, in percent.
struct TCorrectedItem
{
    QString Title;
    QString Item;
    QString Quantity;
    QString Correction; // what it is brought to, for the note: "номинальному напряжению"
    // A pointer to a member chooses which reading set of TTestSetValues the item comes from. Both
    // no-load items use NoLoad, and both short-circuit items use ShortCircuit.
    std::optional<testobject::TThreePhaseValues> testobject::TTestSetValues::*Readings;
    // Computes one side's resolution, in percent, from that side's readings.
    double (*Resolution)(const testobject::TThreePhaseValues&);
};

void CompareCorrected(TComparedTest& test, const TSide& earlier, const TSide& today, const TCorrectedItem& what,
                      const TLimitRule& rule, const QString& unlike = {})
{
    const auto& readingsE = earlier.Test.Values.*what.Readings;
    const auto& readingsT = today.Test.Values.*what.Readings;
    const bool e = readingsE.has_value();
    const bool t = readingsT.has_value();
    if (!e && !t)
        return;
    TComparedItem item = Item(what.Item, what.Quantity, rule);
    const TJudgement* je = FindItem(earlier.Sheet, what.Title, what.Quantity);
    const TJudgement* jt = FindItem(today.Sheet, what.Title, what.Quantity);
    // Earlier and Today show the judgement's corrected values, not the raw readings.
    item.Earlier = e && je ? je->Measured : std::nullopt;
    item.Today = t && jt ? jt->Measured : std::nullopt;
    // Reasons are checked in order: readings or a judged item missing, then a different tap, then
    // the earlier side unusable, then today's side.
    QString why = Missing(earlier, e && je, today, t && jt);
    if (why.isEmpty())
        why = !unlike.isEmpty() ? unlike : Unusable(*je, earlier, what.Correction);
    if (why.isEmpty())
        why = Unusable(*jt, today, what.Correction);
    if (!why.isEmpty()) {
        NotCompared(item, why);
        test.Items.push_back(item);
        return;
    }
    const double resolution = what.Resolution(*readingsE) + what.Resolution(*readingsT);
    // A side that was corrected normally has equal low and high bounds. ChangePercent shows the
    // change between the central values, but the verdict comes from the range. Example: earlier
    // exactly 5.0, today between 5.1 and 5.3 gives a range of 2 % to 6 %.
    if (je->AsMeasured || jt->AsMeasured) { // uk known by the bounds of its correction only
        const auto low = [](const TJudgement& j) { return j.AsMeasured ? *j.Lowest : *j.Measured; };
        const auto high = [](const TJudgement& j) { return j.AsMeasured ? *j.Highest : *j.Measured; };
        item.ChangePercent = (*item.Today / *item.Earlier - 1) * 100;
        JudgeChangeRange(item, rule, (low(*jt) / high(*je) - 1) * 100, (high(*jt) / low(*je) - 1) * 100, resolution);
    } else
        JudgeChange(item, rule, resolution);
    test.Items.push_back(item);
}

double NoLoadLossResolution(const testobject::TThreePhaseValues& v)
{
    // The voltage counts twice, as with the square law above.
    return Resolution(v.TotalPower) + 2 * Resolution(Mean(v.LineVoltage));
}

double CurrentResolution(const testobject::TThreePhaseValues& v)
{
    // The current and the voltage each count once.
    return Resolution(Mean(v.Current)) + Resolution(Mean(v.LineVoltage));
}

double LoadLossResolution(const testobject::TThreePhaseValues& v)
{
    // The current counts twice, alongside the power.
    return Resolution(v.TotalPower) + 2 * Resolution(Mean(v.Current));
}

TComparedTest CompareNoLoad(const TSide& earlier, const TSide& today)
{
    const auto& limits = today.Test.Nameplate.Comparison;
    const testobject::TComparisonLimits defaults;
    const QString title = QStringLiteral("Холостой ход");
    // Used in notes for a value left uncorrected.
    const QString rated = QStringLiteral("номинальному напряжению");
    TComparedTest test{title, {}};
    CompareCorrected(test, earlier, today,
                     {title, QStringLiteral("Потери ХХ"), QStringLiteral("P0, Вт"), rated, &testobject::TTestSetValues::NoLoad, NoLoadLossResolution},
                     {limits.NoLoadLossPercent, TLimit::Above, defaults.NoLoadLossPercent});
    CompareCorrected(test, earlier, today,
                     {title, QStringLiteral("Ток ХХ"), QStringLiteral("i0, %"), rated, &testobject::TTestSetValues::NoLoad, CurrentResolution},
                     {limits.NoLoadCurrentPercent, TLimit::Above, defaults.NoLoadCurrentPercent});
    return test;
}

TComparedTest CompareShortCircuit(const TSide& earlier, const TSide& today)
{
    const auto& limits = today.Test.Nameplate.Comparison;
    const testobject::TComparisonLimits defaults;
    const QString title = QStringLiteral("Короткое замыкание");
    const QString reference = QStringLiteral("температуре приведения");
    // Pk and uk differ from tap to tap: only tests on the same tap compare.
    const auto e = testobject::LoadTestTap(earlier.Test.Nameplate);
    // The taps are compared as optionals: both missing counts as the same tap, but only one
    // missing counts as different.
    const auto t = testobject::LoadTestTap(today.Test.Nameplate);
    const QString unlike = e != t ? QStringLiteral("опыты на разных отводах: %1 и %2")
                                        .arg(e ? QString::number(*e) : QStringLiteral("—"),
                                             t ? QString::number(*t) : QStringLiteral("—"))
                                  : QString();
    TComparedTest test{title, {}};
    CompareCorrected(test, earlier, today,
                     {title, QStringLiteral("Потери КЗ"), QStringLiteral("Pк, Вт"), reference, &testobject::TTestSetValues::ShortCircuit,
                      LoadLossResolution},
                     {limits.LoadLossPercent, TLimit::Above, defaults.LoadLossPercent}, unlike);
    CompareCorrected(test, earlier, today,
                     {title, QStringLiteral("Напряжение КЗ"), QStringLiteral("uк, %"), reference, &testobject::TTestSetValues::ShortCircuit,
                      CurrentResolution},
                     {limits.ImpedancePercent, TLimit::Both, defaults.ImpedancePercent}, unlike);
    return test;
}

} // namespace

TComparison CompareTestSets(const TTestSetTest& earlier, const TTestSetTest& today)
{
    const TSide e = Judged(earlier, false);
    const TSide t = Judged(today, true);
    TComparison comparison{earlier.Date, today.Date, {}};
    // The tests keep a fixed order, and any test with no items is dropped.
    for (TComparedTest test : {CompareRatios(e, t), CompareLowVoltage(e, t), CompareNoLoad(e, t), CompareShortCircuit(e, t)})
        if (!test.Items.empty())
            comparison.Tests.push_back(std::move(test));
    return comparison;
}

TVerdict Overall(const TComparison& comparison)
{
    // Any failed item returns Fail at once. Otherwise a single pass is enough for Pass. NotJudged
    // remains only when no item was judged, which includes a comparison with no tests.
    TVerdict overall = TVerdict::NotJudged;
    for (const TComparedTest& test : comparison.Tests)
        for (const TComparedItem& item : test.Items) {
            if (item.Verdict == TVerdict::Fail)
                return TVerdict::Fail;
            if (item.Verdict == TVerdict::Pass)
                overall = TVerdict::Pass;
        }
    return overall;
}

} // namespace comparison
