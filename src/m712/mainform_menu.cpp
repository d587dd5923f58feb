// The side menu, clearing, export preparation, the Back key and closing.
#include "mainform.h"

#include "rectangle.h"
#include "report.h"
#include "shell/dialogs.h"
#include "shell/placement.h"
#include "strings.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>

namespace m712 {

namespace {
constexpr std::uint32_t ClosingPollMs = 50;
} // namespace

void TMainForm::SetFileEntries(TFileEntries entries)
{
    FFileEntries = std::move(entries);
}

void TMainForm::AFileOpenExecute()
{
    HideMenu();
    files::RunEntry(FFileEntries.OpenDataFile);
}

void TMainForm::AFileSaveExecute()
{
    HideMenu();
    files::RunEntry(FFileEntries.SaveDataFile);
}

// The export writes every table with the system's decimal separator; the grids keep showing
// theirs until the next refresh rebuilds the shown table with the point.
void TMainForm::AExportExecute()
{
    HideMenu();
    PrepareExport(FResults);
    files::RunEntry(FFileEntries.ExportFile);
}

void TMainForm::AClearModeDataExecute()
{
    HideMenu();
    if (!shell::Confirm(text::AskClearModeData, this))
        return;
    switch (Mode()) {
    case 0:
        ClearLowVoltageResult(FResults.LowVoltageData);
        break;
    case 1:
        ClearThreePhaseResult(FResults.NoLoadData);
        break;
    case 2:
        ClearThreePhaseResult(FResults.ShortCircuitData);
        break;
    case 3:
        for (TRatioResult& record : FResults.RatioData)
            ClearRatioResult(record);
        break;
    default:
        break;
    }
    ShowData();
}

void TMainForm::AClearAllDataExecute()
{
    HideMenu();
    if (!shell::Confirm(text::AskClearAllData, this))
        return;
    FResults.ClearAll();
    ShowData();
}

void TMainForm::keyReleaseEvent(QKeyEvent* event)
{
    FormKeyUp(event);
    if (!event->isAccepted())
        QWidget::keyReleaseEvent(event);
}

// The Back key of touch devices; on a desktop keyboard the browser's Back key.
void TMainForm::FormKeyUp(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Back || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    event->accept();
    if (Edit1->hasFocus())
        Edit1->clearFocus();
    else if (Edit2->hasFocus())
        Edit2->clearFocus();
    else if (shell::Confirm(text::AskQuit, this))
        close();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    FClose.Handle(event, [this] { FormClose(); });
}

void TMainForm::FormClose()
{
    TabControl1->setCurrentIndex(ClosingPage);
    SetUIState(TUIState::Closing);
    WaitForThreads();
    shell::SaveFormPlacement(*this);
}

void TMainForm::WaitForThreads()
{
    // The run's calls into the window are served meanwhile (and ignored).
    FThreads.WaitAll(FLink.Run, [this] { FSeams.Clock->Sleep(ClosingPollMs); });
}

} // namespace m712
