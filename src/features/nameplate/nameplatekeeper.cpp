/*
 * Keeps the nameplate in use with its file and feeds the judgement view from it. Opening a file,
 * editing and start-up loading all end in SetNameplate, which marks the resistance grid stale,
 * refreshes and then calls the change callback. Refresh does its work only while the view shows,
 * and it rereads the resistance file only when the grid is stale.
 */
#include "nameplatekeeper.h"

#include "judgementview.h"
#include "nameplatefiles.h"
#include "nameplateform.h"
#include "shell/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace features::nameplate {

bool RunNameplateForm(TNameplateForm& form)
{
    return form.exec() == QDialog::Accepted;
}

// A new judge may differ in whether it reads resistances, so the grid is read afresh.
void TNameplateKeeper::SetJudge(TJudge judge, bool readsResistances)
{
    FJudge = std::move(judge);
    FReadsResistances = readsResistances;
    FResistancesStale = true;
}

void TNameplateKeeper::SetNameplate(const testobject::TNameplate& nameplate, const QString& fileName)
{
    FNameplate = nameplate;
    FFileName = fileName;
    // Marked stale before Refresh, so a plate naming another resistance file is not judged with
    // the old grid.
    FResistancesStale = true;
    Refresh();
    if (FChanged)
        FChanged();
}

QString TNameplateKeeper::Caption() const
{
    // Example: serial " 123 " and description "ТМ-100" give "зав. № 123, ТМ-100"; with both blank
    // only the file's name shows, and with no file the caption is empty.
    QStringList words;
    if (const QString serial = FNameplate.SerialNumber.simplified(); !serial.isEmpty())
        words << (serial.startsWith(QChar(0x2116)) ? QStringLiteral("зав. ") : QStringLiteral("зав. № ")) +
                     serial;
    if (!FNameplate.Description.trimmed().isEmpty())
        words << FNameplate.Description.simplified();
    if (words.isEmpty() && !FFileName.isEmpty())
        words << QFileInfo(FFileName).fileName();
    return words.join(QStringLiteral(", "));
}

void TNameplateKeeper::LoadRemembered()
{
    const QString fileName = RememberedNameplateFile();
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    QString error;
    if (const auto nameplate = ReadNameplateFile(fileName, error)) {
        SetNameplate(*nameplate, fileName);
        return;
    }
    // Deferred to the event loop with the window as context, so the error shows once the window
    // runs, and not at all if the window is gone first.
    QTimer::singleShot(0, FWindow, [window = FWindow, error] {
        shell::ShowError(QStringLiteral("Паспорт трансформатора не загружен.\n%1").arg(error), window);
    });
}

bool TNameplateKeeper::OpenFile(const QString& fileName)
{
    QString error;
    const std::optional<testobject::TNameplate> nameplate = ReadNameplateFile(fileName, error);
    if (!nameplate) {
        shell::ShowError(error, FWindow);
        return false;
    }
    RememberNameplateFile(fileName);
    SetNameplate(*nameplate, fileName);
    return true;
}

void TNameplateKeeper::EditNameplate()
{
    TNameplateForm form(FNameplate, FFileName, FReadsResistances, FWindow);
    form.SetFileDialogRunner(FFileRunner);
    // A set form runner stands in for the modal exec; a rejected form changes nothing.
    if (!(FFormRunner ? FFormRunner(form) : RunNameplateForm(form)))
        return;
    // A plate that was never saved leaves the remembered file unchanged, yet is still taken into
    // use.
    if (!form.FileName().isEmpty())
        RememberNameplateFile(form.FileName());
    SetNameplate(form.Nameplate(), form.FileName());
}

void TNameplateKeeper::ShowJudgement()
{
    if (!FView)
        FView = new TJudgementView(FWindow);
    // Marked stale even when the view already exists, so each opening rereads the file.
    FResistancesStale = true;
    FView->show();
    FView->raise();
    FView->activateWindow();
    Refresh();
}

void TNameplateKeeper::HideJudgement()
{
    if (FView)
        FView->hide();
}

void TNameplateKeeper::Refresh()
{
    // A hidden or never-made view costs nothing: neither the judge nor the comparison runs.
    if (!FView || !FView->isVisible())
        return;
    if (FResistancesStale)
        ReadResistances();
    FView->SetSheet(FJudge ? FJudge(FNameplate, FResistances) : testobject::TJudgementSheet{});
    FView->SetNotes(Notes());
    FView->SetNameplate(Caption());
    if (FCompare)
        FView->SetComparisons(FCompare(FNameplate, FResistances));
}

void TNameplateKeeper::ReadResistances()
{
    // Cleared first, so without resistance reading or a file name no grid or error from an earlier
    // read remains.
    FResistancesStale = false;
    FResistances.reset();
    FResistanceError.clear();
    const QString fileName = FNameplate.Judgement.ResistanceFile;
    if (!FReadsResistances || fileName.isEmpty())
        return;
    QString why;
    FResistances = ReadResistanceGrid(fileName, why);
    if (!FResistances)
        FResistanceError = QStringLiteral("Сопротивления обмоток не прочитаны из %1: %2")
                               .arg(QDir::toNativeSeparators(fileName), why);
}

void TNameplateKeeper::SetResultsNote(const QString& note)
{
    if (note == FResultsNote)
        return;
    FResultsNote = note;
    Refresh();
}

QStringList TNameplateKeeper::Notes() const
{
    QStringList notes;
    if (!FResultsNote.isEmpty())
        notes << FResultsNote;
    if (FNameplate == testobject::TNameplate{})
        notes << QStringLiteral("Паспорт трансформатора не задан: введите или откройте его в меню «Паспорт "
                                "трансформатора».");
    if (!FResistanceError.isEmpty())
        notes << FResistanceError;
    return notes;
}

} // namespace features::nameplate
