#include "protocol/numbertext.h"

#include "shell/numberformat.h"

#include <algorithm>
#include <cmath>

namespace protocol {

namespace {
constexpr int PlateDecimals = 4;
} // namespace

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
