#include "program.h"

#include "datafile.h"
#include "report.h"

namespace m712 {

TProgram::TProgram(TFormSeams seams) : FSeams(std::move(seams)) {}

shell::TProgramParts TProgram::Parts()
{
    return MakeParts([this](TLinkValues& link) { return std::make_unique<TMainForm>(Results, link, FSeams); },
                     [this] { return FileCommands(); });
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
