// The resistance meter's grid compared cell by cell, each test at the reference temperature with its
// own winding temperature.
#include "comparison/comparison.h"

#include "comparison/change.h"
#include "testobject/resolution.h"

namespace comparison {

using namespace detail;
using testobject::MeterResolution;
using testobject::TResistanceGrid;

namespace {

// Names in the grid's column order, one for each of the ResistanceColumns columns.
const char* const ColumnNames[testobject::ResistanceColumns] = {"AB", "BC", "CA", "AN", "BN", "CN"};

// Row 0 is the low-voltage winding and row n the high-voltage winding at tap n, so row 3 gives "ВН
// отв. 3".
QString RowName(int row)
{
    return row == 0 ? QStringLiteral("НН") : QStringLiteral("ВН отв. %1").arg(row);
}

struct TCell
{
    int Row;
    int Column;
};

std::optional<double> Value(const TResistanceGrid& grid, TCell cell)
{
    return grid[std::size_t(cell.Row)][std::size_t(cell.Column)];
}

TComparedItem CompareCell(const TMeterTest& earlier, const TMeterTest& today, TCell cell, const TLimitRule& rule)
{
    const auto e = Value(earlier.Grid, cell);
    const auto t = Value(today.Grid, cell);
    // A low-voltage winding's few milliohms in mΩ, so that a change of a few percent shows.
    const bool small = (!e || *e < 1) && (!t || *t < 1);
    const double scale = small ? 1000 : 1;
    TComparedItem item = Item(RowName(cell.Row) + QStringLiteral(", ") + QLatin1String(ColumnNames[cell.Column]),
                              small ? QStringLiteral("R, мОм") : QStringLiteral("R, Ом"), rule);
    const auto ce = testobject::ResistanceCorrection(earlier.Nameplate, cell.Row);
    const auto ct = testobject::ResistanceCorrection(today.Nameplate, cell.Row);
    // Both values are filled in even when the item ends up not compared. A value with no
    // correction factor is shown uncorrected.
    if (e)
        item.Earlier = *e * ce.Factor.value_or(1) * scale;
    if (t)
        item.Today = *t * ct.Factor.value_or(1) * scale;
    // Only the first reason that applies is written: a missing measurement before a missing
    // correction, and the earlier test before today's.
    if (!e)
        NotCompared(item, QStringLiteral("нет измерения ") + OfTest(earlier.Date, false));
    else if (!t)
        NotCompared(item, QStringLiteral("нет измерения ") + OfTest(today.Date, true));
    else if (!ce.Factor)
        NotCompared(item, QStringLiteral("%1 не приведено к температуре приведения: %2").arg(OfTest(earlier.Date, false), ce.Missing));
    else if (!ct.Factor)
        NotCompared(item, QStringLiteral("%1 не приведено к температуре приведения: %2").arg(OfTest(today.Date, true), ct.Missing));
    else {
        // The note says how today's value was corrected.
        item.Note = ct.Note;
        // The allowance is each raw reading's meter resolution as a percent of that reading, with
        // the two percents added.
        JudgeChange(item, rule,
                    RelativePercent(MeterResolution(*e), *e) + RelativePercent(MeterResolution(*t), *t));
    }
    return item;
}

} // namespace

TComparison CompareResistances(const TMeterTest& earlier, const TMeterTest& today)
{
    // The limit is today's plate's resistance percent, passed together with the default limits'
    // value.
    const TLimitRule rule{today.Nameplate.Comparison.ResistancePercent, TLimit::Both,
                          testobject::TComparisonLimits{}.ResistancePercent};
    TComparedTest test{QStringLiteral("Сопротивление обмоток"), {}};
    // Cells empty in both tests are left out. When no cell is left, the comparison holds no test
    // at all.
    for (int row = 0; row < testobject::ResistanceRows; ++row)
        for (int column = 0; column < testobject::ResistanceColumns; ++column)
            if (Value(earlier.Grid, {row, column}) || Value(today.Grid, {row, column}))
                test.Items.push_back(CompareCell(earlier, today, {row, column}, rule));
    TComparison comparison{earlier.Date, today.Date, {}};
    if (!test.Items.empty())
        comparison.Tests.push_back(std::move(test));
    return comparison;
}

} // namespace comparison
