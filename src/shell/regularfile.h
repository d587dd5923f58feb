#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Reading and replacing the programs' files: data files, exports and the settings file. Only
// regular files are read or replaced: a FIFO would block the window, and a device, a folder or
// a link to one of them must never be overwritten.
namespace shell {

// Opens a regular file, or a link to one, for reading; false for a missing or unreadable file, a
// folder, a device or a FIFO, without waiting on it.
bool OpenRegularFile(QFile& file, const QString& fileName);

// The whole content of a regular file of at most `maxSize` bytes; nothing when the file is
// missing, unreadable, not a regular file or larger. Never waits on a FIFO.
std::optional<QByteArray> ReadRegularFile(const QString& fileName, qint64 maxSize);

// `text` made fit to stand in a file name on Windows and Linux alike: characters either refuses
// (and control characters) become "-", runs of blanks one blank, at most `maxChars` characters,
// no trailing dot or blank. Empty when nothing is left.
QString FileNamePart(const QString& text, qsizetype maxChars = 64);

// A text file's bytes without the UTF-8 byte-order mark that Windows editors (Notepad) put first.
QByteArray WithoutUtf8Bom(QByteArray bytes);

enum class TWriteOutcome {
    Written,
    CannotCreate, // the new file could not be created; Reason says why
    NotRegular,   // the name belongs to a folder, device or FIFO, or is a link to none of ours
    WriteFailed,  // fewer bytes stored than asked (disk full) or the rename failed
};

struct TWriteResult
{
    TWriteOutcome Outcome;
    QString Reason; // the system's text
};

// Writes `data` to a temporary file beside the target, makes sure every byte reached the disk
// and only then renames it over the target, so a failure at any point leaves an existing file as
// it was. A symbolic link to a regular file is kept and its target replaced; a name that exists
// and is not, or does not lead to, a regular file is refused without being touched.
TWriteResult WriteFileAtomically(const QString& fileName, std::span<const std::uint8_t> data);

// True when `bytes` are exactly one data-file image of `size` bytes starting with `signature`
// (case matters).
bool IsFileImage(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature,
                 std::size_t size);

} // namespace shell
