#include "program.h"

#include "datafile.h"
#include "files/fileentries.h"
#include "report.h"
#include "shell/programparts.h"

namespace m712 {

TProgram::TProgram(TFormSeams seams) : FSeams(std::move(seams)) {}

shell::TProgramParts TProgram::Parts()
{
    shell::TProgramParts parts = shell::LinkedWindowParts(FLink, FMainForm, [this](TLinkValues& link) {
        return std::make_unique<TMainForm>(Results, link, FSeams);
    });
    parts.createFileForm = [this] { return files::CreateFileForm(FileCommands(), FMainForm.data(), FFileForm); };
    return parts;
}

// The file window serves the side menu's file entries; a loaded file shows at once.
files::TFileCommands TProgram::FileCommands()
{
    files::TFileCommands commands;
    commands.DataExtension = QStringLiteral("d5");
    commands.LoadData = [this](const QString& fileName) {
        if (!LoadData(Results, fileName))
            return false;
        if (FMainForm)
            FMainForm->ShowData();
        return true;
    };
    commands.SaveData = [this](const QString& fileName) {
        if (FFileForm)
            SaveData(Results, *FFileForm, fileName);
    };
    commands.SaveReport = [this](const QString& fileName) { SaveReport(Results, fileName); };
    return commands;
}

} // namespace m712
