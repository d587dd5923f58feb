// The side menu's clearing commands, export preparation and the Back key.
#include "mainform.h"

#include "report.h"
#include "texts.h"

#include "shell/dialogs.h"
#include "testset/strings.h"

#include <QLineEdit>

namespace m712 {

using namespace testset;

// The export writes every table with the system's decimal separator; the grids keep showing
// theirs until the next refresh rebuilds the shown table with the point.
void TMainForm::PrepareExport()
{
    m712::PrepareExport(FResults);
}

void TMainForm::AClearModeDataExecute()
{
    HideMenu();
    if (!shell::Confirm(text::AskClearModeData, this))
        return;
    if (const std::optional<TMode> mode = CurrentMode())
        ModeRules(*mode).Clear(FResults);
    ShowData();
    emit ResultsChanged();
}

void TMainForm::AClearAllDataExecute()
{
    HideMenu();
    if (!shell::Confirm(text::AskClearAllData, this))
        return;
    FResults.ClearAll();
    ShowData();
    emit ResultsChanged();
}

// The Back key first takes the focus from a ratio box.
bool TMainForm::TakeBackKey()
{
    for (QLineEdit* edit : {FThreePhase.Edit1, FThreePhase.Edit2})
        if (edit && edit->hasFocus()) {
            edit->clearFocus();
            return true;
        }
    return false;
}

} // namespace m712
