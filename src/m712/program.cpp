#include "program.h"

#include "datafile.h"
#include "report.h"

#include "files/fileentries.h"

namespace m712 {

using namespace testset;

namespace {

// The file window serves the side menu's file entries; a loaded file shows at once.
files::TFileCommands FileCommands(TProgram& program)
{
    files::TFileCommands commands;
    commands.DataExtension = QStringLiteral("d5");
    commands.LoadData = [&program](const QString& fileName) {
        if (!LoadData(program.Results, fileName))
            return false;
        program.MainForm.ShowData();
        return true;
    };
    commands.SaveData = [&program](const QString& fileName) {
        SaveData(program.Results, program.FileForm, fileName);
    };
    commands.SaveReport = [&program](const QString& fileName) { SaveReport(program.Results, fileName); };
    return commands;
}

} // namespace

TProgram::TProgram(TFormSeams formSeams, shell::TSessionSeams sessionSeams)
    : Session(Product, std::move(sessionSeams)), MainForm(Results, Link, std::move(formSeams)),
      FileForm(FileCommands(*this))
{
    files::ServeWindow(FileForm, MainForm);
    MainForm.NameplateKeeper().LoadRemembered();
}

} // namespace m712
