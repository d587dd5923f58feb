#include "protocolmaker.h"

#include "features/nameplate/nameplatekeeper.h"
#include "shell/dialogs.h"
#include "shell/shellvalues.h"

#include <QDir>

namespace features::protocol {

using namespace window;

void TProtocolMaker::SetBuilder(TProtocolBuilder builder, TDataFileKind otherFile)
{
    FBuilder = std::move(builder);
    FOtherFile = otherFile;
}

// A protocol without a nameplate is still made: the measured values are worth a document in the
// field, where the plate's data may only come later; it says so before, and judges nothing.
void TProtocolMaker::MakeProtocol()
{
    const testobject::TNameplate& nameplate = FKeeper.Nameplate();
    TProtocolFormSetup setup;
    setup.OtherFile = FOtherFile;
    // The meter's file the nameplate names for the judgements belongs to the same transformer.
    if (FOtherFile == TDataFileKind::Meter)
        setup.OtherFileName = QDir::toNativeSeparators(nameplate.Judgement.ResistanceFile);
    setup.NoNameplate = nameplate == testobject::TNameplate{};
    TProtocolForm form(RememberedProtocolFields(), QDateTime::currentDateTime(), setup, FWindow);
    form.SetFileDialogRunner(FFileRunner);
    if (!(FFormRunner ? FFormRunner(form) : form.exec() == QDialog::Accepted))
        return;
    const TProtocolFields fields = form.Fields();
    RememberProtocolFields(fields);

    ::protocol::TProtocol made;
    made.Header = form.Header();
    made.Nameplate = nameplate;
    instruments::TInstrumentData data = FBuilder ? FBuilder() : instruments::TInstrumentData{};
    if (form.TestSetFromFile())
        data.TestSet = &*form.TestSetFromFile();
    if (form.MeterFromFile())
        data.Meter = &*form.MeterFromFile();
    data.TestSetVerification = fields.TestSetVerification;
    data.MeterVerification = fields.MeterVerification;
    instruments::AddInstruments(made, data);
    // A protocol of nothing measured would only be signed by mistake.
    if (made.Tests.empty()) {
        shell::ShowError(QStringLiteral("Нет результатов измерений: протокол не составлен."), FWindow);
        return;
    }
    if (FCompare) {
        TProtocolHistory history = FCompare(data, nameplate);
        made.Comparisons = std::move(history.Comparisons);
        made.Trends = std::move(history.Trends);
    }
    const std::optional<QString> fileName = ChooseOutput(form.DateTime().date());
    if (!fileName)
        return;
    const ::protocol::TSaveResult saved = ::protocol::SaveProtocol(*fileName, made);
    if (!saved.Error.isEmpty()) {
        QStringList lines{saved.Error, QDir::toNativeSeparators(*fileName)};
        if (!saved.Reason.isEmpty())
            lines << saved.Reason;
        shell::ShowError(lines.join(QLatin1Char('\n')), FWindow);
        return;
    }
    if (FMade)
        FMade(data, form.DateTime(), fields);
}

// Offered in the documents folder, where the data files go, named after the transformer and the day.
std::optional<QString> TProtocolMaker::ChooseOutput(const QDate& date)
{
    const std::unique_ptr<QFileDialog> dialog = files::NewFileDialog(QFileDialog::AcceptSave);
    const QString folder = shell::DataDir();
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    dialog->selectFile(DefaultProtocolName(FKeeper.Nameplate().SerialNumber, date));
    return files::ChooseFile(*dialog, FWindow, FFileRunner, QStringLiteral("Протокол испытаний"),
                             QStringLiteral("pdf"), QStringLiteral("*.pdf (*.pdf)"));
}

} // namespace features::protocol
