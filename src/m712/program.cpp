#include "program.h"

#include "datafile.h"
#include "report.h"

namespace m712 {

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
        auto form = std::make_unique<TMainForm>(Results, *link, FSeams);
        FMainForm = form.get();
        return form;
    };
    parts.createFileForm = [this] { return CreateFileForm(); };
    return parts;
}

// The file window serves the side menu's file entries; a loaded file shows at once.
std::unique_ptr<QObject> TProgram::CreateFileForm()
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
    auto fileForm = std::make_unique<files::TFileForm>(std::move(commands));
    FFileForm = fileForm.get();
    if (FMainForm) {
        fileForm->SetDialogParent(FMainForm);
        const QPointer<files::TFileForm> form = fileForm.get();
        FMainForm->SetFileEntries({[form] {
                                       if (form)
                                           form->OpenDataFile();
                                   },
                                   [form] {
                                       if (form)
                                           form->SaveDataFile();
                                   },
                                   [form] {
                                       if (form)
                                           form->ExportFile();
                                   }});
    }
    return fileForm;
}

} // namespace m712
