// Test control, the window states, the run's callbacks and the table in the grid.
#include "mainform.h"

#include "link/devicetitle.h"
#include "metertexts.h"
#include "shell/runend.h"
#include "texts.h"

#include <QAction>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

namespace m712r {

namespace {
const QColor Transparent = QColor::fromRgba(0x00000000);
const QColor Black = QColor::fromRgba(0xFF000000);
const QColor Red = QColor::fromRgba(0xFFFF0000);
const QColor Running = QColor::fromRgb(0xFFA500); // the title bar during a test
} // namespace

void TMainForm::AStartExecute()
{
    StartTest();
}

void TMainForm::AStopExecute()
{
    FKeepResults = true;
    EndTest();
}

void TMainForm::ACancelExecute()
{
    FKeepResults = false;
    EndTest();
}

void TMainForm::StartTest()
{
    // Only a value cell can be measured: a title cell, or none, has no entry to write.
    const int row = SelectedRow();
    const int column = SelectedColumn();
    if (row < 1 || row > RowCount || column < 1 || column > ColumnCount)
        return;
    // F9 works with the side menu open; its commands must not overlap a run.
    HideMenu();
    FShownState = 0;
    FKeepResults = true;
    FData.SaveResistanceTable();
    FLink.Meter.MeasureChannel = std::uint8_t(column - 1);
    FMeasureRow = row;
    FMeasureColumn = column;
    // The cell stays empty until the meter measures.
    FData.SetEntry(row - 1, column - 1, NoValue);
    ShowResistanceCell(row - 1, column - 1);
    SetUIState(TUIState::Starting);
    StartThread();
}

void TMainForm::StartThread()
{
    const iolink::TRunSetup setup = iolink::WindowRunSetup(FLink.Run, this, FSeams.Endpoint);
    if (FSeams.StartRun) {
        FSeams.StartRun(setup, FLink.Meter);
        return;
    }
    // The thread frees itself when its run is over; the run values keep a guarded handle to it.
    FThreads.Start(new iolink::TMeterThread(setup, FLink.Meter));
}

void TMainForm::EndTest()
{
    SetUIState(TUIState::Stopping);
    if (FLink.Run.IOThread)
        FLink.Run.IOThread->requestInterruption();
}

void TMainForm::SetUIState(TUIState state)
{
    FState = state;
    switch (state) {
    case TUIState::Idle:
        MenuButton->setEnabled(true);
        SetTitleColor(Transparent);
        StartButton->setDown(false);
        AStart->setEnabled(true);
        AStop->setEnabled(false);
        ACancel->setEnabled(false);
        for (QLabel* readout : {Info1, Info2, Info3, Info4})
            readout->clear();
        SetReadoutColors(Transparent);
        FSelectionLocked = false;
        break;
    case TUIState::Starting:
        MenuButton->setEnabled(false);
        SetTitleColor(Running);
        AStart->setEnabled(false);
        // After disabling: a button that becomes disabled lets go of its pressed look.
        StartButton->setDown(true);
        FSelectionLocked = true;
        break;
    case TUIState::Running:
        AStop->setEnabled(true);
        ACancel->setEnabled(true);
        SetReadoutColors(Black);
        break;
    case TUIState::Stopping:
        AStop->setEnabled(false);
        ACancel->setEnabled(false);
        break;
    case TUIState::Closing:
        MenuButton->setEnabled(false);
        SetTitleColor(Transparent);
        AStart->setEnabled(false);
        AStop->setEnabled(false);
        ACancel->setEnabled(false);
        break;
    }
}

void TMainForm::OnDataStart()
{
    if (FClose.Closing())
        return;
    SetUIState(TUIState::Running);
    TitleLabel->setText(iolink::DeviceTitle(FLink.Run.Device, text::NumberMark, text::VersionMark));
}

// Also while closing: the read-outs follow the meter until its stop is confirmed.
void TMainForm::OnData()
{
    const iolink::TMeterValues& meter = FLink.Meter;
    if (meter.MeterState == iolink::MeterMeasuring) {
        FData.SetEntry(FMeasureRow - 1, FMeasureColumn - 1, meter.MeterResistance);
        ShowResistanceCell(FMeasureRow - 1, FMeasureColumn - 1);
        Info3->setText(VoltageText(meter.MeterVoltage));
    } else {
        Info3->clear();
    }
    if (meter.MeterState != FShownState) {
        FShownState = meter.MeterState;
        Info1->setText(StateName(FShownState));
    }
    if (meter.MeterFlags & iolink::MeterOverloadFlag) {
        SetInfoColor(Info4, Red);
        Info4->setText(OverloadText());
    } else if (meter.MeterState == iolink::MeterIdle || meter.MeterState == iolink::MeterStopped) {
        Info4->clear();
    } else {
        Info4->setText(CurrentText(meter.MeterCurrent));
    }
    Info2->setText(ModeName(meter.MeterFlags));
}

void TMainForm::OnThreadExit()
{
    if (FClose.Closing())
        return;
    if (!shell::KeepRunResults(FLink.Run.ErrorText, FKeepResults, this))
        RestoreResistanceTable();
    SetUIState(TUIState::Idle);
}

void TMainForm::SetCellText(int column, int row, const QString& text)
{
    if (QTableWidgetItem* item = RGrid->item(row, column))
        item->setText(text);
}

void TMainForm::ShowResistanceCell(int row, int column)
{
    m712r::ShowResistanceCell(FData.ResistanceTable, row, column,
                              [this](int c, int r, const QString& text) { SetCellText(c, r, text); });
}

// One update bracket, so the grid repaints once.
void TMainForm::ShowResistanceTable()
{
    RGrid->setUpdatesEnabled(false);
    m712r::ShowResistanceTable(FData.ResistanceTable,
                               [this](int c, int r, const QString& text) { SetCellText(c, r, text); });
    RGrid->setUpdatesEnabled(true);
}

void TMainForm::RestoreResistanceTable()
{
    FData.RestoreResistanceTable();
    ShowResistanceTable();
}

void TMainForm::ClearResistanceTable()
{
    FData.ClearResistanceTable();
    ShowResistanceTable();
}

QColor TMainForm::TextColor(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

void TMainForm::SetInfoColor(QLabel* label, const QColor& color)
{
    if (TextColor(label) == color)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void TMainForm::SetReadoutColors(const QColor& color)
{
    for (QLabel* readout : {Info1, Info2, Info3, Info4})
        SetInfoColor(readout, color);
}

} // namespace m712r
