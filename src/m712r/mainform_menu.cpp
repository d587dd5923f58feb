// The side menu's clearing command and the judgement.
#include "mainform.h"

#include "judging.h"
#include "shell/dialogs.h"
#include "testobject/judgement.h"
#include "texts.h"

namespace m712r {

void TMainForm::AClearDataExecute()
{
    HideMenu();
    if (shell::Confirm(text::AskClearData, this))
        ClearResistanceTable();
}

// The resistances judged against the nameplate; the meter's own grid, so no file is read.
void TMainForm::CreateJudging()
{
    NameplateKeeper().SetJudge(
        [this](const testobject::TNameplate& nameplate, const std::optional<testobject::TResistanceGrid>&) {
            return testobject::JudgeResistances(nameplate, ResistanceGrid(FData.ResistanceTable));
        },
        false);
}

} // namespace m712r
