#pragma once

#include <QString>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

// The table of measured winding resistances. Its bytes are the body of the data file, so the
// layout is fixed: 66 little-endian 32-bit floats, row by row.
namespace meter {

static_assert(std::endian::native == std::endian::little,
              "the table is the byte image of a little-endian file");
static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);

inline constexpr int RowCount = 11;   // 0 the low-voltage winding, 1 to 10 the high-voltage taps
inline constexpr int ColumnCount = 6; // AB, BC, CA, AN, BN, CN: also the meter's MeasureChannel
inline constexpr int EntryCount = RowCount * ColumnCount;
inline constexpr float NoValue = -1.0f;

using TResistanceTable = std::array<float, EntryCount>;
static_assert(sizeof(TResistanceTable) == 264);

inline constexpr std::size_t TableBytesSize = sizeof(TResistanceTable);

bool IsEntry(int row, int column);
// Where entry (row, column) sits in the table; its byte offset is 4 times that.
inline constexpr int EntryIndex(int row, int column)
{
    return row * ColumnCount + column;
}

// Grid titles: "НН", "ВН отв. 1" to "ВН отв. 10"; "AB" to "CN". Empty outside the table.
QString RowTitle(int row);
QString ColumnTitle(int column);

// The table, bit for bit (a NaN from a damaged file stays what it was).
std::array<std::uint8_t, TableBytesSize> TableBytes(const TResistanceTable& table);
void LoadTableBytes(TResistanceTable& table, std::span<const std::uint8_t, TableBytesSize> bytes);

// The resistances of the program run and their undo copy, created at start-up.
struct TResistanceData
{
    TResistanceTable ResistanceTable = EmptyTable();
    TResistanceTable ResistanceSaved = EmptyTable(); // taken at the start of a run

    // NoValue outside the table; setting outside it changes nothing.
    float Entry(int row, int column) const;
    void SetEntry(int row, int column, float value);

    void SaveResistanceTable();    // ResistanceTable -> ResistanceSaved
    void RestoreResistanceTable(); // ResistanceSaved -> ResistanceTable
    void ClearResistanceTable();   // every entry NoValue; the saved copy stays

    static TResistanceTable EmptyTable();
};

// The text of entry (row, column), as the grid and the export show it.
QString ResistanceText(const TResistanceTable& table, int row, int column);

// Hands the text of one entry, or of all 66, to setCell(gridColumn, gridRow, text): grid row 0 and
// grid column 0 hold the titles. The caller brackets a whole table with the grid's update calls.
template <class SetCell>
void ShowResistanceCell(const TResistanceTable& table, int row, int column, SetCell&& setCell)
{
    if (IsEntry(row, column))
        setCell(column + 1, row + 1, ResistanceText(table, row, column));
}

template <class SetCell> void ShowResistanceTable(const TResistanceTable& table, SetCell&& setCell)
{
    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < ColumnCount; ++column)
            setCell(column + 1, row + 1, ResistanceText(table, row, column));
}

} // namespace meter
