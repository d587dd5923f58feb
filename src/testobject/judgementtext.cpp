/*
 * Supplies the shared helpers behind every judged item: number texts for notes and tolerances,
 * compact tap lists, the blank item, the three-pair mean, the winding temperature factor and the
 * verdict of one item. Judge fills an item's tolerance text, deviation and verdict. Its notes
 * never overwrite an existing one, so the first reason an item was given stays.
 */
#include "testobject/judgementtext.h"

#include <algorithm>
#include <cmath>

namespace testobject::detail {

QString Number(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // Zeros are stripped only after a decimal point, so "1200" keeps its own; 0.500 becomes "0.5"
    // and 2.000 becomes "2".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative value that rounds to zero, e.g. -0.0001 at three decimals, leaves "-0"
    // after stripping and is shown as "0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString Significant(double value)
{
    const double magnitude = std::fabs(value);
    // Above 1 the decimals are four minus the integer digits: 412.7 has three, so one decimal is
    // shown.
    const int digitsBeforePoint = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
    int decimals = 4 - digitsBeforePoint;
    // Below 1 the leading zeros add decimals: 0.1234 has a log10 floor of -1, giving 4 decimals.
    // Zero takes the ≥1 branch's 4 decimals.
    if (magnitude > 0 && magnitude < 1)
        decimals = 3 - int(std::floor(std::log10(magnitude)));
    // The clamp keeps 12345 at no decimals instead of a negative count.
    return QString::number(value, 'f', std::clamp(decimals, 0, 9));
}

QString TapList(const std::vector<int>& taps)
{
    QStringList parts;
    for (std::size_t i = 0; i < taps.size();) {
        std::size_t j = i;
        // j runs to the end of a run of consecutive taps, so {1, 3, 5, 6, 7} gives "1, 3, 5–7".
        while (j + 1 < taps.size() && taps[j + 1] == taps[j] + 1)
            ++j;
        parts << (j == i ? QString::number(taps[i]) : QStringLiteral("%1–%2").arg(taps[i]).arg(taps[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

TJudgement Item(const QString& item, const QString& quantity, std::optional<double> measured,
                std::optional<double> declared)
{
    TJudgement judgement;
    judgement.Item = item;
    judgement.Quantity = quantity;
    judgement.Measured = measured;
    judgement.Declared = declared;
    return judgement;
}

std::optional<double> Mean(const TOptionalTriple& values)
{
    double sum = 0;
    for (const auto& v : values) {
        // One missing pair empties the whole mean rather than averaging the other two.
        if (!v)
            return std::nullopt;
        sum += *v;
    }
    return sum / 3;
}

std::optional<double> TemperatureFactor(TMaterial material, double temperature, double reference)
{
    const double c = material == TMaterial::Copper ? 235 : 225;
    // The negated comparisons also reject a NaN temperature. Copper measured at 20 °C against 75
    // °C gives 310 / 255 ≈ 1.216.
    if (!(c + temperature > 0) || !(c + reference > 0))
        return std::nullopt;
    return (c + reference) / (c + temperature);
}

QString ToleranceText(double tolerancePercent, TLimit limit)
{
    return (limit == TLimit::Both ? QStringLiteral("±") : QStringLiteral("+")) + Number(tolerancePercent) +
           QStringLiteral(" %");
}

void Judge(TJudgement& item, double tolerancePercent, TLimit limit)
{
    item.Tolerance = ToleranceText(tolerancePercent, limit);
    const auto because = [&](const QString& why) {
        if (item.Note.isEmpty())
            item.Note = why;
    };
    if (!item.Measured)
        return because(QStringLiteral("нет измерения"));
    if (!item.Declared)
        return because(QStringLiteral("нет значения на табличке"));
    // The declared value must be positive for the percentage. A NaN declared value fails the
    // negated test too.
    if (!(*item.Declared > 0) || !std::isfinite(*item.Measured))
        return because(QStringLiteral("значение на табличке не годится для сравнения"));
    const double deviation = (*item.Measured - *item.Declared) / *item.Declared * 100;
    item.Deviation = deviation;
    // Above keeps the sign, so any shortfall passes: declared 1000 W with 15 % allows 1150 W,
    // while 800 W (-20 %) passes and 1160 W (16 %) fails.
    const double judged = limit == TLimit::Both ? std::fabs(deviation) : deviation;
    item.Verdict = judged <= tolerancePercent + Slack ? TVerdict::Pass : TVerdict::Fail;
}

} // namespace testobject::detail
