#pragma once

#include "shell/regularfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// The file plumbing both programs share: the guarded reads and writes of the shell, the data-file
// reader and the export writer. Each program gives only its layout and its lines.
namespace files {

using shell::ReadRegularFile;
using shell::TWriteOutcome;
using shell::TWriteResult;
using shell::WriteFileAtomically;

// Hands the bytes of a data file of at most `size` bytes to `take`, which checks them and takes
// them over. Shows "Ошибка при чтении файла" and returns false when the file cannot be read or
// `take` refuses it; `take` must then leave the program's data as they were.
bool LoadDataFile(const QString& fileName, std::size_t size,
                  const std::function<bool(std::span<const std::uint8_t> bytes)>& take);

// An export's bytes: a UTF-8 byte-order mark, then every line followed by CR LF.
QByteArray ReportBytes(const QStringList& lines);

// Writes an export, replacing any file of that name once the new one is complete; shows
// "Ошибка при записи файла" when that fails.
bool SaveReport(const QStringList& lines, const QString& fileName);

} // namespace files
