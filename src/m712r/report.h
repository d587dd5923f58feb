#pragma once

#include "meter/resistance.h"

#include "files/fileio.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

// The CSV export of the resistance table: the grid's twelve rows of seven fields.
namespace m712r {

// A semicolon when the system writes decimals with a comma, otherwise a comma.
QChar FieldSeparator(QChar systemDecimalSeparator);

// The twelve lines: the column titles after an empty first field, then a line per winding row
// with its title and six resistances formatted with the system's decimal separator.
QStringList ReportLines(const meter::TResistanceTable& table);

// The file's bytes: a UTF-8 byte-order mark, then every line followed by CR LF.
using files::ReportBytes;

// Writes the export, replacing any file of that name once the new one is complete; shows
// "Ошибка при записи файла" when that fails.
bool SaveReport(const meter::TResistanceTable& table, const QString& fileName);

} // namespace m712r
