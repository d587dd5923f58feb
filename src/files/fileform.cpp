/*
 * Shows the file dialogs both programs share and runs the file window's commands through them.
 * Each command lazily makes its own dialog, sets title, suffix and filter, and calls ChooseFile,
 * which parents the dialog to the main window only while it is shown and lets a replaceable runner
 * stand in for exec; the chosen path goes to the program's callback. Data-file writes pass the
 * overwrite question and then the atomic write, whose failures become messages over the same
 * parent.
 */
#include "fileform.h"

#include "fileio.h"
#include "filetexts.h"
#include "shell/dialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>

namespace files {

namespace {

// Modal over the main window while shown; owned by the file window all the time.
class TShownOver
{
public:
    // The dialog's own flags are passed on purpose: setParent without flags resets them and would
    // embed the dialog in the parent instead of keeping it a window.
    TShownOver(QFileDialog& dialog, QWidget* parent) : FDialog(dialog)
    {
        if (parent)
            FDialog.setParent(parent, FDialog.windowFlags());
    }
    // Detaching again matters because the form's unique_ptr owns the dialog; left under the main
    // window, Qt would also delete it together with that window.
    ~TShownOver() { FDialog.setParent(nullptr, FDialog.windowFlags()); }
    TShownOver(const TShownOver&) = delete;
    TShownOver& operator=(const TShownOver&) = delete;

private:
    QFileDialog& FDialog;
};

// Qt's own dialog completes a typed name in a popup list of its own. The list can come up, or stay
// up, after Return has closed the dialog (the folder's listing arrives late) and would then cover
// the main window and eat its next click. While the dialog is hidden, its lists are too.
class TCompletionGuard : public QObject
{
public:
    // Parented to the dialog, the guard lives and dies with it, and its object name is how Keep
    // finds it again; only popups of completers that exist at construction are filtered.
    explicit TCompletionGuard(QFileDialog& dialog) : QObject(&dialog), FDialog(dialog)
    {
        setObjectName(Name);
        for (QCompleter* completer : dialog.findChildren<QCompleter*>())
            if (QAbstractItemView* popup = completer->popup())
                popup->installEventFilter(this);
    }

    // Called before every exec; the name lookup among direct children keeps it to one guard per
    // dialog however often the dialog is shown.
    static void Keep(QFileDialog& dialog)
    {
        if (!dialog.findChild<QObject*>(Name, Qt::FindDirectChildrenOnly))
            new TCompletionGuard(dialog);
    }

    // Hides any completion list still up once exec has returned, whether the dialog was accepted
    // or not.
    static void CloseLists(QFileDialog& dialog)
    {
        for (QCompleter* completer : dialog.findChildren<QCompleter*>())
            if (QAbstractItemView* popup = completer->popup(); popup && popup->isVisible())
                popup->hide();
    }

protected:
    // A list shown while the dialog is hidden is hidden again through the event queue, after its
    // show has gone through; returning false lets every event reach the popup as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !FDialog.isVisible())
            QMetaObject::invokeMethod(static_cast<QWidget*>(watched), &QWidget::hide, Qt::QueuedConnection);
        return false;
    }

private:
    static constexpr QLatin1StringView Name{"completionGuard"};
    QFileDialog& FDialog;
};

QString CannotCreateText(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), reason);
}

} // namespace

// The guard goes on before the modal loop and the lists are closed right after it. An accepted
// dialog with no selected file counts as cancelled; with several, the first is taken.
std::optional<QString> RunFileDialog(QFileDialog& dialog)
{
    TCompletionGuard::Keep(dialog);
    const int result = dialog.exec();
    TCompletionGuard::CloseLists(dialog);
    if (result != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return {};
    return chosen.first();
}

std::unique_ptr<QFileDialog> NewFileDialog(QFileDialog::AcceptMode mode)
{
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setAcceptMode(mode);
    // Also when opening: a name that does not exist is accepted and ends in the read error.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setSizeGripEnabled(true);
#ifndef Q_OS_WIN
    dialog->setOption(QFileDialog::DontUseNativeDialog);
#endif
    return dialog;
}

std::optional<QString> ChooseFile(QFileDialog& dialog, QWidget* parent, const TFileDialogRunner& runner,
                                  const QString& title, const QString& suffix, const QString& filter)
{
    dialog.setWindowTitle(title);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(filter);
    std::optional<QString> chosen;
    {
        // The reparenting lasts only for this block, so the dialog is detached again before the
        // suffix is added, also when a test runner stands in for exec.
        const TShownOver shown(dialog, parent);
        chosen = runner ? runner(dialog) : RunFileDialog(dialog);
    }
    if (!chosen || chosen->isEmpty())
        return {};
    return WithDefaultSuffix(*chosen, suffix);
}

// With suffix "pdf": "/data/T1" becomes "/data/T1.pdf"; "/data/T1.old" stays, as any dot in the
// last part counts, even a leading one; a path ending in a separator has an empty last part and
// stays, and so does an existing folder.
QString WithDefaultSuffix(const QString& fileName, const QString& suffix)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    if (suffix.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('.')) || info.isDir())
        return fileName;
    return fileName + QLatin1Char('.') + suffix;
}

TFileForm::TFileForm(TFileCommands commands, QObject* parent)
    : QObject(parent), FCommands(std::move(commands))
{
}

TFileForm::~TFileForm() = default;

void TFileForm::SetDialogParent(QWidget* parent)
{
    FDialogParent = parent;
}

void TFileForm::SetDialogRunner(TFileDialogRunner runner)
{
    FRunner = std::move(runner);
}

QFileDialog& TFileForm::OpenDialog1()
{
    if (!FOpenDialog1)
        FOpenDialog1 = NewFileDialog(QFileDialog::AcceptOpen);
    return *FOpenDialog1;
}

// Both save dialogs ask themselves before an existing file is chosen (Qt's default).
QFileDialog& TFileForm::SaveDialog1()
{
    if (!FSaveDialog1)
        FSaveDialog1 = NewFileDialog(QFileDialog::AcceptSave);
    return *FSaveDialog1;
}

QFileDialog& TFileForm::SaveDialog2()
{
    if (!FSaveDialog2)
        FSaveDialog2 = NewFileDialog(QFileDialog::AcceptSave);
    return *FSaveDialog2;
}

// The filter repeats the mask as its label: suffix "d5" gives "*.d5 (*.d5)".
std::optional<QString> TFileForm::Run(QFileDialog& dialog, const QString& title, const QString& suffix)
{
    const QString mask = QStringLiteral("*.") + suffix;
    return ChooseFile(dialog, FDialogParent, FRunner, title, suffix,
                      mask + QStringLiteral(" (") + mask + QLatin1Char(')'));
}

void TFileForm::OpenDataFile()
{
    const auto fileName = Run(OpenDialog1(), FileText::OpenDataTitle.toString(), FCommands.DataExtension);
    if (fileName && FCommands.LoadData)
        FCommands.LoadData(*fileName);
}

void TFileForm::SaveDataFile()
{
    const auto fileName = Run(SaveDialog1(), FileText::SaveDataTitle.toString(), FCommands.DataExtension);
    if (fileName && FCommands.SaveData)
        FCommands.SaveData(*fileName);
}

void TFileForm::ExportFile()
{
    const auto fileName =
        Run(SaveDialog2(), FileText::ExportTitle.toString(), FileText::ExportExtension.toString());
    if (fileName && FCommands.SaveReport)
        FCommands.SaveReport(*fileName);
}

// Only an existing name brings up the question; a No returns false without reaching the writer.
bool TFileForm::SaveFile(const QString& fileName, std::span<const std::uint8_t> data)
{
    // The question is modal, so `data` stays the caller's until it has been answered.
    if (QFileInfo::exists(fileName) && !shell::Confirm(FileText::OverwriteQuestion.toString(), FDialogParent))
        return false;
    return DoSaveFile(fileName, data);
}

// CannotCreate is the only outcome whose reason reaches the user; NotRegular and WriteFailed share
// the generic write message after the switch.
bool TFileForm::DoSaveFile(const QString& fileName, std::span<const std::uint8_t> data)
{
    const TWriteResult result = WriteFileAtomically(fileName, data);
    switch (result.Outcome) {
    case TWriteOutcome::Written:
        return true;
    case TWriteOutcome::CannotCreate:
        shell::ShowError(CannotCreateText(fileName, result.Reason), FDialogParent);
        return false;
    case TWriteOutcome::NotRegular:
    case TWriteOutcome::WriteFailed:
        break;
    }
    shell::ShowError(FileText::WriteError.toString(), FDialogParent);
    return false;
}

} // namespace files
