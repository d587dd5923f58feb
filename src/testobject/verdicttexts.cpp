/*
 * Turns judged values, deviations, verdicts and conclusions into the texts shown on screen and
 * printed, with every number formatted through shell::FormatFixed so the separator in force
 * applies. ValueText picks its decimals from the value's magnitude, and DeclaredText then copies
 * the decimal count of the measured text so the pair lines up. ConclusionText, ConclusionColour
 * and ConclusionDetails all apply one rule: a pass with tests not made or items not judged is not
 * shown as a plain pass.
 */
#include "testobject/verdicttexts.h"

#include "shell/numberformat.h"

#include <algorithm>
#include <cmath>

namespace testobject {

namespace {
constexpr int SignificantDigits = 5;
constexpr int MaxValueDecimals = 9;
constexpr int DeviationDecimals = 2;
} // namespace

QString ValueText(const std::optional<double>& value)
{
    if (!value || !std::isfinite(*value))
        return {};
    // A whole value skips the digit rule: 1050.0 gives "1050", not "1050.0".
    if (*value == std::trunc(*value))
        return shell::FormatFixed(*value, 0);
    // Decimals are 5 − 1 − floor(log10|v|), clamped to 0..9: 27.812 has magnitude 1 and gets 3
    // decimals; 0.00046 has magnitude −4 and gets 8, giving "0.00046000"; 123456.7 gets 0.
    const int magnitude = int(std::floor(std::log10(std::abs(*value))));
    return shell::FormatFixed(*value, std::clamp(SignificantDigits - 1 - magnitude, 0, MaxValueDecimals));
}

QString DeclaredText(const TJudgement& item)
{
    const QString measured = ValueText(item.Measured);
    if (measured.isEmpty() || !item.Declared || !std::isfinite(*item.Declared))
        return ValueText(item.Declared);
    // The decimals are counted after the separator in the measured text, so measured "15.742"
    // gives declared 15.75 as "15.750". A measured text with no separator gives the declared value
    // no decimals.
    const qsizetype point = measured.indexOf(shell::DecimalSeparator());
    return shell::FormatFixed(*item.Declared, point < 0 ? 0 : int(measured.size() - point - 1));
}

QString DeviationText(const std::optional<double>& deviation)
{
    const QString number = deviation ? shell::FormatFixed(*deviation, DeviationDecimals) : QString();
    if (number.isEmpty())
        return {};
    // A deviation that rounds to zero has no sign either way.
    const bool plus = *deviation > 0 && number != shell::FormatFixed(0, DeviationDecimals);
    return (plus ? QStringLiteral("+") : QString()) + number + QStringLiteral(" %");
}

QString VerdictText(TVerdict verdict)
{
    return ByVerdict(verdict, QStringLiteral("норма"), QStringLiteral("не норма"), QStringLiteral("не оценено"));
}

QString ConclusionText(const TConclusion& conclusion)
{
    // ConclusionColour uses the same test, so the grey colour and this text always go together.
    if (conclusion.Verdict == TVerdict::Pass && !conclusion.Complete())
        return QStringLiteral("норма по выполненным испытаниям");
    return VerdictText(conclusion.Verdict);
}

TVerdict ConclusionColour(const TConclusion& conclusion)
{
    return conclusion.Verdict == TVerdict::Pass && !conclusion.Complete() ? TVerdict::NotJudged : conclusion.Verdict;
}

QStringList ConclusionDetails(const TConclusion& conclusion)
{
    QStringList lines;
    if (!conclusion.NotMade.isEmpty())
        lines << QStringLiteral("Не проведены: %1.").arg(conclusion.NotMade.join(QStringLiteral("; ")));
    // Implausible items are named only inside the not-judged line, so they are listed only when
    // NotJudged is above zero.
    if (conclusion.NotJudged > 0) {
        QString line = QStringLiteral("Не оценено пунктов: %1").arg(conclusion.NotJudged);
        if (!conclusion.Implausible.isEmpty())
            line += QStringLiteral(", из них с невозможными показаниями (проверьте схему измерения): %1")
                        .arg(conclusion.Implausible.join(QStringLiteral(", ")));
        lines << line + QLatin1Char('.');
    }
    return lines;
}

QString ToleranceText(const TJudgement& item)
{
    if (item.Basis.isEmpty() || item.Tolerance.isEmpty())
        return item.Tolerance;
    return QStringLiteral("%1 (%2)").arg(item.Tolerance, item.Basis);
}

QString ItemText(const TJudgement& item)
{
    return item.Quantity.isEmpty() ? item.Item : QStringLiteral("%1 (%2)").arg(item.Item, item.Quantity);
}

} // namespace testobject
