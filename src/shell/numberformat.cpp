#include "numberformat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <string>

namespace shell {
namespace {
// Only the UI thread formats numbers; atomics keep a stray reader from another thread defined.
std::atomic<char16_t> CurrentSeparator{u'.'};
std::atomic<char16_t> SystemSeparator{u'.'};

constexpr int SignificantDigits = 12;

// |value| as SignificantDigits decimal digits d0 d1 ... and the power of ten of d0.
struct TDecimal
{
    std::array<char, SignificantDigits> Digits{};
    int Exponent = 0;
};

// Reads the first `count` digits and the exponent of "d.ddd...e+XX" as written by std::to_chars
// in scientific notation with at least `count` digits.
int ReadScientific(const char* text, const char* end, char* digits, int count)
{
    digits[0] = text[0];
    std::copy_n(text + 2, count - 1, digits + 1);
    const char* e = end;
    while (*--e != 'e') {
    }
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    return exponent;
}

// The number of digits after the first that write `magnitude` exactly: m * 2^k with m odd
// has at most (decimal exponent + 1 - k) significant digits when k < 0.
int ExactPrecision(double magnitude, int decimalExponent)
{
    int binaryExponent = 0;
    const double fraction = std::frexp(magnitude, &binaryExponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int k = binaryExponent - 53 + std::countr_zero(mantissa);
    return std::clamp(decimalExponent + 1 - std::min(k, 0), SignificantDigits, 780);
}

// Adds one unit in the last of `count` digits; true when it carried out of the first one.
bool Increment(char* digits, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

// Rounds half away from zero to 12 significant digits. The text of 13 correctly rounded digits
// settles every case but a 13th digit of 5, which may come from just below the half: only then
// are the exact digits of the binary value written out.
TDecimal RoundSignificant(double magnitude)
{
    TDecimal result;
    if (magnitude == 0) {
        result.Digits.fill('0');
        return result;
    }
    std::array<char, SignificantDigits + 1> digits{};
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, SignificantDigits);
    result.Exponent = ReadScientific(text, written.ptr, digits.data(), SignificantDigits + 1);
    if (digits[SignificantDigits] == '5') {
        char exact[800];
        written = std::to_chars(exact, exact + sizeof exact, magnitude, std::chars_format::scientific,
                                ExactPrecision(magnitude, result.Exponent));
        result.Exponent = ReadScientific(exact, written.ptr, digits.data(), SignificantDigits + 1);
    }
    std::copy_n(digits.begin(), SignificantDigits, result.Digits.begin());
    if (digits[SignificantDigits] >= '5' && Increment(result.Digits.data(), SignificantDigits)) {
        result.Digits[0] = '1';
        ++result.Exponent;
    }
    return result;
}

} // namespace

QChar DecimalSeparator() { return QChar(CurrentSeparator.load()); }
void SetDecimalSeparator(QChar separator) { CurrentSeparator = separator.unicode(); }
QChar SystemDecimalSeparator() { return QChar(SystemSeparator.load()); }
void SetSystemDecimalSeparator(QChar separator) { SystemSeparator = separator.unicode(); }

ScopedSystemSeparator::ScopedSystemSeparator() : FRemembered(DecimalSeparator())
{
    SetDecimalSeparator(SystemDecimalSeparator());
}

ScopedSystemSeparator::~ScopedSystemSeparator() { SetDecimalSeparator(FRemembered); }

QString FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    decimals = std::clamp(decimals, 0, MaxDecimals);
    const TDecimal rounded = RoundSignificant(std::fabs(value));

    // The value in units of 10^-decimals: `kept` digits, the last one of weight 10^-decimals.
    // A double stays below 10^309, so 309 integer digits, the decimals and a carry fit.
    char units[SignificantDigits + 309 + MaxDecimals + 2];
    const int kept = rounded.Exponent + decimals + 1;
    int length = 0;
    if (kept >= SignificantDigits) {
        length = kept;
        std::copy_n(rounded.Digits.begin(), SignificantDigits, units);
        std::fill(units + SignificantDigits, units + length, '0');
    } else if (kept >= 0) {
        length = kept;
        std::copy_n(rounded.Digits.begin(), kept, units);
        if (rounded.Digits[kept] >= '5' && Increment(units, length)) {
            units[length++] = '0'; // all digits are 0 now: a 1 goes in front
            units[0] = '1';
        }
    }
    const bool zero = std::all_of(units, units + length, [](char c) { return c == '0'; });

    // At least one integer digit: leading zeros up to decimals + 1 digits.
    const int width = std::max(length, decimals + 1);
    const int integers = width - decimals;
    const bool minus = value < 0 && !zero;
    QString text(qsizetype(minus) + width + (decimals > 0), Qt::Uninitialized);
    QChar* out = text.data();
    if (minus)
        *out++ = u'-';
    for (int i = 0; i < width; ++i) {
        if (i == integers)
            *out++ = DecimalSeparator();
        const int from = i - (width - length);
        *out++ = QLatin1Char(from >= 0 ? units[from] : '0');
    }
    return text;
}

QString FormatTrimmed(double value, int decimals)
{
    QString text = FormatFixed(value, decimals);
    const QChar separator = DecimalSeparator();
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(1);
    }
    return text;
}

std::optional<double> ParseFixed(QStringView text)
{
    const char16_t separator = DecimalSeparator().unicode();
    std::string ascii;
    ascii.reserve(std::size_t(text.size()));
    qsizetype i = 0;
    const auto digitsFrom = [&] {
        const qsizetype start = i;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            ascii += char(text[i].unicode());
        return i - start;
    };
    const auto signFrom = [&] {
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
            if (text[i] == u'-')
                ascii += '-';
            ++i;
        }
    };

    signFrom();
    qsizetype mantissa = digitsFrom();
    if (i < text.size() && text[i].unicode() == separator) {
        ++i;
        ascii += '.';
        mantissa += digitsFrom();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        ascii += 'e';
        signFrom();
        if (digitsFrom() == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;

    double value = 0;
    const char* end = ascii.data() + ascii.size();
    const auto [ptr, error] = std::from_chars(ascii.data(), end, value);
    if (error != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace shell
