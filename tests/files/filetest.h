#pragma once

// Helpers of the file tests: real files in temporary folders and the answers to the dialogs.
#include "support/dialogfake.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <span>

#include <sys/stat.h>

namespace testing {

// A fresh folder for every test case: Renew() from init(), Drop() from cleanup().
class TCaseFolder
{
public:
    bool Renew()
    {
        FTemp.emplace();
        return FTemp->isValid();
    }
    void Drop() { FTemp.reset(); }
    QString Path(const QString& name) const { return FTemp->filePath(name); }
    QDir Dir() const { return QDir(FTemp->path()); }

private:
    std::optional<QTemporaryDir> FTemp;
};

// Qt's own file dialog keeps its history in the user's settings: a test keeps them in a folder
// of its own. Create it before any dialog; children started later inherit it.
class TPrivateSettings
{
public:
    TPrivateSettings() { qputenv("XDG_CONFIG_HOME", FFolder.path().toUtf8()); }

private:
    QTemporaryDir FFolder;
};

inline QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool MakeFifo(const QString& fileName)
{
    return ::mkfifo(QFile::encodeName(fileName).constData(), 0600) == 0;
}

inline QByteArray Bytes(std::span<const std::uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace testing
