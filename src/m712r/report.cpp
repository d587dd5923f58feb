/*
 * Builds the CSV lines for the resistance table and passes them to files::SaveReport to be
 * written. Fields are separated by a character chosen so it cannot clash with the decimal
 * separator in the formatted numbers.
 */
#include "report.h"

#include "files/fileio.h"
#include "shell/numberformat.h"

namespace m712r {

using namespace meter;

QChar FieldSeparator(QChar systemDecimalSeparator)
{
    // For example, with a comma as the decimal separator a line reads "НН;1,250;…"; with a point
    // it reads "НН,1.250,…".
    return systemDecimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
}

QStringList ReportLines(const TResistanceTable& table)
{
    // The guard lives until the lines are built, so the separator read next and every number
    // formatted below are taken under it.
    const shell::ScopedSystemSeparator exporting;
    const QChar separator = FieldSeparator(shell::SystemDecimalSeparator());
    // The empty first field sits above the column of row titles.
    QStringList titles{QString()};
    for (int column = 0; column < ColumnCount; ++column)
        titles << ColumnTitle(column);
    QStringList lines{titles.join(separator)};
    for (int row = 0; row < RowCount; ++row) {
        QStringList fields{RowTitle(row)};
        for (int column = 0; column < ColumnCount; ++column)
            fields << ResistanceText(table, row, column);
        lines << fields.join(separator);
    }
    return lines;
}

bool SaveReport(const TResistanceTable& table, const QString& fileName)
{
    return files::SaveReport(ReportLines(table), fileName);
}

} // namespace m712r
