#include "fileheader.h"

#include "shell/regularfile.h"

#include <QFile>
#include <QFileInfo>

namespace archive {

namespace {

constexpr int HeaderSize = 100;
const QByteArray Magic("SQLite format 3\0", 16);

std::uint32_t BigEndian32(const QByteArray& bytes, int offset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | std::uint8_t(bytes[offset + i]);
    return value;
}

std::uint32_t PageSize(const QByteArray& header)
{
    const std::uint32_t size = std::uint8_t(header[16]) << 8 | std::uint8_t(header[17]);
    return size == 1 ? 65536 : size;
}

// The page count in the header is only valid when the version it was written at is the current one.
bool ShorterThanItSays(const QByteArray& header, qint64 fileSize)
{
    const std::uint32_t pageSize = PageSize(header);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || fileSize % pageSize != 0)
        return true;
    if (BigEndian32(header, 92) != BigEndian32(header, 24))
        return false;
    return qint64(BigEndian32(header, 28)) * pageSize > fileSize;
}

} // namespace

TFileHeader ReadFileHeader(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {TFileKind::Missing};
    QFile file;
    if (!info.isFile())
        return {TFileKind::NotAFile};
    if (!shell::OpenRegularFile(file, path))
        return {TFileKind::Unreadable};
    const qint64 size = file.size();
    if (size == 0)
        return {TFileKind::Empty};
    const QByteArray header = file.read(HeaderSize);
    if (file.error() != QFileDevice::NoError)
        return {TFileKind::Unreadable};
    if (!header.startsWith(Magic))
        return {TFileKind::NotSqlite};
    // Pages not yet copied from the write-ahead log (a checkpoint cut short by a kill or a full
    // disk) make the file legitimately shorter than its header says; SQLite finishes the copy.
    const QFileInfo log(path + QStringLiteral("-wal"));
    const bool pagesInLog = log.exists() && log.size() > 0;
    if (header.size() < HeaderSize || (!pagesInLog && ShorterThanItSays(header, size)))
        return {TFileKind::Truncated};
    const std::uint32_t mark = BigEndian32(header, 68);
    const auto version = std::int32_t(BigEndian32(header, 60));
    if (mark == ApplicationId)
        return {TFileKind::Ours, version};
    return {mark == 0 ? TFileKind::Unmarked : TFileKind::Foreign, version};
}

} // namespace archive
