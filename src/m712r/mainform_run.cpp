// Test control, the window states, the meter's readings and the table in the grid.
#include "mainform.h"

#include "meter/metertexts.h"
#include "texts.h"
#include "window/look.h"

#include <QAction>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

namespace m712r {

using namespace meter;

namespace look = window::look;

// Start does nothing unless a value cell is selected; StartTest decides what the run keeps.
void TMainForm::StartExecute()
{
    StartTest();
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

iolink::TIOThread* TMainForm::NewRunThread(const iolink::TRunSetup& setup)
{
    return new iolink::TMeterThread(setup, FLink.Meter);
}

void TMainForm::SetUIState(TUIState state)
{
    TMainWindow::SetUIState(state);
    switch (state) {
    case TUIState::Idle:
        for (QLabel* readout : {Info1, Info2, Info3, Info4})
            readout->clear();
        SetReadoutColors(look::Transparent);
        FSelectionLocked = false;
        break;
    case TUIState::Starting:
        FSelectionLocked = true;
        break;
    case TUIState::Running:
        SetReadoutColors(look::Black);
        break;
    case TUIState::Stopping:
    case TUIState::Closing:
        break;
    }
}

void TMainForm::Refresh()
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
        SetTextColor(Info4, look::Red);
        Info4->setText(OverloadText());
    } else if (meter.MeterState == iolink::MeterIdle || meter.MeterState == iolink::MeterStopped) {
        Info4->clear();
    } else {
        Info4->setText(CurrentText(meter.MeterCurrent));
    }
    Info2->setText(ModeName(meter.MeterFlags));
    ShowResultsToFeatures();
}

void TMainForm::SetCellText(int column, int row, const QString& text)
{
    if (QTableWidgetItem* item = RGrid->item(row, column))
        item->setText(text);
}

void TMainForm::ShowResistanceCell(int row, int column)
{
    meter::ShowResistanceCell(FData.ResistanceTable, row, column,
                              [this](int c, int r, const QString& text) { SetCellText(c, r, text); });
}

// One update bracket, so the grid repaints once; the judgement follows.
void TMainForm::ShowResistanceTable()
{
    RGrid->setUpdatesEnabled(false);
    meter::ShowResistanceTable(FData.ResistanceTable,
                               [this](int c, int r, const QString& text) { SetCellText(c, r, text); });
    RGrid->setUpdatesEnabled(true);
    ShowResultsToFeatures();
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

void TMainForm::SetReadoutColors(const QColor& color)
{
    for (QLabel* readout : {Info1, Info2, Info3, Info4})
        SetTextColor(readout, color);
}

} // namespace m712r
