// The live display: the run's callbacks, the result grids, the info bar and the level bars.
#include "mainform.h"

#include "fillers.h"
#include "link/devicetitle.h"
#include "look.h"
#include "rectangle.h"
#include "shell/numberformat.h"
#include "shell/runend.h"
#include "status.h"
#include "strings.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

namespace m712 {

namespace {

constexpr std::uint32_t RefreshPeriodMs = 500;
constexpr int InputAlarm = 3;

// A number with two decimals and its unit; no text when there is no number.
QString WithUnit(double value, const QString& unit)
{
    const QString number = shell::FormatFixed(value, 2);
    return number.isEmpty() ? QString() : number + unit;
}

QColor InputColor(int state)
{
    return state == InputAlarm ? look::Red : look::Black;
}

} // namespace

void TMainForm::OnDataStart()
{
    if (FClose.Closing())
        return;
    SetUIState(TUIState::Running);
    TitleLabel->setText(iolink::DeviceTitle(FLink.Run.Device, QStringLiteral(" #"), QStringLiteral(" v")));
}

void TMainForm::OnData()
{
    if (FClose.Closing())
        return;
    UpdateDeviceBar();
    const std::uint32_t now = FSeams.Clock->Tick();
    if (iolink::Elapsed(FLastRefreshTick, now) < RefreshPeriodMs)
        return;
    FLastRefreshTick = now;
    FoldMeasurement();
    ShowData();
    RefreshReadings();
}

void TMainForm::FoldMeasurement()
{
    const TMeasurementBlock block = DecodeMeasurement(FLink.TestSet.Measurement);
    switch (Mode()) {
    case 0:
        ComputeLowVoltage(FResults.LowVoltageData, block, WindingBox->currentIndex(),
                          FLink.TestSet.TestConfig[1]);
        break;
    case 1:
        ApplyRatios(FResults.NoLoadData, block, FResults.VoltageRatio, FResults.CurrentRatio);
        break;
    case 2:
        ApplyRatios(FResults.ShortCircuitData, block, FResults.VoltageRatio, FResults.CurrentRatio);
        break;
    case 3:
        if (IsTap(Tap()))
            CopyRatioBlock(FResults.RatioData[std::size_t(Tap())], block);
        break;
    default:
        break;
    }
}

void TMainForm::RefreshReadings()
{
    const TMeasurementBlock block = DecodeMeasurement(FLink.TestSet.Measurement);
    const std::uint32_t status = block.Status;
    Info1->setText(FrequencyValid(status) ? WithUnit(block.Frequency, text::Hertz) : QString());
    if (Mode() == 0 || !FormFactorValid(status)) {
        Info2->clear();
    } else {
        const bool abc = PhaseOrderABC(status);
        Info2->setText(abc ? text::OrderABC : text::OrderACB);
        SetInfoColor(Info2, abc ? look::Black : look::Red);
    }
    const bool supplyShown = Mode() == 3 || (Mode() == 0 && PSourceBox->currentIndex() == 0);
    Info5->setText(supplyShown ? WithUnit(FLink.TestSet.SupplyCurrent, text::Ampere) : QString());
    SetInfoColor(Info3, InputColor(Input1State(status)));
    SetInfoColor(Info4, InputColor(Input2State(status)));
}

void TMainForm::OnThreadExit()
{
    if (FClose.Closing())
        return;
    if (!shell::KeepRunResults(FLink.Run.ErrorText, FKeepResults, this))
        RestoreResults();
    SetUIState(TUIState::Idle);
    FLink.TestSet.DeviceLevel = 0;
    FRegulating = false;
    UpdateDeviceBar();
    UpdateTargetBar();
}

void TMainForm::ShowData()
{
    switch (Mode()) {
    case 0:
        FillLowVoltageTable(FResults.LowVoltageData, FResults.LowVoltageTable);
        ShowGrid(P1Grid, FResults.LowVoltageTable);
        break;
    case 1:
        FillThreePhaseTable(FResults.NoLoadData, FResults.NoLoadTable);
        ShowGrid(P3Grid, FResults.NoLoadTable);
        break;
    case 2:
        FillThreePhaseTable(FResults.ShortCircuitData, FResults.ShortCircuitTable);
        ShowGrid(P3Grid, FResults.ShortCircuitTable);
        break;
    case 3:
        if (IsTap(Tap())) {
            FResults.FillRatioTable(Tap());
            ShowGrid(KTGrid, FResults.RatioTable[std::size_t(Tap())]);
        }
        break;
    default:
        break;
    }
}

// One update bracket, so the grid repaints once.
void TMainForm::ShowGrid(QTableWidget* grid, const TTextTable& table)
{
    grid->setUpdatesEnabled(false);
    ShowTable(table, [grid](int column, int row, const QString& text) {
        if (QTableWidgetItem* item = grid->item(row, column))
            item->setText(text);
    });
    grid->setUpdatesEnabled(true);
}

void TMainForm::RestoreResults()
{
    FResults.RestoreRecords(Tap());
    ShowData();
}

void TMainForm::UpdateDeviceBar()
{
    if (FRegulating)
        FDeviceBarWidth =
            RegLayout->width() * double(FLink.TestSet.DeviceLevel) / iolink::TTestSetValues::FullLevel;
    else if (FDeviceBarWidth != 0)
        FDeviceBarWidth = 0;
    DeviceRect->setGeometry(0, 0, int(std::lround(FDeviceBarWidth)), RegLayout->height());
}

void TMainForm::UpdateTargetBar()
{
    if (FRegulating)
        FTargetBarWidth = RegLayout->width() * FLevelPercent / 100;
    else if (FTargetBarWidth != 0)
        FTargetBarWidth = 0;
    TaskRect->setGeometry(0, 0, int(std::lround(FTargetBarWidth)), RegLayout->height());
}

void TMainForm::SetInfoColor(QLabel* cell, const QColor& color)
{
    if (cell->palette().color(QPalette::WindowText) == color)
        return;
    QPalette palette = cell->palette();
    palette.setColor(QPalette::WindowText, color);
    cell->setPalette(palette);
}

void TMainForm::SetAllInfoColors(const QColor& color)
{
    for (QLabel* cell : {Info1, Info2, Info3, Info4, Info5})
        SetInfoColor(cell, color);
}

void TMainForm::SetTitleColor(const QColor& color)
{
    TitleRect->SetFill(color);
}

QColor TMainForm::TitleColor() const
{
    return TitleRect->Fill();
}

} // namespace m712
