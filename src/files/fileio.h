#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

// Reading and replacing the programs' files. Only regular files are read or replaced: a FIFO
// would block the window and a device or folder must never be overwritten.
namespace files {

// The whole content of a regular file of at most `maxSize` bytes; nothing when the file is
// missing, unreadable, not a regular file or larger.
std::optional<QByteArray> ReadRegularFile(const QString& fileName, qint64 maxSize);

enum class TWriteOutcome {
    Written,
    CannotCreate, // the new file could not be created; Reason says why
    NotRegular,   // the name belongs to a folder, device or FIFO
    WriteFailed,  // fewer bytes stored than asked (disk full) or the rename failed
};

struct TWriteResult
{
    TWriteOutcome Outcome;
    QString Reason; // the system's text
};

// Writes `data` to a temporary file beside `fileName` and renames it over the target, so a
// failure at any point leaves an existing file as it was.
TWriteResult WriteFileAtomically(const QString& fileName, std::span<const std::uint8_t> data);

} // namespace files
