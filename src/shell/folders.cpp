#include "folders.h"

#include <QDir>

#ifdef Q_OS_WIN
#include "winshell.h"
#else
#include <QStandardPaths>
#endif

namespace shell {

#ifdef Q_OS_WIN

TProductFolders ProductFolders(const QString& product)
{
    const std::wstring name = product.toStdWString();
    return {QString::fromStdWString(win::CommonAppDataFolder(name)),
            QString::fromStdWString(win::CommonDocumentsFolder(name))};
}

#else

namespace {
// An unknown base folder must not turn into a product folder at the root of the file system.
QString Join(const QString& base, const QString& product)
{
    return base.isEmpty() ? QString() : QDir(base).filePath(product);
}
} // namespace

TProductFolders ProductFolders(const QString& product)
{
    return {Join(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), product),
            Join(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), product)};
}

#endif

} // namespace shell
