// The side menu's clearing command, the judgement and the protocol.
#include "mainform.h"

#include "meter/judging.h"
#include "meter/protocoltests.h"
#include "shell/dialogs.h"
#include "testobject/judgement.h"
#include "texts.h"

namespace m712r {

using namespace meter;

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

// The grid with the meter as its last run identified it. The test set's results join only through
// the office tool, which reads both programs' files.
void TMainForm::CreateProtocol()
{
    window::TProtocolFormSetup setup;
    setup.Hint = QStringLiteral("Результаты M712 (файл .d5) вместе с этими сопротивлениями сводит в один "
                                "протокол программа m712-protocol.");
    ProtocolMaker().SetBuilder(
        [this](protocol::TProtocol& made, const std::optional<testobject::TResistanceGrid>&) {
            made.Header.Instruments.push_back(MeterInstrument(FRun.Device.DeviceName, FRun.Device.DeviceNumber));
            AddResistances(made, FData.ResistanceTable);
        },
        setup);
}

} // namespace m712r
