#include "program.h"

#include "datafile.h"
#include "report.h"

namespace m712r {

TProgram::TProgram(TFormSeams seams) : FSeams(std::move(seams)) {}

shell::TProgramParts TProgram::Parts()
{
    shell::TProgramParts parts;
    parts.createLinkValues = [this]() -> std::shared_ptr<void> {
        auto link = std::make_shared<TLinkValues>();
        FLink = link;
        return link;
    };
    parts.createMainWindow = [this]() -> std::unique_ptr<QWidget> {
        const std::shared_ptr<TLinkValues> link = FLink.lock();
        if (!link)
            return nullptr;
        auto form = std::make_unique<TMainForm>(Data, *link, FSeams);
        FMainForm = form.get();
        return form;
    };
    parts.createFileForm = [this]() -> std::unique_ptr<QObject> {
        auto fileForm = std::make_unique<files::TFileForm>(FileCommands());
        FFileForm = fileForm.get();
        if (FMainForm) {
            fileForm->SetDialogParent(FMainForm);
            FMainForm->SetFileEntries(FileEntries());
        }
        return fileForm;
    };
    return parts;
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

// The side menu's entries reach the file window for as long as it exists.
TFileEntries TProgram::FileEntries() const
{
    const QPointer<files::TFileForm> form = FFileForm;
    const auto call = [form](void (files::TFileForm::*command)()) {
        return [form, command] {
            if (form)
                (form.data()->*command)();
        };
    };
    return {call(&files::TFileForm::OpenDataFile), call(&files::TFileForm::SaveDataFile),
            call(&files::TFileForm::ExportFile)};
}

} // namespace m712r
