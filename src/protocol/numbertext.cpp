#include "protocol/numbertext.h"

#include "shell/numberformat.h"

#include <algorithm>
#include <cmath>

namespace protocol {

namespace {
constexpr int SignificantDigits = 5;
constexpr int MaxValueDecimals = 9;
constexpr int DeviationDecimals = 2;
constexpr int PlateDecimals = 4;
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
    const bool plus = *deviation > 0 && number != shell::FormatFixed(0, DeviationDecimals);
    return (plus ? QStringLiteral("+") : QString()) + number + QStringLiteral(" %");
}

QString PlateNumber(const std::optional<double>& value)
{
    QString text = value ? shell::FormatFixed(*value, PlateDecimals) : QString();
    if (text.isEmpty())
        return QStringLiteral("—");
    const QChar separator = shell::DecimalSeparator();
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(1);
    }
    return text;
}

} // namespace protocol
