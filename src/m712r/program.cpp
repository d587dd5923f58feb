#include "program.h"

#include "datafile.h"
#include "report.h"

namespace m712r {

TProgram::TProgram(TFormSeams seams) : FSeams(std::move(seams)) {}

shell::TProgramParts TProgram::Parts()
{
    return MakeParts([this](TLinkValues& link) { return std::make_unique<TMainForm>(Data, link, FSeams); },
                     [this] { return FileCommands(); });
}

// A loaded file shows at once; the export needs nothing prepared.
files::TFileCommands TProgram::FileCommands()
{
    files::TFileCommands commands;
    commands.DataExtension = QStringLiteral("r5");
    commands.LoadData = [this](const QString& fileName) {
        if (!LoadData(Data.ResistanceTable, fileName))
            return false;
        if (FMainForm)
            FMainForm->ShowResistanceTable();
        return true;
    };
    commands.SaveData = [this](const QString& fileName) {
        if (FFileForm)
            SaveData(Data.ResistanceTable, *FFileForm, fileName);
    };
    commands.SaveReport = [this](const QString& fileName) { SaveReport(Data.ResistanceTable, fileName); };
    return commands;
}

} // namespace m712r
