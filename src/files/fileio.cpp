/*
 * Reads a whole data file into a callback and writes exports through the shell's atomic writer,
 * showing one fixed message for each kind of failure.
 */
#include "fileio.h"

#include "filetexts.h"
#include "shell/dialogs.h"


namespace files {

namespace {

// A view over the array's bytes without a copy; it is valid only while that array lives.
std::span<const std::uint8_t> ByteSpan(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

} // namespace

bool LoadDataFile(const QString& fileName, std::size_t size,
                  const std::function<bool(std::span<const std::uint8_t> bytes)>& take)
{
    const std::optional<QByteArray> content = ReadRegularFile(fileName, qint64(size));
    if (content && take(ByteSpan(*content)))
        return true;
    shell::ShowError(FileText::ReadError.toString());
    return false;
}

QByteArray ReportBytes(const QStringList& lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines)
        bytes.append(line.toUtf8()).append("\r\n");
    return bytes;
}

bool SaveReport(const QStringList& lines, const QString& fileName)
{
    // The temporary array lives to the end of this statement, so the span stays valid through the
    // write.
    if (WriteFileAtomically(fileName, ByteSpan(ReportBytes(lines))).Outcome == TWriteOutcome::Written)
        return true;
    shell::ShowError(FileText::WriteError.toString());
    return false;
}

} // namespace files
