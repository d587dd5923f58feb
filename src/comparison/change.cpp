/*
 * Builds and judges one compared item between an earlier test and today's. Item sets the labels
 * and the limit text. JudgeChange turns the two values into a percent change and a verdict.
 * JudgeChangeRange judges a change known only by its bounds, and NotCompared records why an item
 * got no verdict. The instruments' resolution acts as a dead band: a change inside it passes
 * whatever the limit.
 */
#include "comparison/change.h"

#include <algorithm>
#include <cmath>

namespace comparison::detail {

using testobject::TVerdict;
using testobject::detail::Number;
using testobject::detail::Slack;

namespace {

QString WithinResolution(double resolutionPercent)
{
    return QStringLiteral("в пределах разрешения приборов (%1 %)").arg(Number(resolutionPercent, 2));
}

} // namespace

TComparedItem Item(const QString& item, const QString& quantity, const TLimitRule& rule)
{
    TComparedItem compared;
    compared.Item = item;
    compared.Quantity = quantity;
    compared.Limit = testobject::detail::ToleranceText(rule.Percent, rule.Kind);
    // The basis is field practice only when the limit equals the default exactly; any other value
    // counts as the user's own tolerance.
    compared.Basis = rule.Percent == rule.DefaultPercent ? FieldPractice : testobject::OwnTolerance;
    return compared;
}

void NotCompared(TComparedItem& item, const QString& why)
{
    item.Verdict = TVerdict::NotJudged;
    // Clears any change already set, so an item that is not compared shows no percentage.
    item.ChangePercent.reset();
    item.Note = QStringLiteral("не сравнивается: ") + why;
}

void JudgeChange(TComparedItem& item, const TLimitRule& rule, double resolutionPercent)
{
    // Earlier must be positive because it is the divisor. A missing, zero, negative or non-finite
    // earlier value, or a non-finite today value, is not compared.
    if (!item.Earlier || !item.Today || !(*item.Earlier > 0) || !std::isfinite(*item.Today))
        return NotCompared(item, QStringLiteral("значение не годится для сравнения"));
    // For example, earlier 100 and today 103 give (1.03 − 1) × 100 = 3 %.
    const double change = (*item.Today / *item.Earlier - 1) * 100;
    item.ChangePercent = change;
    // With a resolution of 0.5 %, a change of −0.4 % passes even under a tighter limit. The
    // resolution note is added after any note already there.
    if (std::fabs(change) <= resolutionPercent + Slack) {
        item.Verdict = TVerdict::Pass;
        const QString within = WithinResolution(resolutionPercent);
        item.Note = item.Note.isEmpty() ? within : QStringLiteral("%1; %2").arg(item.Note, within);
        return;
    }
    // For Both, the size of the change is judged. For Above, only a rise counts: with a limit of 2
    // %, a change of −10 % passes.
    const double judged = rule.Kind == TLimit::Both ? std::fabs(change) : change;
    item.Verdict = judged <= rule.Percent + Slack ? TVerdict::Pass : TVerdict::Fail;
}

void JudgeChangeRange(TComparedItem& item, const TLimitRule& rule, double low, double high, double resolutionPercent)
{
    const QString range = QStringLiteral("изменение при температуре приведения от %1 до %2 %")
                              .arg(Number(low, 2), Number(high, 2));
    // For Both, the bound farthest from zero decides. For Above, only the upper bound does.
    const double widest = rule.Kind == TLimit::Both ? std::max(std::fabs(low), std::fabs(high)) : high;
    const bool inside = widest <= std::max(rule.Percent, resolutionPercent) + Slack;
    // Example: limit 2 %, resolution 0.5 %. The range 1 to 3 % is neither wholly inside nor wholly
    // outside, so it is not compared. The range 2.5 to 3.5 % is outside, because its low bound
    // exceeds both 2 and 0.5.
    const bool outside = (low > rule.Percent + Slack && low > resolutionPercent + Slack) ||
                         (rule.Kind == TLimit::Both && high < -rule.Percent - Slack && high < -resolutionPercent - Slack);
    if (!inside && !outside)
        return NotCompared(item, range + QStringLiteral(": граница предела внутри, всё зависит от неизвестной "
                                                        "поправки к температуре приведения"));
    item.Verdict = inside ? TVerdict::Pass : TVerdict::Fail;
    item.Note = range + (inside ? QStringLiteral(": в пределе при любой поправке")
                                : QStringLiteral(": за пределом при любой поправке"));
}

double RelativePercent(double resolution, double value)
{
    // A zero or non-finite value gives 0, so it adds nothing to a summed resolution.
    return value != 0 && std::isfinite(value) ? resolution / std::fabs(value) * 100 : 0;
}

QString OfTest(const QDate& date, bool today)
{
    // A date appears only for an earlier test with a valid date. Today's test and an undated one
    // get fixed wording.
    if (today || !date.isValid())
        return today ? QStringLiteral("в этом испытании") : QStringLiteral("в предыдущем испытании");
    return QStringLiteral("в испытании от %1").arg(date.toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace comparison::detail
