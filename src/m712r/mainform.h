#pragma once

#include "files/fileentries.h"
#include "link/endpoint.h"
#include "link/iothread.h"
#include "link/runthreads.h"
#include "link/meter.h"
#include "link/runvalues.h"
#include "shell/sidemenu.h"
#include "shell/waitingclose.h"
#include "resistance.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QAbstractButton;
class QAction;
class QLabel;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace m712r {

// The link's values of M712R, created at start-up before the windows and destroyed after them.
struct TLinkValues
{
    iolink::TRunValues Run;
    iolink::TMeterValues Meter;
};

// Starts the thread of a run the window has set up.
using TRunStarter = std::function<void(const iolink::TRunSetup& setup, iolink::TMeterValues& meter)>;

// Where the window's test runs go. The program always keeps the instrument and the real run
// thread; tests aim the runs at the simulator on loopback, or start no thread and call back by
// hand with readings no simulator gives.
struct TFormSeams
{
    iolink::TEndpoint Endpoint = iolink::TEndpoint::Instrument();
    TRunStarter StartRun; // empty: the meter's run thread
};

// The side menu's file commands; the program hands them to the file window.
using TFileEntries = files::TFileEntries;

enum class TUIState { Idle, Starting, Running, Stopping, Closing };

// The resistance window of M712R: the grid of windings and connections, the cell to measure, the
// test commands, the meter's read-outs and the side menu. Its logic lives in plain members, so it
// works the same with or without a screen. The thread's callbacks arrive on this window's thread.
class TMainForm : public QWidget, public iolink::IRunObserver
{
    Q_OBJECT

public:
    TMainForm(TResistanceData& data, TLinkValues& link, TFormSeams seams = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    void SetFileEntries(TFileEntries entries);

    // Test control.
    void StartTest();
    void EndTest();
    void SetUIState(TUIState state);

    // What the run thread calls, each while it waits.
    void OnDataStart() override;
    void OnData() override;
    void OnThreadExit() override;

    // The table in the grid: one entry (row 0..10, column 0..5) or all of them.
    void ShowResistanceCell(int row, int column);
    void ShowResistanceTable();
    void RestoreResistanceTable();
    void ClearResistanceTable();

    // The grid's selected cell, in grid rows and columns (titles at 0); -1 when there is none.
    int SelectedRow() const;
    int SelectedColumn() const;
    // Selects a cell as a click would; false when the cell may not be selected now.
    bool SelectCell(int row, int column);
    bool CellSelectable(int row, int column) const;

    // Side menu.
    void ShowMenu() { FSideMenu.Show(); }
    void HideMenu() { FSideMenu.Hide(); }
    bool MenuShown() const { return FSideMenu.Shown(); }

    // Closing: lets a running test stop the meter and waits for its thread.
    void WaitForThreads();

    TUIState UIState() const { return FState; }
    int MeasureRow() const { return FMeasureRow; }
    int MeasureColumn() const { return FMeasureColumn; }
    std::uint8_t ShownState() const { return FShownState; }
    bool KeepResults() const { return FKeepResults; }
    bool SelectionLocked() const { return FSelectionLocked; }
    QColor TitleColor() const { return FTitleColor; }
    static QColor TextColor(const QLabel* label);

    // The window's controls, named as its components.
    QWidget* ToolBar1 = nullptr;
    QWidget* TitleRect = nullptr;
    QToolButton* MenuButton = nullptr;
    QLabel* TitleLabel = nullptr;
    QLabel* AboutLabel = nullptr;
    QWidget* MainLayout = nullptr;
    QStackedWidget* TabControl1 = nullptr;
    QWidget* TabItem1 = nullptr;
    QWidget* TabItem2 = nullptr;
    QTableWidget* RGrid = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* InfoRect = nullptr;
    QLabel* Info1 = nullptr;
    QLabel* Info2 = nullptr;
    QLabel* Info3 = nullptr;
    QLabel* Info4 = nullptr;
    QWidget* Layout1 = nullptr;
    QToolButton* StopButton = nullptr;
    QToolButton* CancelButton = nullptr;
    QToolButton* StartButton = nullptr;
    QWidget* MenuLayout = nullptr;
    QWidget* MenuRect = nullptr;
    std::array<QAbstractButton*, 4> MenuEntries{};

    QAction* AStart = nullptr;
    QAction* AStop = nullptr;
    QAction* ACancel = nullptr;
    QAction* AFileOpen = nullptr;
    QAction* AFileSave = nullptr;
    QAction* AExport = nullptr;
    QAction* AClearData = nullptr;

    static constexpr int GridPage = 0;
    static constexpr int ClosingPage = 1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building (mainform.cpp).
    void FormCreate();
    void CreateActions();
    void CreateTitleBar();
    void CreatePages();
    void CreateInfoRect();
    void CreateButtonRow();
    void CreateMenu();
    void WriteGridTitles();

    // Width rules, run whenever their container changes size.
    void RGridResize();
    void InfoRectResize();
    void Layout1Resize();
    void FormResize();

    // Test control and display (mainform_run.cpp).
    void AStartExecute();
    void AStopExecute();
    void ACancelExecute();
    void StartThread();
    void SetInfoColor(QLabel* label, const QColor& color);
    void SetReadoutColors(const QColor& color);
    void SetTitleColor(const QColor& color);
    void SetCellText(int column, int row, const QString& text);

    // Side menu and exit (mainform_menu.cpp).
    void MenuButtonClick() { FSideMenu.Toggle(); }
    void MenuLayoutClick() { HideMenu(); }
    void TitleLabelClick() { FSideMenu.HideIfShown(); }
    void AFileOpenExecute();
    void AFileSaveExecute();
    void AExportExecute();
    void AClearDataExecute();
    void FormKeyUp(QKeyEvent* event);
    void FormClose();

    TResistanceData& FData;
    TLinkValues& FLink;
    TFormSeams FSeams;
    TFileEntries FFileEntries;
    shell::TSideMenu FSideMenu;

    TUIState FState = TUIState::Idle;
    int FMeasureRow = 1;
    int FMeasureColumn = 1;
    std::uint8_t FShownState = 0;
    bool FKeepResults = false;
    bool FSelectionLocked = false;
    QColor FTitleColor;
    // Once closing has begun, callbacks already on their way are ignored, but for
    // the refreshes of the meter's stop.
    shell::TWaitingClose FClose;
    std::array<QWidget*, 3> FInfoSeparators{};
    std::array<QWidget*, 2> FInfoLines{};
    // Every run thread not yet deleted: the thread of a run that has just ended may still be
    // finishing when the next one starts.
    iolink::TRunThreads FThreads;
};

} // namespace m712r
