/*
 * Decides whether a file named at start is a data file or a nameplate and passes it on. A data
 * file goes to the given data loader and anything else goes to the nameplate keeper.
 */
#include "namedfile.h"

#include "nameplatekeeper.h"
#include "shell/regularfile.h"

#include <QFileInfo>
#include <QStringList>

namespace features::nameplate {

namespace {

bool IsDataFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("d5") || suffix == QLatin1String("r5"))
        return true;
    // A file that cannot be read fails this check and goes to the keeper as a nameplate.
    const std::optional<QByteArray> head = shell::ReadRegularFile(fileName, 1 << 20);
    return head && (head->startsWith("712d5") || head->startsWith("712r5"));
}

} // namespace

void OpenNamedFile(const QString& fileName, const std::function<bool(const QString&)>& loadData,
                   TNameplateKeeper& keeper)
{
    if (IsDataFile(fileName))
        loadData(fileName);
    else
        keeper.OpenFile(fileName);
}

QString NamedFile(const QStringList& arguments)
{
    return arguments.size() > 1 ? arguments.at(1) : QString();
}

} // namespace features::nameplate
