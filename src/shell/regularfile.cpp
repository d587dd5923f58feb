#include "regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace shell {

namespace {

// QSaveFile words a refused existing file in its own way; the system's reason says why.
QString CreateFailure(const QString& fileName, const QString& saveFileReason)
{
#ifdef Q_OS_UNIX
    if (::access(QFile::encodeName(fileName).constData(), W_OK) != 0 && errno != ENOENT)
        return qt_error_string(errno);
#endif
    return saveFileReason;
}

// The name to replace: the file itself, or the regular file a symbolic link leads to. Nothing
// for a folder, device or FIFO, or a link to one, or a link that leads nowhere (following it
// would create a file wherever it points).
std::optional<QString> ReplaceableName(const QString& fileName)
{
    const QFileInfo target(fileName);
    if (!target.exists())
        return target.isSymbolicLink() ? std::nullopt : std::optional(fileName);
    if (!target.isFile())
        return {};
    return target.isSymbolicLink() ? target.canonicalFilePath() : fileName;
}

// Drops the temporary file; the target is not touched.
TWriteResult Abandon(QSaveFile& file)
{
    const QString reason = file.errorString();
    file.cancelWriting();
    return {TWriteOutcome::WriteFailed, reason};
}

} // namespace

#ifdef Q_OS_UNIX
// Opened without blocking and checked on the open handle: a FIFO would wait for a writer, and a
// check by name before opening could be raced.
bool OpenRegularFile(QFile& file, const QString& fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}
#else
bool OpenRegularFile(QFile& file, const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    file.setFileName(fileName);
    return file.open(QIODevice::ReadOnly);
}
#endif

QString FileNamePart(const QString& text, qsizetype maxChars)
{
    QString part;
    for (const QChar c : text.simplified())
        part += c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c) ? QLatin1Char('-') : c;
    if (part.size() > maxChars) {
        part.truncate(maxChars);
        if (part.back().isHighSurrogate())
            part.chop(1);
    }
    while (part.endsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char(' ')))
        part.chop(1);
    return part;
}

QByteArray WithoutUtf8Bom(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return bytes;
}

std::optional<QByteArray> ReadRegularFile(const QString& fileName, qint64 maxSize)
{
    QFile file;
    if (fileName.isEmpty() || !OpenRegularFile(file, fileName) || file.size() > maxSize)
        return {};
    // One byte more than allowed tells a file that grew since its size was taken.
    QByteArray content = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError || content.size() > maxSize)
        return {};
    return content;
}

TWriteResult WriteFileAtomically(const QString& fileName, std::span<const std::uint8_t> data)
{
    const std::optional<QString> target = ReplaceableName(fileName);
    if (!target)
        return {TWriteOutcome::NotRegular, {}};

    QSaveFile file(*target);
    if (!file.open(QIODevice::WriteOnly))
        return {TWriteOutcome::CannotCreate, CreateFailure(fileName, file.errorString())};
    const auto size = qint64(data.size());
    if (file.write(reinterpret_cast<const char*>(data.data()), size) != size)
        return Abandon(file);
    // The buffered bytes reach the disk only here. QSaveFile's commit does not notice when that
    // fails (a full disk) and would rename a short file over the good one: flush and check first.
    if (!file.flush())
        return Abandon(file);
    if (!file.commit())
        return {TWriteOutcome::WriteFailed, file.errorString()};
    return {TWriteOutcome::Written, {}};
}

bool IsFileImage(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature,
                 std::size_t size)
{
    return bytes.size() == size && size >= signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin());
}

} // namespace shell
