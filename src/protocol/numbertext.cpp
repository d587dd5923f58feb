/*
 * Formats a plate value with at most four decimals through shell::FormatTrimmed, and gives "—"
 * when there is no value or the text comes back empty.
 */
#include "protocol/numbertext.h"

#include "shell/numberformat.h"

namespace protocol {

namespace {
constexpr int PlateDecimals = 4;
} // namespace

QString PlateNumber(const std::optional<double>& value)
{
    const QString text = value ? shell::FormatTrimmed(*value, PlateDecimals) : QString();
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace protocol
