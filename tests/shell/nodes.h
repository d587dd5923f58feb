#pragma once

// Things that may stand where a program expects a regular file: device nodes, FIFOs and
// symbolic links, made in a test's own temporary folder.
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace testing {

// A character device with the numbers of the null device, so that a writer that wrongly opened it
// would harm nothing. Empty on success, else why it could not be made (it needs root).
inline QString MakeDevice(const QString& fileName)
{
    if (::mknod(QFile::encodeName(fileName).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        return {};
    return QStringLiteral("cannot make a device node here (it needs root): ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

inline bool MakeFifo(const QString& fileName)
{
    return ::mkfifo(QFile::encodeName(fileName).constData(), 0600) == 0;
}

inline bool MakeLink(const QString& target, const QString& linkName)
{
    return QFile::link(target, linkName);
}

// Lets a reader blocked in opening a FIFO go on: it reads an empty file.
inline void ReleaseFifoReader(const QString& fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

// Makes `kind` ("nothing", "file" holding "old", "device", "FIFO", "folder", or "link to " one
// of these, made as "other" beside it) at `name` in `dir`. Empty, or why it cannot be made here.
inline QString MakeNode(const QString& kind, const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    const QString failed = QStringLiteral("could not make ") + kind;
    if (kind.startsWith(QLatin1String("link to "))) {
        const QString target = kind.mid(8);
        if (target != QLatin1String("nothing"))
            if (const QString error = MakeNode(target, dir, QStringLiteral("other")); !error.isEmpty())
                return error;
        return MakeLink(dir.filePath(QStringLiteral("other")), path) ? QString() : failed;
    }
    if (kind == QLatin1String("file")) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("old") == 3 ? QString() : failed;
    }
    if (kind == QLatin1String("device"))
        return MakeDevice(path);
    if (kind == QLatin1String("FIFO"))
        return MakeFifo(path) ? QString() : failed;
    if (kind == QLatin1String("folder"))
        return dir.mkdir(name) ? QString() : failed;
    return kind == QLatin1String("nothing") ? QString() : failed;
}

// What a name stands for, without following a link: "missing", "device", "FIFO", "folder",
// "file: <content>" or "link to <what its target stands for>".
inline QString Describe(const QString& fileName)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(fileName).constData(), &status) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(status.st_mode)) {
        const QString target = QFile::symLinkTarget(fileName);
        return QStringLiteral("link to ") + (target.isEmpty() ? QStringLiteral("missing") : Describe(target));
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("device");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("FIFO");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("folder");
    QFile file(fileName);
    return QStringLiteral("file: ") +
           (file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString());
}

} // namespace testing
