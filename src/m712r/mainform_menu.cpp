// The side menu's clearing command, the judgement and the protocol.
#include "mainform.h"

#include "texts.h"

#include "instruments/protocolparts.h"
#include "meter/judging.h"
#include "shell/dialogs.h"
#include "testobject/judgement.h"

namespace m712r {

using namespace meter;

void TMainForm::AClearDataExecute()
{
    HideMenu();
    if (!shell::Confirm(text::AskClearData, this))
        return;
    ClearResistanceTable();
    emit ResultsChanged();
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

// The grid with the meter as its last run identified it; the test set's data file of the same
// transformer, when the form took one in, adds its tests ahead of the grid.
void TMainForm::CreateProtocol()
{
    ProtocolMaker().SetBuilder(
        [this] {
            instruments::TInstrumentData own;
            own.Meter = &FData.ResistanceTable;
            own.MeterName = FRun.Device.DeviceName;
            own.MeterNumber = FRun.Device.DeviceNumber;
            return own;
        },
        window::TDataFileKind::TestSet);
}

} // namespace m712r
