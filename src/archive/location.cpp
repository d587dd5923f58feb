#include "location.h"

#include <QDir>
#include <QStandardPaths>

namespace archive {

QString DefaultArchivePath()
{
    const QString chosen = qEnvironmentVariable("M712_ARCHIVE");
    if (!chosen.isEmpty())
        return chosen;
    // GenericDataLocation, not AppDataLocation: M712 and M712R share the one archive.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral("m712/archive.sqlite"));
}

} // namespace archive
