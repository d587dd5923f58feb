/*
 * Builds the M712 program from its session, main form, features, file window and recovery, and
 * wires the file window's commands and the archive's image loader back to it. Data loaded from a
 * file or from an archive image fills Results, redraws the form and marks Recovery as loaded.
 * Saving data marks it as saved, and every ResultsChanged from the form reaches Recovery. Run
 * hands the form to the session and then either offers recovery or opens the file named at start.
 */
#include "program.h"

#include "datafile.h"
#include "report.h"

#include "files/fileentries.h"
#include "testset/fileimage.h"
#include "features/nameplate/namedfile.h"

#include <QScopeGuard>

#include <span>

namespace m712 {

using namespace testset;

namespace {

// The file window serves the side menu's file entries; a loaded file shows at once.
files::TFileCommands FileCommands(TProgram& program)
{
    files::TFileCommands commands;
    commands.DataExtension = QStringLiteral("d5");
    // The commands hold the program by reference, so they must not outlive it.
    commands.LoadData = [&program](const QString& fileName) { return program.LoadData(fileName); };
    commands.SaveData = [&program](const QString& fileName) {
        // Recovery is marked as saved only when SaveData succeeds; saving a report does not touch
        // it.
        if (SaveData(program.Results, program.FileForm, fileName))
            program.Recovery.Saved();
    };
    commands.SaveReport = [&program](const QString& fileName) { SaveReport(program.Results, fileName); };
    return commands;
}

} // namespace

TProgram::TProgram(TFormSeams formSeams, shell::TSessionSeams sessionSeams)
    : Session(Product, std::move(sessionSeams)), MainForm(Results, Link, std::move(formSeams)),
      Features(MainForm, FeatureParts(Results, Link)), FileForm(FileCommands(*this)),
      Recovery(files::RecoveryFileName(QStringLiteral("d5")), [this] { return files::ImageBytes(FileImage(Results)); },
               files::ImageBytes(FileImage(TResults{})))
{
    files::ServeWindow(FileForm, MainForm);
    Features.Nameplate.Keeper().LoadRemembered();
    QObject::connect(&MainForm, &TMainForm::ResultsChanged, [this] { Recovery.ResultsChanged(); });
    Features.Archive.SetImageLoader([this](const QByteArray& bytes) { return LoadImage(bytes); });
}

int TProgram::Run(const QString& namedFile)
{
    // A run the closing window ended never reaches its end in the window: what it measured is
    // noted once the window has closed.
    const auto noteLastRun = qScopeGuard([this] { Recovery.ResultsChanged(); });
    return Session.Run(MainForm, [this, namedFile] {
        const auto load = [this](const QString& fileName) { return LoadData(fileName); };
        // With no file named at start, recovery is offered; otherwise the named file opens through
        // the nameplate keeper with the same loader.
        if (namedFile.isEmpty())
            Recovery.Offer(load, &MainForm);
        else
            features::nameplate::OpenNamedFile(namedFile, load, Features.Nameplate.Keeper());
    });
}

bool TProgram::LoadData(const QString& fileName)
{
    if (!m712::LoadData(Results, fileName))
        return false;
    MainForm.ShowData();
    Recovery.Loaded();
    return true;
}

bool TProgram::LoadImage(const QByteArray& bytes)
{
    const auto image =
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    // An image of any size other than DataFileSize is refused before TakeFileImage reads it, and
    // Results are left alone.
    if (image.size() != DataFileSize || !TakeFileImage(Results, image))
        return false;
    MainForm.ShowData();
    Recovery.Loaded();
    return true;
}

} // namespace m712
