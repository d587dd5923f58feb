/*
 * Assembles the resistance program and connects its parts. The constructor builds the session, the
 * data, the window, the menu features, the file window and the recovery file in declaration order,
 * then links them: every result change in the window reaches the recovery file, and the archive
 * loads its bytes through LoadImage. Run hands the session a start-up step that either offers
 * unsaved results or opens the named file. Both load paths, from a file name or from archive
 * bytes, end the same way: the table is shown and Recovery.Loaded is called.
 */
#include "program.h"

#include "datafile.h"
#include "report.h"

#include "files/fileentries.h"
#include "meter/fileimage.h"
#include "features/nameplate/namedfile.h"

#include <QScopeGuard>

#include <span>

namespace m712r {

using namespace meter;

namespace {

// A loaded file shows at once; the export needs nothing prepared.
files::TFileCommands FileCommands(TProgram& program)
{
    files::TFileCommands commands;
    // The same "r5" extension names the recovery file in the constructor.
    commands.DataExtension = QStringLiteral("r5");
    commands.LoadData = [&program](const QString& fileName) { return program.LoadData(fileName); };
    commands.SaveData = [&program](const QString& fileName) {
        // Recovery.Saved is called only when SaveData returns true.
        if (SaveData(program.Data.ResistanceTable, program.FileForm, fileName))
            program.Recovery.Saved();
    };
    commands.SaveReport = [&program](const QString& fileName) {
        SaveReport(program.Data.ResistanceTable, fileName);
    };
    return commands;
}

} // namespace

// Data and Link are declared before MainForm and Features, so they exist when those take them.
// FileCommands(*this) only stores lambdas holding the program by reference; nothing is called yet.
// Recovery gets a way to take the current table's image, and the image of an empty table.
TProgram::TProgram(TFormSeams formSeams, shell::TSessionSeams sessionSeams)
    : Session(Product, std::move(sessionSeams)), MainForm(Data, Link, std::move(formSeams)),
      Features(MainForm, FeatureParts(Data, Link)), FileForm(FileCommands(*this)),
      Recovery(files::RecoveryFileName(QStringLiteral("r5")),
               [this] { return files::ImageBytes(FileImage(Data.ResistanceTable)); },
               files::ImageBytes(FileImage(TResistanceData::EmptyTable())))
{
    files::ServeWindow(FileForm, MainForm);
    // The remembered nameplate is read at construction, before Run opens any file.
    Features.Nameplate.Keeper().LoadRemembered();
    QObject::connect(&MainForm, &TMainForm::ResultsChanged, [this] { Recovery.ResultsChanged(); });
    Features.Archive.SetImageLoader([this](const QByteArray& bytes) { return LoadImage(bytes); });
}

int TProgram::Run(const QString& namedFile)
{
    // A run the closing window ended never reaches its end in the window: what it measured is
    // noted once the window has closed.
    const auto noteLastRun = qScopeGuard([this] { Recovery.ResultsChanged(); });
    // Both start-up branches load through the same lambda, so whatever they open ends in LoadData
    // and is shown and reported to Recovery.
    return Session.Run(MainForm, [this, namedFile] {
        const auto load = [this](const QString& fileName) { return LoadData(fileName); };
        if (namedFile.isEmpty())
            Recovery.Offer(load, &MainForm);
        else
            features::nameplate::OpenNamedFile(namedFile, load, Features.Nameplate.Keeper());
    });
}

bool TProgram::LoadData(const QString& fileName)
{
    if (!m712r::LoadData(Data.ResistanceTable, fileName))
        return false;
    MainForm.ShowResistanceTable();
    Recovery.Loaded();
    return true;
}

bool TProgram::LoadImage(const QByteArray& bytes)
{
    // Reads the QByteArray's bytes as unsigned bytes in place.
    const auto image =
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    // A buffer of any other length is refused before the signature is checked. On false the table
    // keeps its values.
    if (image.size() != DataFileSize || !TakeFileImage(Data.ResistanceTable, image))
        return false;
    MainForm.ShowResistanceTable();
    Recovery.Loaded();
    return true;
}

} // namespace m712r
