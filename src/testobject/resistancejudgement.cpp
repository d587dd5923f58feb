// The resistance meter's grid judged: each row's phase balance, and the high-voltage taps' trend.
#include "testobject/judgement.h"

#include "testobject/judgementtext.h"

#include <algorithm>
#include <ranges>
#include <cmath>

namespace testobject {

using detail::Number;
using detail::Significant;

namespace {

// The first three are line-to-line pairs and the last three are phases to neutral, matching the
// first values 0 and 3 that AddImbalance takes.
const char* const ColumnNames[ResistanceColumns] = {"AB", "BC", "CA", "AN", "BN", "CN"};

// Row 0 is the low-voltage winding; rows from 1 are the high-voltage taps by number.
QString RowName(int row)
{
    return row == 0 ? QStringLiteral("НН") : QStringLiteral("ВН отв. %1").arg(row);
}

std::optional<double> Corrected(std::optional<double> value, const TTemperatureCorrection& c)
{
    // With no factor the value stays uncorrected, and the correction's note says so.
    return value ? std::optional(*value * c.Factor.value_or(1)) : std::nullopt;
}

// Resistances below 1 Ω (a low-voltage winding's few milliohms) in mΩ, so that their digits show
// a few percent of imbalance; larger ones in Ω.
struct TUnit
{
    double Scale;
    QString Name;
};

TUnit UnitFor(const std::vector<double>& ohms)
{
    // Milliohms only when every value is below 1; one value at 1 Ω or more keeps the whole set in
    // ohms, and an empty set gives ohms. Example: 0.0042 and 0.0043 Ω show as 4.2 and 4.3 mΩ.
    const bool small = !ohms.empty() && std::ranges::all_of(ohms, [](double r) { return r < 1; });
    return small ? TUnit{1000, QStringLiteral("мОм")} : TUnit{1, QStringLiteral("Ом")};
}

// Three pairs (first 0) or three phases (first 3) of one row: (max - min) / mean.
void AddImbalance(TJudgedTest& test, const TNameplate& plate, const TResistanceGrid& grid, int row, int first)
{
    // Row 0 takes the low-voltage material and every other row the high-voltage one.
    const auto correction = ResistanceCorrection(plate, row);
    std::vector<double> values;
    std::array<std::optional<double>, 3> row3;
    for (int column = first; column < first + 3; ++column) {
        row3[std::size_t(column - first)] = Corrected(grid[std::size_t(row)][std::size_t(column)], correction);
        if (const auto& r = row3[std::size_t(column - first)])
            values.push_back(*r);
    }
    // A row with none of the three measured adds no item at all.
    if (values.empty())
        return;
    const TUnit unit = UnitFor(values);
    for (double& r : values)
        r *= unit.Scale;
    QStringList texts;
    // All three columns are listed, with a dash for an unmeasured one, so the note always shows
    // the full set.
    for (int i = 0; i < 3; ++i) {
        const auto& r = row3[std::size_t(i)];
        texts << QLatin1String(ColumnNames[first + i]) + QLatin1Char(' ') +
                     (r ? Significant(*r * unit.Scale) : QStringLiteral("—"));
    }
    TJudgement item = detail::Item(RowName(row) + QStringLiteral(", ") + QLatin1String(ColumnNames[first]) +
                                       QLatin1Char('/') + QLatin1String(ColumnNames[first + 1]) + QLatin1Char('/') +
                                       QLatin1String(ColumnNames[first + 2]),
                                   QStringLiteral("Rср, ") + unit.Name);
    const double tolerance = plate.Judgement.ImbalanceTolerancePercent;
    item.Tolerance = QStringLiteral("≤") + Number(tolerance) + QStringLiteral(" %");
    // No figure of the standard: the limit usual in the field, unless the plate sets its own.
    item.Basis = tolerance == TJudgementSettings{}.ImbalanceTolerancePercent ? QStringLiteral("практика эксплуатации, не ГОСТ 30830")
                                                                              : OwnTolerance;
    item.Note = correction.Note + QStringLiteral(", ") + unit.Name + QStringLiteral(": ") + texts.join(QStringLiteral("; "));
    // With one or two values the item has no measured value and no verdict, only the note.
    if (values.size() == 3) {
        const double mean = (values[0] + values[1] + values[2]) / 3;
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        item.Measured = mean;
        // Example: 4.2, 4.3 and 4.4 mΩ give a mean of 4.3 and (4.4 - 4.2) / 4.3 * 100 ≈ 4.65 %;
        // Slack adds a small allowance before comparing it with the tolerance.
        item.Deviation = (*high - *low) / mean * 100; // the imbalance, judged against its limit
        item.Verdict = *item.Deviation <= tolerance + detail::Slack ? TVerdict::Pass : TVerdict::Fail;
        item.Note = QStringLiteral("небаланс (max − min)/среднее; ") + item.Note;
    } else {
        item.Note = QStringLiteral("измерены не все три; ") + item.Note;
    }
    test.Items.push_back(item);
}

// Takes the values by copy because nth_element reorders them; the caller must pass a non-empty
// vector.
double Median(std::vector<double> values)
{
    const std::size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(half), values.end());
    const double upper = values[half];
    if (values.size() % 2)
        return upper;
    // For an even count, the lower middle is the largest element before half, since nth_element
    // leaves none greater there. Example: {4, 1, 3, 2} gives half 2, upper 3, lower 2, median 2.5.
    return (upper + *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(half))) / 2;
}

struct TTapValue
{
    int Tap;
    double Ohms;
};

// The straight line through the taps that one or two odd taps cannot pull: the median of the slopes
// between every two taps, and the median of the intercepts (Theil-Sen).
std::pair<double, double> RobustLine(const std::vector<TTapValue>& points)
{
    std::vector<double> slopes;
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j)
            slopes.push_back((points[j].Ohms - points[i].Ohms) / (points[j].Tap - points[i].Tap));
    const double slope = Median(slopes);
    std::vector<double> intercepts;
    for (const TTapValue& p : points)
        intercepts.push_back(p.Ohms - slope * p.Tap);
    return {slope, Median(intercepts)};
}

using TTapItems = std::array<std::optional<TJudgement>, ResistanceRows>; // by tap

TTapItems TrendItems(const TNameplate& plate, const TResistanceGrid& grid, int column)
{
    // Only row 0 is treated differently by ResistanceCorrection, so row 1 stands for every tap.
    const auto correction = ResistanceCorrection(plate, 1);
    std::vector<TTapValue> points;
    // Walks up to MaxTapCount rather than the plate's count, so measured taps beyond it are still
    // judged; this relies on the grid having a row for each of those taps.
    for (int tap = 1; tap <= MaxTapCount; ++tap)
        if (const auto r = Corrected(grid[std::size_t(tap)][std::size_t(column)], correction))
            points.push_back({tap, *r});
    std::vector<double> ohms;
    for (const TTapValue& p : points)
        ohms.push_back(p.Ohms);
    const TUnit unit = UnitFor(ohms);
    const bool enough = points.size() >= 3;
    // RobustLine is called only with three or more points, so the medians never see an empty
    // vector.
    const auto [slope, intercept] = enough ? RobustLine(points) : std::pair{0.0, 0.0};
    TTapItems items;
    for (const TTapValue& p : points) {
        TJudgement item = detail::Item(QStringLiteral("Отв. %1, %2").arg(p.Tap).arg(QLatin1String(ColumnNames[column])),
                                       QStringLiteral("R, ") + unit.Name, p.Ohms * unit.Scale);
        item.Note = correction.Note;
        if (enough) // what the other taps say this one should be
            item.Declared = (intercept + slope * p.Tap) * unit.Scale;
        else
            item.Note = QStringLiteral("для оценки по отводам нужны не менее трёх отводов; ") + item.Note;
        detail::Judge(item, TrendTolerancePercent, detail::TLimit::Both);
        // Indexed by tap so that JudgeResistances can put the columns' items together tap by tap.
        items[std::size_t(p.Tap)] = item;
    }
    return items;
}

bool RowMeasured(const TResistanceGrid& grid, int row)
{
    return std::ranges::any_of(grid[std::size_t(row)], [](const std::optional<double>& r) { return r.has_value(); });
}

// The low-voltage winding and every tap of the plate belong to the test; none measured is the
// whole test not made.
QStringList RowsNotMeasured(const TNameplate& plate, const TResistanceGrid& grid)
{
    QStringList rows;
    if (!RowMeasured(grid, 0))
        rows << QStringLiteral("НН");
    std::vector<int> taps;
    // With no tap count on the plate no tap is listed as missing, though a wholly unmeasured
    // high-voltage side still is.
    for (int tap = 1; tap <= plate.TapCount.value_or(0); ++tap)
        if (!RowMeasured(grid, tap))
            taps.push_back(tap);
    // A loop, not views::iota: clang 14 cannot take libstdc++ 12's iota_view (the fuzz build).
    bool anyHigh = false;
    for (int row = 1; row < ResistanceRows && !anyHigh; ++row)
        anyHigh = RowMeasured(grid, row);
    if (!anyHigh)
        rows << QStringLiteral("ВН");
    else if (!taps.empty())
        rows << QStringLiteral("ВН на отв. %1").arg(detail::TapList(taps));
    // Two entries with no high-voltage row measured means both windings are missing, so the whole
    // test is reported as not made.
    if (rows.size() == 2 && !anyHigh)
        return {QStringLiteral("сопротивление обмоток")};
    return rows.isEmpty() ? QStringList{} : QStringList{QStringLiteral("сопротивление обмоток ") + rows.join(QStringLiteral(", "))};
}

} // namespace

TTemperatureCorrection ResistanceCorrection(const TNameplate& plate, int row)
{
    const auto& material = row == 0 ? plate.LowMaterial : plate.HighMaterial;
    QString missing;
    // Only the first missing input is named, in this order: reference temperature, winding
    // temperature, material.
    if (!plate.ReferenceTemperature)
        missing = QStringLiteral("нет температуры приведения");
    else if (!plate.WindingTemperature)
        missing = QStringLiteral("нет температуры обмоток");
    else if (!material)
        missing = QStringLiteral("не указан материал обмотки");
    std::optional<double> factor;
    if (missing.isEmpty()) {
        factor = detail::TemperatureFactor(*material, *plate.WindingTemperature, *plate.ReferenceTemperature);
        // TemperatureFactor can still refuse the temperatures it is given, which then counts as a
        // missing correction.
        if (!factor)
            missing = QStringLiteral("неверная температура обмоток");
    }
    // Without a factor the note says the values are at the measuring temperature and gives the
    // reason, and the reason is also kept in the third field.
    if (!missing.isEmpty())
        return {std::nullopt, QStringLiteral("при температуре измерения (%1)").arg(missing), missing};
    return {factor, QStringLiteral("при %1 °C").arg(Number(*plate.ReferenceTemperature, 1)), {}};
}

TJudgementSheet JudgeResistances(const TNameplate& nameplate, const TResistanceGrid& grid)
{
    TJudgedTest balance{QStringLiteral("Сопротивление обмоток"), {}};
    // Items come row by row, pairs before phases within each row.
    for (int row = 0; row < ResistanceRows; ++row) {
        AddImbalance(balance, nameplate, grid, row, 0);
        AddImbalance(balance, nameplate, grid, row, 3);
    }
    balance.Made = !balance.Items.empty();
    // With nothing measured, one placeholder item keeps the test visible with its note.
    if (!balance.Made) {
        TJudgement item = detail::Item(QStringLiteral("Все обмотки"), QStringLiteral("Rср, Ом"));
        item.Note = QStringLiteral("нет измерения");
        balance.Items.push_back(item);
    }
    balance.NotMade = RowsNotMeasured(nameplate, grid);
    TJudgedTest trend{QStringLiteral("Сопротивление ВН по отводам"), {}};
    trend.DeclaredTitle = QStringLiteral("По линии отводов");
    std::array<TTapItems, ResistanceColumns> columns;
    for (int column = 0; column < ResistanceColumns; ++column)
        columns[std::size_t(column)] = TrendItems(nameplate, grid, column);
    // Tap-major order puts all six columns of a tap next to each other.
    for (int tap = 1; tap <= MaxTapCount; ++tap)
        for (const TTapItems& column : columns)
            if (const auto& item = column[std::size_t(tap)])
                trend.Items.push_back(*item);
    // The trend test is left out of the sheet when no high-voltage value was measured.
    if (trend.Items.empty())
        return {balance};
    return {balance, trend};
}

std::optional<double> ResistanceValue(float stored)
{
    // The negated comparison also refuses NaN; zero and negative values count as unmeasured.
    if (!std::isfinite(stored) || !(stored > 0))
        return std::nullopt;
    return double(stored);
}

} // namespace testobject
