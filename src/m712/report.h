#pragma once

#include "testset/results.h"

#include "files/fileio.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The CSV export of all four modes' results.
namespace m712 {

// Rebuilds every text table with the system's decimal separator and puts "." back: the export
// writes the tables as they stand.
void PrepareExport(testset::TResults& results);

// The 46 lines of the export, from the text tables as they stand.
QStringList ReportLines(const testset::TResults& results);

// The file's bytes: a UTF-8 byte-order mark, then every line followed by CR LF.
using files::ReportBytes;

// Writes the export, replacing any file of that name once the new one is complete; shows
// "Ошибка при записи файла" when that fails.
bool SaveReport(const testset::TResults& results, const QString& fileName);

} // namespace m712
