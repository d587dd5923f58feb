#include "fieldtext.h"

#include "shell/numberformat.h"

#include <cmath>

namespace window {

namespace {
// Enough for the smallest values a nameplate holds (a tolerance of 0.001 %) and more.
constexpr int FieldDecimals = 9;
} // namespace

TNumberField ReadNumberField(const QString& text)
{
    QString number = text.trimmed();
    if (number.isEmpty())
        return {};
    const QChar separator = shell::DecimalSeparator();
    number.replace(QLatin1Char(','), separator).replace(QLatin1Char('.'), separator);
    const std::optional<double> value = shell::ParseFixed(number);
    return {value.has_value(), value};
}

QString NumberFieldText(const std::optional<double>& value)
{
    if (!value || !std::isfinite(*value))
        return {};
    QString text = shell::FormatFixed(*value, FieldDecimals);
    const QChar separator = shell::DecimalSeparator();
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(1);
    }
    return text;
}

} // namespace window
