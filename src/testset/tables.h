#pragma once

#include "records.h"

#include <QString>
#include <QStringList>

#include <array>

// The result texts of the grids and the export. An empty text means no value.
namespace testset {

// Three columns (phase A / pair AB, B / BC, C / CA); text i of column c is shown in grid
// column c + 1, row i + 1.
using TTextTable = std::array<QStringList, 3>;

// Texts per column: the grids' row counts less the header row.
inline constexpr int LowVoltageRows = 5;   // Кф, U, I (mA), P, Pобщ.
inline constexpr int ThreePhaseRows = 6;   // Кф, Uфаз, Uлин, I, P, Pобщ.
inline constexpr int RatioRows = 7;        // Кф, Uнн. фаз, Uнн. лин, Uвн. фаз, Uвн. лин, Кт, Группа

TTextTable MakeTextTable(int rows);

// A measured value with 3 to 0 decimals as its magnitude grows (bands at 100, 1000, 10000,
// chosen before rounding). NaN and infinities give an empty text.
QString FormatValue(double value);

// Form factors always have 4 decimals.
QString FormatFormFactor(double value);

// The vector group's clock number 0 to 11 of a phase angle in degrees.
int ClockNumber(unsigned angle);

void FillLowVoltageTable(const TLowVoltageResult& record, TTextTable& table);
void FillThreePhaseTable(const TThreePhaseResult& record, TTextTable& table);
void FillRatioTable(const TRatioResult& record, TTextTable& table);

// Hands every text to setCell(column, row, text) in grid coordinates; the caller brackets it
// with the grid's update calls so the grid repaints once.
template <class SetCell>
void ShowTable(const TTextTable& table, SetCell&& setCell)
{
    for (int c = 0; c < int(table.size()); ++c) {
        const QStringList& column = table[std::size_t(c)];
        for (int i = 0; i < column.size(); ++i)
            setCell(c + 1, i + 1, column.at(i));
    }
}

} // namespace testset
