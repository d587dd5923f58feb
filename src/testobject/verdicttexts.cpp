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
    if (*value == std::trunc(*value))
        return shell::FormatFixed(*value, 0);
    const int magnitude = int(std::floor(std::log10(std::abs(*value))));
    return shell::FormatFixed(*value, std::clamp(SignificantDigits - 1 - magnitude, 0, MaxValueDecimals));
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

QString ItemText(const TJudgement& item)
{
    return item.Quantity.isEmpty() ? item.Item : QStringLiteral("%1 (%2)").arg(item.Item, item.Quantity);
}

} // namespace testobject
