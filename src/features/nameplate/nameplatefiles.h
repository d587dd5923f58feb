#pragma once

#include "testobject/judgement.h"
#include "testobject/nameplate.h"

#include <QString>

#include <optional>

// The nameplate's files as the windows use them: the plate's own file or a simulator's, and the
// note of the last one in the program's settings folder.
namespace features::nameplate {

// The extension of the nameplate's own file; a simulator's nameplate file ends in ".txt".
inline const QString NameplateExtension = QStringLiteral("tpj");

// Reads either kind, told apart by content; on failure `error` says why, for the user.
std::optional<testobject::TNameplate> ReadNameplateFile(const QString& fileName, QString& error);

// Writes the plate's own file, replacing an old one only once the new one is complete; false
// when that failed.
bool WriteNameplateFile(const QString& fileName, const testobject::TNameplate& nameplate);

// "Ошибка при чтении файла", the file and the reason, each on a line of its own.
QString ReadErrorText(const QString& fileName, const QString& reason);

// The resistance meter's grid from its data file; on failure `error` says why, for the user.
std::optional<testobject::TResistanceGrid> ReadResistanceGrid(const QString& fileName, QString& error);

// The nameplate file the program used last, kept in a file of its own in the settings folder;
// empty when none is noted or the program has no settings folder.
QString RememberedNameplateFile();
void RememberNameplateFile(const QString& fileName);

} // namespace features::nameplate
