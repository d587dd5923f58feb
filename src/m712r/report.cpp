#include "report.h"

#include "files/fileio.h"
#include "files/filetexts.h"
#include "shell/dialogs.h"
#include "shell/numberformat.h"

#include <cstdint>
#include <span>

namespace m712r {

QChar FieldSeparator(QChar systemDecimalSeparator)
{
    return systemDecimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
}

QStringList ReportLines(const TResistanceTable& table)
{
    const shell::ScopedSystemSeparator exporting;
    const QChar separator = FieldSeparator(shell::SystemDecimalSeparator());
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

QByteArray ReportBytes(const QStringList& lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines)
        bytes.append(line.toUtf8()).append("\r\n");
    return bytes;
}

bool SaveReport(const TResistanceTable& table, const QString& fileName)
{
    const QByteArray bytes = ReportBytes(ReportLines(table));
    const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    if (files::WriteFileAtomically(fileName, data).Outcome == files::TWriteOutcome::Written)
        return true;
    shell::ShowError(files::FileText::WriteError.toString());
    return false;
}

} // namespace m712r
