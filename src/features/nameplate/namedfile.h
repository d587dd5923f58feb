#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace features::nameplate {

class TNameplateKeeper;

// A file named on the command line, as a double-click on it in a file manager names it: a data file
// (either program's, by its extension or its signature) is opened as "Открыть файл" opens it, with
// the same refusals; anything else is taken as a nameplate, as the nameplate form would take it.
void OpenNamedFile(const QString& fileName, const std::function<bool(const QString&)>& loadData,
                   TNameplateKeeper& keeper);

// The file a program was started with: its first argument, if any.
QString NamedFile(const QStringList& arguments);

} // namespace features::nameplate
