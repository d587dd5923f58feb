/*
 * Turns the meter's state codes, mode flags and measured numbers into display texts. Numbers go
 * through shell::FormatFixed, so the decimal separator follows the shell's setting. An empty
 * number stays empty through WithUnit.
 */
#include "metertexts.h"

#include "link/meter.h"
#include "shell/numberformat.h"
#include "testobject/resolution.h"

#include <array>
#include <cmath>

namespace meter {

namespace {

QString WithUnit(const QString& number, const char* unit)
{
    // With no number there is no unit, so an absent reading shows nothing rather than a bare " V".
    return number.isEmpty() ? number : number + QLatin1String(unit);
}

} // namespace

QString StateName(int state)
{
    static const std::array<QString, 6> names{
        QString(),
        QStringLiteral("подготовка"),
        QStringLiteral("установка тока"),
        QStringLiteral("измерение"),
        QStringLiteral("остановка"),
        QString(),
    };
    // Codes 0 and 5, and any code outside 0 to 5, give an empty name.
    return state >= 0 && state < int(names.size()) ? names[std::size_t(state)] : QString();
}

QString ModeName(std::uint8_t flags)
{
    if (flags & iolink::MeterMode1Flag)
        return QStringLiteral("режим 1");
    if (flags & iolink::MeterMode2Flag)
        return QStringLiteral("режим 2");
    return {};
}

QString OverloadText()
{
    return QStringLiteral("перегрузка");
}

QString FormatResistance(double x)
{
    // NoValue (-1) falls below -0.001 and gives an empty text; a tiny negative such as -0.0005
    // passes and is shown as 0.
    if (std::isnan(x) || x < -0.001)
        return {};
    if (x <= 0)
        x = 0;
    // 1999.4 is still formatted; 1999.01 already shows ">2k".
    if (x > 1999)
        return QStringLiteral(">2k");
    return shell::FormatFixed(x, testobject::MeterDecimals(x));
}

QString FormatVoltage(double x)
{
    if (std::isnan(x))
        return {};
    if (x <= 0)
        x = 0;
    // For example, 0.5 gives "0.5000", 9.99 gives "9.990" and 10 gives "10.00".
    const int decimals = x < 1 ? 4 : x >= 10 ? 2 : 3;
    return shell::FormatFixed(x, decimals);
}

QString CurrentText(double current)
{
    return WithUnit(shell::FormatFixed(current, 3), " A");
}

QString VoltageText(double voltage)
{
    return WithUnit(FormatVoltage(voltage), " V");
}

} // namespace meter
