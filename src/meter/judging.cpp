/*
 * Copies the flat table into the judgements' grid cell by cell through ResistanceValue. The
 * static_assert keeps both shapes equal, so the loops fill every cell.
 */
#include "judging.h"

namespace meter {

testobject::TResistanceGrid ResistanceGrid(const TResistanceTable& table)
{
    static_assert(testobject::ResistanceRows == RowCount && testobject::ResistanceColumns == ColumnCount);
    testobject::TResistanceGrid grid;
    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < ColumnCount; ++column)
            grid[std::size_t(row)][std::size_t(column)] =
                testobject::ResistanceValue(table[std::size_t(EntryIndex(row, column))]);
    return grid;
}

} // namespace meter
