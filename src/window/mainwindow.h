#pragma once

#include "files/fileentries.h"
#include "link/clock.h"
#include "link/endpoint.h"
#include "link/iothread.h"
#include "link/runthreads.h"
#include "link/runvalues.h"
#include "feature.h"
#include "sidemenu.h"
#include "waitingclose.h"

#include <QHash>
#include <QKeySequence>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <vector>

class QAction;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace window {

class TMenuEntry;
class TRectangle;

enum class TUIState { Idle, Starting, Running, Stopping, Closing };

// Where a window's runs go, which clock times it, and who starts its run thread. The programs
// keep the defaults; tests aim the runs at the simulator on loopback, drive time themselves, or
// start no thread and play the thread's callbacks.
struct TFormSeams
{
    iolink::TEndpoint Endpoint = iolink::TEndpoint::Instrument();
    iolink::IClock* Clock = &iolink::TSteadyClock::Instance();
    std::function<void(const iolink::TRunSetup& setup)> StartRun = {}; // empty: the instrument's thread
};

// What the frame shows that differs between the programs.
struct TFrameTexts
{
    QString Title;
    QString Version;
    QString Export;
    QString AskQuit;
    // Between the instrument's name and its number or version in the title.
    QString NumberMark;
    QString VersionMark;
};

// The frame both test windows share: the title bar with the drawer button, the side menu with
// the file commands, the Start / Stop / Cancel row, the run's start and end, the Back key and the
// close that waits for the run. A program's window adds its pages and readings and answers the
// hooks below; the program adds the side menu's features (IFeature). The thread's callbacks arrive
// on this window's thread.
class TMainWindow : public QWidget, public iolink::IRunObserver
{
    Q_OBJECT

public:
    TMainWindow(iolink::TRunValues& run, TFormSeams seams, TFrameTexts texts, QWidget* parent = nullptr);

    void SetFileEntries(files::TFileEntries entries);

    // Test control.
    virtual void StartTest() = 0;
    void EndTest();
    virtual void SetUIState(TUIState state);

    // What the run thread calls, each while it waits. Once closing has begun, calls already on
    // their way are ignored (refreshes only where RefreshWhileClosing says so).
    void OnDataStart() final;
    void OnData() final;
    void OnThreadExit() final;

    // Side menu.
    void ShowMenu() { FSideMenu.Show(); }
    void HideMenu() { FSideMenu.Hide(); }
    bool MenuShown() const { return FSideMenu.Shown(); }

    // Adds the feature's entries to the side menu, under those already there. The feature outlives
    // the window's closing.
    void AddFeature(IFeature& feature);

    // Closing: ends a running test and waits for its thread.
    void WaitForThreads();

    TUIState UIState() const { return FState; }
    bool KeepResults() const { return FKeepResults; }
    QColor TitleColor() const;
    static QColor TextColor(const QLabel* label);

    // The frame's controls, named as its components.
    QWidget* ToolBar1 = nullptr;
    TRectangle* TitleRect = nullptr;
    QToolButton* MenuButton = nullptr;
    QLabel* TitleLabel = nullptr;
    QLabel* AboutLabel = nullptr;
    QWidget* MainLayout = nullptr;
    QStackedWidget* TabControl1 = nullptr;
    QWidget* Layout1 = nullptr;
    QToolButton* StopButton = nullptr;
    QToolButton* CancelButton = nullptr;
    QToolButton* StartButton = nullptr;
    QWidget* MenuLayout = nullptr;
    TRectangle* MenuRect = nullptr;
    std::vector<TMenuEntry*> MenuEntries;

    QAction* AStart = nullptr;
    QAction* AStop = nullptr;
    QAction* ACancel = nullptr;
    QAction* AFileOpen = nullptr;
    QAction* AFileSave = nullptr;
    QAction* AExport = nullptr;

signals:
    // A run ended or results were cleared: the results may differ from before.
    void ResultsChanged();

protected:
    ~TMainWindow() override;

    // Building, called by the program's window in the order its widgets stack.
    QAction* NewAction(const char* name, const QString& caption, QKeySequence key, std::function<void()> execute);
    // The title bar and the content area; returns the content area's column.
    QVBoxLayout* CreateFrame();
    QStackedWidget* CreatePageStack();
    // The page shown while the window closes: "Отключение..." in the label `labelName`, which it
    // returns, filling the page when `flush`, else within the layout's usual margins.
    QLabel* CreateClosingPage(const char* pageName, const char* labelName, bool flush);
    QWidget* CreateButtonRow(int margin);
    // The file commands, then `more`, each an entry of the side menu; the features follow.
    void CreateMenu(std::initializer_list<QAction*> more);
    // Size, texts, Idle and the saved placement.
    void FinishCreate(QSize size);

    // Runs after every hide of the side menu, for the window to hand the keyboard back.
    void AfterMenuHides(std::function<void()> then) { FSideMenu.AfterHide = std::move(then); }
    // Runs `rule` whenever `widget` changes size.
    void WhenResized(QWidget* widget, std::function<void()> rule);
    // The Back key released in `widget` belongs to the window.
    void PassBackKey(QWidget* widget);
    void StartThread();
    // The window shows results that may differ from before: the features follow.
    void ShowResultsToFeatures();
    void SetTitleColor(const QColor& color);
    static void SetTextColor(QLabel* label, const QColor& color);

    // The program's part of a run.
    virtual void StartExecute();
    virtual iolink::TIOThread* NewRunThread(const iolink::TRunSetup& setup) = 0;
    virtual void Refresh() = 0;
    virtual bool RefreshWhileClosing() const { return false; }
    virtual void RestoreResults() = 0;
    virtual void BeforeEnd() {}
    virtual void AfterRun() {}
    virtual void PrepareExport() {}
    // True when the Back key was taken for something else than the exit question.
    virtual bool TakeBackKey() { return false; }

    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    iolink::TRunValues& FRun;
    TFormSeams FSeams;
    bool FKeepResults = false;
    TWaitingClose FClose;

private:
    void AStopExecute();
    void ACancelExecute();
    void ExportExecute();
    void FormKeyUp(QKeyEvent* event);
    void FormClose();
    void WarnIfStopUnconfirmed();
    void AddMenuEntries(const std::vector<QAction*>& actions);
    void FormResize();

    TFrameTexts FTexts;
    files::TFileEntries FFileEntries;
    TSideMenu FSideMenu;
    QVBoxLayout* FMenuColumn = nullptr;
    std::vector<IFeature*> FFeatures;
    int FMenuPanelHeight = 0; // all entries and the panel's margin below them
    TUIState FState = TUIState::Idle;
    QWidget* FClosingPage = nullptr;
    QHash<QObject*, std::function<void()>> FResizeRules;
    std::vector<QWidget*> FBackKeyPassers;
    // Every run thread not yet deleted: a thread of an earlier run may still be finishing when
    // the next one starts.
    iolink::TRunThreads FThreads;
};

} // namespace window
