#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// The process-wide number format. Every number the programs show, type or export goes through
// here, so nothing depends on the C locale of the machine.
namespace shell {

// The separator in force: "." in the windows, the system's own during an export.
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

// The operating system's separator as it was before start-up forced ".".
QChar SystemDecimalSeparator();
void SetSystemDecimalSeparator(QChar separator);

// Puts the system's separator in force for one export and restores the previous one after.
class ScopedSystemSeparator
{
public:
    ScopedSystemSeparator();
    ~ScopedSystemSeparator();
    ScopedSystemSeparator(const ScopedSystemSeparator&) = delete;
    ScopedSystemSeparator& operator=(const ScopedSystemSeparator&) = delete;

private:
    QChar FRemembered;
};

// Fixed-point text with `decimals` decimals (0 to MaxDecimals) and the separator in force, no
// digit grouping. The value is first rounded to 12 significant digits, which hides the binary
// noise of values such as 1.005, then to the decimals; both roundings go half away from zero,
// so 100.125 gives "100.13". A value that rounds to zero has no minus sign. NaN and the
// infinities give an empty text: they are never a reading and an empty text means "no value".
constexpr int MaxDecimals = 30;
QString FormatFixed(double value, int decimals);

// As FormatFixed with at most `decimals` decimals, without trailing zeros: a number as it was
// typed ("11.25", "630").
QString FormatTrimmed(double value, int decimals);

// The number in `text` written with the separator in force: an optional sign, digits with at
// most one separator, an optional exponent ("1e3"). Anything else (blanks, the other separator,
// digit grouping, "inf", "nan", a value beyond the range of a double) gives no value.
std::optional<double> ParseFixed(QStringView text);

} // namespace shell
