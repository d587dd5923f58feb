// The side menu, clearing, the Back key and closing.
#include "mainform.h"

#include "shell/dialogs.h"
#include "shell/placement.h"
#include "texts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTableWidget>
#include <QThread>

namespace m712r {

namespace {
constexpr unsigned long ClosingPollMs = 50;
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

// Nothing to prepare: the export formats the numbers itself.
void TMainForm::AExportExecute()
{
    HideMenu();
    files::RunEntry(FFileEntries.ExportFile);
}

void TMainForm::AClearDataExecute()
{
    HideMenu();
    if (shell::Confirm(text::AskClearData, this))
        ClearResistanceTable();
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
    if (shell::Confirm(text::AskQuit, this))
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
    // The run's calls into the window are served meanwhile: the meter's stop keeps the read-outs current.
    FThreads.WaitAll(FLink.Run, [] { QThread::msleep(ClosingPollMs); });
}

} // namespace m712r
