#include "program.h"

#include "datafile.h"
#include "report.h"

#include "files/fileentries.h"

namespace m712r {

using namespace meter;

namespace {

// A loaded file shows at once; the export needs nothing prepared.
files::TFileCommands FileCommands(TProgram& program)
{
    files::TFileCommands commands;
    commands.DataExtension = QStringLiteral("r5");
    commands.LoadData = [&program](const QString& fileName) {
        if (!LoadData(program.Data.ResistanceTable, fileName))
            return false;
        program.MainForm.ShowResistanceTable();
        return true;
    };
    commands.SaveData = [&program](const QString& fileName) {
        SaveData(program.Data.ResistanceTable, program.FileForm, fileName);
    };
    commands.SaveReport = [&program](const QString& fileName) {
        SaveReport(program.Data.ResistanceTable, fileName);
    };
    return commands;
}

} // namespace

TProgram::TProgram(TFormSeams formSeams, shell::TSessionSeams sessionSeams)
    : Session(Product, std::move(sessionSeams)), MainForm(Data, Link, std::move(formSeams)),
      FileForm(FileCommands(*this))
{
    files::ServeWindow(FileForm, MainForm);
    MainForm.NameplateKeeper().LoadRemembered();
}

} // namespace m712r
