#include "fieldtext.h"

#include "shell/numberformat.h"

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
    return value ? shell::FormatTrimmed(*value, FieldDecimals) : QString();
}

} // namespace window
