// The live display: the run's callbacks, the result grids, the info bar and the level bars.
#include "mainform.h"

#include "testset/fillers.h"
#include "look.h"
#include "shell/numberformat.h"
#include "window/rectangle.h"
#include "testset/status.h"
#include "testset/strings.h"
#include "texts.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

namespace m712 {

using namespace testset;

namespace {

// Refresh moves the device bar on every call, but decodes, folds and redraws only once this many
// milliseconds have passed since the last time.
constexpr std::uint32_t RefreshPeriodMs = 500;
// The input state that turns an input's label red; every other state shows it black.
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

// StartTest resets FLastRefreshTick, so the first fold and redraw come a full period after Start.
void TMainForm::Refresh()
{
    UpdateDeviceBar();
    const std::uint32_t now = FSeams.Clock->Tick();
    if (iolink::Elapsed(FLastRefreshTick, now) < RefreshPeriodMs)
        return;
    FLastRefreshTick = now;
    // The decoded block goes into the current mode's record under the present winding, scheme and
    // tap; with no mode nothing is folded, but the grid and the readings are still refreshed.
    const TMeasurementBlock block = DecodeMeasurement(FLink.TestSet.Measurement);
    if (const std::optional<TMode> mode = CurrentMode())
        ModeRules(*mode).Fold(FResults, block, Choice());
    ShowData();
    RefreshReadings(block);
}

void TMainForm::RefreshReadings(const TMeasurementBlock& block)
{
    const std::uint32_t status = block.Status;
    const std::optional<TMode> mode = CurrentMode();
    Info1->setText(FrequencyValid(status) ? WithUnit(block.Frequency, text::Hertz) : QString());
    // The phase order shows only for modes whose rules ask for it, and only while the status marks
    // the form factor valid; the ACB order is shown in red.
    if (!mode || !ModeRules(*mode).ShowsPhaseOrder || !FormFactorValid(status)) {
        Info2->clear();
    } else {
        const bool abc = PhaseOrderABC(status);
        Info2->setText(abc ? text::OrderABC : text::OrderACB);
        SetTextColor(Info2, abc ? look::Black : look::Red);
    }
    // The supply current shows only while the current mode regulates the source picked in the
    // list.
    const bool supplyShown = RegulatesWith(PSourceBox->currentIndex());
    Info5->setText(supplyShown ? WithUnit(FLink.TestSet.SupplyCurrent, text::Ampere) : QString());
    SetTextColor(Info3, InputColor(Input1State(status)));
    SetTextColor(Info4, InputColor(Input2State(status)));
}

void TMainForm::AfterRun()
{
    // With the device level at zero and regulation off, both bars update to zero width.
    FLink.TestSet.DeviceLevel = 0;
    FRegulating = false;
    UpdateDeviceBar();
    UpdateTargetBar();
}

// The judgement follows at the same pace as the grid.
void TMainForm::ShowData()
{
    // With no mode, or when Fill gives no table, the grid stays as it was, but
    // ShowResultsToFeatures still runs.
    if (const std::optional<TMode> mode = CurrentMode())
        if (const TTextTable* table = ModeRules(*mode).Fill(FResults, Tap()))
            ShowGrid(GridOf(*mode), *table);
    ShowResultsToFeatures();
}

// One update bracket, so the grid repaints once.
void TMainForm::ShowGrid(QTableWidget* grid, const TTextTable& table)
{
    grid->setUpdatesEnabled(false);
    ShowTable(table, [grid](int column, int row, const QString& text) {
        // Cells the grid does not have are skipped, so a table larger than the grid writes only
        // what fits.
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
    // The width is the container's width scaled by DeviceLevel over FullLevel: a 400-pixel row at
    // half of FullLevel gives 200.
    if (FRegulating)
        FDeviceBarWidth =
            RegLayout->width() * double(FLink.TestSet.DeviceLevel) / iolink::TTestSetValues::FullLevel;
    else if (FDeviceBarWidth != 0)
        FDeviceBarWidth = 0;
    DeviceRect->setGeometry(0, 0, int(std::lround(FDeviceBarWidth)), RegLayout->height());
}

void TMainForm::UpdateTargetBar()
{
    // A 400-pixel row at 25 percent gives a 100-pixel target bar.
    if (FRegulating)
        FTargetBarWidth = RegLayout->width() * FLevelPercent / 100;
    else if (FTargetBarWidth != 0)
        FTargetBarWidth = 0;
    TaskRect->setGeometry(0, 0, int(std::lround(FTargetBarWidth)), RegLayout->height());
}

QTableWidget* TMainForm::GridOf(TMode mode)
{
    // NoLoad and ShortCircuit share the three-phase grid, and P3Grid fills that page on first
    // reach; LowVoltage and any value outside the cases fall through to P1Grid.
    switch (mode) {
    case TMode::LowVoltage:
        break;
    case TMode::NoLoad:
    case TMode::ShortCircuit:
        return P3Grid();
    case TMode::Ratio:
        return KTGrid();
    }
    return P1Grid;
}

void TMainForm::SetAllInfoColors(const QColor& color)
{
    for (QLabel* cell : {Info1, Info2, Info3, Info4, Info5})
        SetTextColor(cell, color);
}

} // namespace m712
