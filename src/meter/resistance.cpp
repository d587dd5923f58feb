/*
 * Gives the table's titles, its byte copies and the TResistanceData operations. Every access by
 * row and column passes IsEntry first: out-of-range pairs read NoValue, set nothing and give empty
 * text. The byte copies rely on the header's static_asserts that the table is 264 bytes of
 * little-endian IEEE floats.
 */
#include "resistance.h"

#include "metertexts.h"

namespace meter {

bool IsEntry(int row, int column)
{
    return row >= 0 && row < RowCount && column >= 0 && column < ColumnCount;
}

QString RowTitle(int row)
{
    if (row == 0)
        return QStringLiteral("НН");
    // For example, row 3 gives "ВН отв. 3"; rows 11 and above, and negative rows, give empty text.
    if (row > 0 && row < RowCount)
        return QStringLiteral("ВН отв. ") + QString::number(row);
    return {};
}

QString ColumnTitle(int column)
{
    static const std::array<const char*, ColumnCount> titles{"AB", "BC", "CA", "AN", "BN", "CN"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(titles[std::size_t(column)]) : QString();
}

std::array<std::uint8_t, TableBytesSize> TableBytes(const TResistanceTable& table)
{
    std::array<std::uint8_t, TableBytesSize> bytes;
    // A memcpy keeps every bit as it is, NaN included, which a per-value conversion might not.
    std::memcpy(bytes.data(), table.data(), TableBytesSize);
    return bytes;
}

void LoadTableBytes(TResistanceTable& table, std::span<const std::uint8_t, TableBytesSize> bytes)
{
    std::memcpy(table.data(), bytes.data(), TableBytesSize);
}

TResistanceTable TResistanceData::EmptyTable()
{
    TResistanceTable table;
    // A fresh or cleared table holds -1 in all 66 cells, which shows as empty text.
    table.fill(NoValue);
    return table;
}

float TResistanceData::Entry(int row, int column) const
{
    return IsEntry(row, column) ? ResistanceTable[std::size_t(EntryIndex(row, column))] : NoValue;
}

void TResistanceData::SetEntry(int row, int column, float value)
{
    if (IsEntry(row, column))
        ResistanceTable[std::size_t(EntryIndex(row, column))] = value;
}

void TResistanceData::SaveResistanceTable()
{
    // A whole-table snapshot; RestoreResistanceTable copies it back over everything measured
    // since.
    std::memcpy(ResistanceSaved.data(), ResistanceTable.data(), TableBytesSize);
}

void TResistanceData::RestoreResistanceTable()
{
    std::memcpy(ResistanceTable.data(), ResistanceSaved.data(), TableBytesSize);
}

void TResistanceData::ClearResistanceTable()
{
    ResistanceTable.fill(NoValue);
}

QString ResistanceText(const TResistanceTable& table, int row, int column)
{
    // NoValue and NaN format as empty text, so a cell without a value looks blank.
    return IsEntry(row, column) ? FormatResistance(table[std::size_t(EntryIndex(row, column))]) : QString();
}

} // namespace meter
