// The side menu's clearing commands, export preparation, the judgement, the protocol and the Back
// key.
#include "mainform.h"

#include "report.h"
#include "texts.h"

#include "instruments/protocolparts.h"
#include "shell/dialogs.h"
#include "testobject/judgement.h"
#include "testset/judging.h"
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

// The results judged against the nameplate, with the winding resistances of the meter's file the
// plate names.
void TMainForm::CreateJudging()
{
    NameplateKeeper().SetJudge(
        [this](const testobject::TNameplate& nameplate,
               const std::optional<testobject::TResistanceGrid>& resistances) {
            return testobject::JudgeTestSet(nameplate, TestSetValues(FResults), resistances);
        },
        true);
}

// The results with the test set as its last run identified it; the meter's data file of the same
// transformer, when the form took one in, adds its tests and corrects the load loss.
void TMainForm::CreateProtocol()
{
    ProtocolMaker().SetBuilder(
        [this] {
            instruments::TInstrumentData own;
            own.TestSet = &FResults;
            own.TestSetName = FRun.Device.DeviceName;
            own.TestSetNumber = FRun.Device.DeviceNumber;
            return own;
        },
        window::TDataFileKind::Meter);
}

// The Back key first takes the focus from a ratio box.
bool TMainForm::TakeBackKey()
{
    for (QLineEdit* edit : {Edit1, Edit2})
        if (edit->hasFocus()) {
            edit->clearFocus();
            return true;
        }
    return false;
}

} // namespace m712
