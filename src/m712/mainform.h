#pragma once

#include "link/clock.h"
#include "files/fileentries.h"
#include "link/endpoint.h"
#include "link/iothread.h"
#include "link/runthreads.h"
#include "link/runvalues.h"
#include "link/testset.h"
#include "shell/sidemenu.h"
#include "shell/waitingclose.h"
#include "results.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace m712 {

class TMenuEntry;
class TRectangle;

// The link's values of M712, created at start-up before the windows and destroyed after them.
struct TLinkValues
{
    iolink::TRunValues Run;
    iolink::TTestSetValues TestSet;
};

// Where the window's test runs go and which clock times its refreshes. The program always keeps
// the defaults; tests aim the runs at the simulator on loopback and drive time themselves.
struct TFormSeams
{
    iolink::TEndpoint Endpoint = iolink::TEndpoint::Instrument();
    iolink::IClock* Clock = &iolink::TSteadyClock::Instance();
};

// The side menu's file commands; the program hands them to the file window.
using TFileEntries = files::TFileEntries;

enum class TUIState { Idle, Starting, Running, Stopping, Closing };

// The test window of M712: the mode list and its pages, the test commands, the live readings,
// the result grids and the side menu. Its logic lives in plain members, so it works the same
// with or without a screen. The thread's callbacks arrive on this window's thread.
class TMainForm : public QWidget, public iolink::IRunObserver
{
    Q_OBJECT

public:
    TMainForm(TResults& results, TLinkValues& link, TFormSeams seams = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    void SetFileEntries(TFileEntries entries);

    // Test control.
    void StartTest();
    // Reads a ratio box; shows "Число введено с ошибкой" and leaves `value` alone when the text
    // is not a number a 32-bit float can hold.
    bool ParseNumber(const QString& text, float& value, bool emptyMeansOne);
    void EndTest();
    void SetLevel(double percent);
    void StepLevel(double step);
    void SetUIState(TUIState state);

    // What the run thread calls, each while it waits.
    void OnDataStart() override;
    void OnData() override;
    void OnThreadExit() override;

    // Rebuilds the current mode's text table from its record and shows it.
    void ShowData();
    void RestoreResults();
    void UpdateDeviceBar();
    void UpdateTargetBar();

    // Side menu.
    void ShowMenu() { FSideMenu.Show(); }
    void HideMenu() { FSideMenu.Hide(); }
    bool MenuShown() const { return FSideMenu.Shown(); }

    // Closing: ends a running test and waits for its thread.
    void WaitForThreads();

    TUIState UIState() const { return FState; }
    int Mode() const;
    int Tap() const;
    double LevelPercent() const { return FLevelPercent; }
    bool Regulating() const { return FRegulating; }
    double LastLevelLowVoltage() const { return FLastLevelLowVoltage; }
    double LastLevelRatio() const { return FLastLevelRatio; }
    bool KeepResults() const { return FKeepResults; }
    QColor TitleColor() const;
    // The bars' widths as computed; the widgets show them rounded to whole pixels.
    double DeviceBarWidth() const { return FDeviceBarWidth; }
    double TargetBarWidth() const { return FTargetBarWidth; }

    // The window's controls, named as its components.
    QWidget* ToolBar1 = nullptr;
    TRectangle* TitleRect = nullptr;
    QToolButton* MenuButton = nullptr;
    QLabel* TitleLabel = nullptr;
    QLabel* AboutLabel = nullptr;
    QWidget* MainLayout = nullptr;
    QComboBox* ModeBox = nullptr;
    QStackedWidget* TabControl1 = nullptr;
    QWidget* TabItem1 = nullptr;
    QWidget* TabItem2 = nullptr;
    QWidget* TabItem4 = nullptr;
    QWidget* TabItem3 = nullptr;
    QComboBox* PSourceBox = nullptr;
    QComboBox* SchemeBox = nullptr;
    QComboBox* WindingBox = nullptr;
    QTableWidget* P1Grid = nullptr;
    QWidget* Layout2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QTableWidget* P3Grid = nullptr;
    QComboBox* OtvodBox = nullptr;
    QTableWidget* KTGrid = nullptr;
    QLabel* Label4 = nullptr;
    TRectangle* InfoRect = nullptr;
    QLabel* Info1 = nullptr;
    QLabel* Info2 = nullptr;
    QLabel* Info3 = nullptr;
    QLabel* Info4 = nullptr;
    QLabel* Info5 = nullptr;
    QWidget* RegLayout = nullptr;
    TRectangle* DeviceRect = nullptr;
    TRectangle* TaskRect = nullptr;
    QWidget* Layout1 = nullptr;
    QToolButton* StopButton = nullptr;
    QToolButton* CancelButton = nullptr;
    QToolButton* StartButton = nullptr;
    TRectangle* Layout3 = nullptr;
    QToolButton* MinusLargeButton = nullptr;
    QToolButton* MinusSmallButton = nullptr;
    QToolButton* RestoreButton = nullptr;
    QToolButton* PlusSmallButton = nullptr;
    QToolButton* PlusLargeButton = nullptr;
    QWidget* MenuLayout = nullptr;
    TRectangle* MenuRect = nullptr;
    std::array<TMenuEntry*, 5> MenuEntries{};

    QAction* AStart = nullptr;
    QAction* AStop = nullptr;
    QAction* ACancel = nullptr;
    QAction* AMinusLarge = nullptr;
    QAction* AMinusSmall = nullptr;
    QAction* APlusSmall = nullptr;
    QAction* APlusLarge = nullptr;
    QAction* ARestorePower = nullptr;
    QAction* AFileOpen = nullptr;
    QAction* AFileSave = nullptr;
    QAction* AExport = nullptr;
    QAction* AClearModeData = nullptr;
    QAction* AClearAllData = nullptr;

    static constexpr int ClosingPage = 3;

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
    void CreateBottomRows();
    void CreateMenu();
    void LoadTexts();
    void WriteGridTitles();
    void FillTapList();

    // Width rules, run whenever their container changes size.
    void StringGridResize(QTableWidget* grid);
    void InfoRectResize();
    void Layout1Resize();
    void Layout2Resize();
    void Layout3Resize();
    void RegLayoutResize();
    void FormResize();

    void ModeBoxChange();
    void OtvodBoxChange();

    // Test control (mainform_run.cpp).
    void AStartExecute();
    void AStopExecute();
    void ACancelExecute();
    void ARestorePowerExecute();
    void StartThread();
    void SetStepsEnabled(bool enabled);
    void SetListsEnabled(bool enabled);
    bool RestoreEnabledByRule() const;
    void ShowRestoreIcon(bool shown);

    // Live display (mainform_display.cpp).
    void RefreshReadings();
    void FoldMeasurement();
    void ShowGrid(QTableWidget* grid, const TTextTable& table);
    void SetInfoColor(QLabel* cell, const QColor& color);
    void SetAllInfoColors(const QColor& color);
    void SetTitleColor(const QColor& color);

    // Side menu and exit (mainform_menu.cpp).
    void MenuButtonClick() { FSideMenu.Toggle(); }
    void MenuLayoutClick() { HideMenu(); }
    void TitleLabelClick() { FSideMenu.HideIfShown(); }
    void AFileOpenExecute();
    void AFileSaveExecute();
    void AExportExecute();
    void AClearModeDataExecute();
    void AClearAllDataExecute();
    void FormKeyUp(QKeyEvent* event);
    void FormClose();

    TResults& FResults;
    TLinkValues& FLink;
    TFormSeams FSeams;
    TFileEntries FFileEntries;
    shell::TSideMenu FSideMenu;

    TUIState FState = TUIState::Idle;
    double FLevelPercent = 0;
    bool FRegulating = false;
    double FLastLevelLowVoltage = 0;
    double FLastLevelRatio = 0;
    bool FKeepResults = false;
    std::uint32_t FLastRefreshTick = 0;
    double FDeviceBarWidth = 0;
    double FTargetBarWidth = 0;
    // Once closing has begun, callbacks already on their way are ignored.
    shell::TWaitingClose FClose;
    std::array<TRectangle*, 4> FInfoSeparators{};
    std::array<TRectangle*, 2> FEditUnderlays{};
    // Every run thread not yet deleted: a thread of an earlier run may still be finishing when
    // the next one starts.
    iolink::TRunThreads FThreads;
};

} // namespace m712
