#pragma once

#include "comparison/earlier.h"
#include "files/fileform.h"
#include "judgementview.h"
#include "testobject/judgement.h"
#include "testobject/nameplate.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace features::nameplate {

class TNameplateForm;

// Shows the form modally; true when it was accepted. Tests answer it without a modal loop.
using TNameplateFormRunner = std::function<bool(TNameplateForm& form)>;
bool RunNameplateForm(TNameplateForm& form);

// How a program judges its results against the plate. The resistances come from the meter's
// data file that the plate names, read only for a program that asks for them.
using TJudge = std::function<testobject::TJudgementSheet(
    const testobject::TNameplate& nameplate, const std::optional<testobject::TResistanceGrid>& resistances)>;

// The results against the transformer's earlier tests, for the plate and the resistances they are
// judged with. The program's assembly knows where the earlier tests are kept; the keeper does not.
using TCompare = std::function<comparison::TComparisons(
    const testobject::TNameplate& nameplate, const std::optional<testobject::TResistanceGrid>& resistances)>;

// The transformer under test as a window knows it: the nameplate in use and the file it came from,
// the form that edits it, and the view of the results judged against it. The view is made when
// first shown and judges only while it shows, so a window that never opens it pays nothing.
class TNameplateKeeper
{
public:
    explicit TNameplateKeeper(QWidget* window) : FWindow(window) {}

    void SetJudge(TJudge judge, bool readsResistances);
    // Called, as the judge is, only while the view shows; without it the view has no comparison.
    void SetCompare(TCompare compare) { FCompare = std::move(compare); }
    void SetFormRunner(TNameplateFormRunner runner) { FFormRunner = std::move(runner); }
    void SetFileDialogRunner(files::TFileDialogRunner runner) { FFileRunner = std::move(runner); }

    const testobject::TNameplate& Nameplate() const { return FNameplate; }
    const QString& FileName() const { return FFileName; }
    void SetNameplate(const testobject::TNameplate& nameplate, const QString& fileName);
    // Told whenever the plate in use or its file changes.
    void WhenChanged(std::function<void()> changed) { FChanged = std::move(changed); }
    // The plate in use in a few words: its serial number and type, else its file's name; empty
    // when there is none.
    QString Caption() const;

    // At start-up: takes the plate from the file the program used last, if that still exists. A
    // file that cannot be read is reported once the window shows; the program starts anyway.
    void LoadRemembered();

    // Takes the plate from a file named by the user, as the form's "Открыть" does, and keeps it for
    // the next start; a file that cannot be read is reported and the plate in use stays.
    bool OpenFile(const QString& fileName);
    void EditNameplate();
    void ShowJudgement();
    void HideJudgement();
    // The window's data changed: the view, if it shows, judges them anew.
    void Refresh();
    // Where the window's results come from, when not from its own runs or files ("Результаты из
    // архива: ..."); the view says it first. Empty: nothing to say.
    void SetResultsNote(const QString& note);

    TJudgementView* View() const { return FView; }

private:
    void ReadResistances();
    QStringList Notes() const;

    QWidget* FWindow;
    testobject::TNameplate FNameplate;
    QString FFileName;
    TJudge FJudge;
    TCompare FCompare;
    bool FReadsResistances = false;
    // Read again when the view opens or the plate changes, not at every refresh.
    bool FResistancesStale = true;
    std::optional<testobject::TResistanceGrid> FResistances;
    QString FResistanceError;
    TNameplateFormRunner FFormRunner;
    files::TFileDialogRunner FFileRunner;
    QPointer<TJudgementView> FView;
    std::function<void()> FChanged;
    QString FResultsNote;
};

} // namespace features::nameplate
