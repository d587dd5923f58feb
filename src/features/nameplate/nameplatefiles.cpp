/*
 * Wraps the instruments' readers and the atomic file writer into calls that return a plate or a
 * grid with an error text for the user. It also keeps the path of the last nameplate in a one-line
 * UTF-8 note in the settings folder. RememberNameplateFile reads that note back through
 * RememberedNameplateFile before writing, so an unchanged path causes no write.
 */
#include "nameplatefiles.h"

#include "files/filetexts.h"
#include "instruments/datafiles.h"
#include "meter/judging.h"
#include "shell/regularfile.h"
#include "shell/shellvalues.h"
#include "testobject/nameplatefile.h"

#include <QDir>

#include <cstdint>

namespace features::nameplate {

namespace {

// A path, even a long one on Windows, is well below this.
constexpr qint64 MaxNoteSize = 1 << 16;

QString NoteFileName()
{
    const QString folder = shell::SettingsDir();
    // With no settings folder the name is empty, and both note functions then do nothing.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("nameplate.txt"));
}

bool WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return shell::WriteFileAtomically(fileName, {data, std::size_t(bytes.size())}).Outcome ==
           shell::TWriteOutcome::Written;
}

} // namespace

std::optional<testobject::TNameplate> ReadNameplateFile(const QString& fileName, QString& error)
{
    auto read = instruments::ReadNameplate(fileName);
    if (!read.Value)
        error = ReadErrorText(fileName, read.Failure.Reason);
    return std::move(read.Value);
}

QString ReadErrorText(const QString& fileName, const QString& reason)
{
    // Only the reason's first letter is raised, so a reason "нет доступа" is shown as "Нет
    // доступа".
    return QStringLiteral("%1\n%2\n%3").arg(files::FileText::ReadError, QDir::toNativeSeparators(fileName),
                                            reason.left(1).toUpper() + reason.mid(1));
}

std::optional<testobject::TResistanceGrid> ReadResistanceGrid(const QString& fileName, QString& error)
{
    const auto read = instruments::ReadMeterFile(fileName);
    // The reason is copied even on success, so on success `error` holds whatever the reader left
    // in it.
    error = read.Failure.Reason;
    if (!read.Value)
        return std::nullopt;
    return meter::ResistanceGrid(*read.Value);
}

bool WriteNameplateFile(const QString& fileName, const testobject::TNameplate& nameplate)
{
    return WriteBytes(fileName, testobject::SaveNameplate(nameplate));
}

QString RememberedNameplateFile()
{
    const QString note = NoteFileName();
    if (note.isEmpty())
        return {};
    const std::optional<QByteArray> bytes = shell::ReadRegularFile(note, MaxNoteSize);
    if (!bytes)
        return {};
    QString fileName = QString::fromUtf8(shell::WithoutUtf8Bom(*bytes));
    // Trailing line ends are stripped: the '\n' that RememberNameplateFile writes, and any '\r'
    // from a note edited by hand.
    while (fileName.endsWith(QLatin1Char('\n')) || fileName.endsWith(QLatin1Char('\r')))
        fileName.chop(1);
    return fileName;
}

// Losing the note costs only the plate at the next start; the user is not troubled with it.
void RememberNameplateFile(const QString& fileName)
{
    const QString note = NoteFileName();
    if (!note.isEmpty() && RememberedNameplateFile() != fileName)
        WriteBytes(note, fileName.toUtf8() + '\n');
}

} // namespace features::nameplate
