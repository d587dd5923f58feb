#include "mainwindow.h"

#include "link/devicetitle.h"
#include "link/errortexts.h"
#include "look.h"
#include "menuentry.h"
#include "pixelspans.h"
#include "rectangle.h"
#include "runend.h"
#include "shell/dialogs.h"
#include "shell/placement.h"
#include "texts.h"
#include "widgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace window {

namespace {
constexpr int TitleBarHeight = 48;
constexpr int TitleMargin = 4;
constexpr int ButtonRowHeight = 50;
constexpr int MenuPanelWidth = 193;
constexpr int MenuEntryHeight = 48;
constexpr int ClosingFontPixels = 16;
constexpr std::uint32_t ClosingPollMs = 50;

QVBoxLayout* ColumnOf(QWidget* widget)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}
} // namespace

TMainWindow::TMainWindow(iolink::TRunValues& run, TFormSeams seams, TFrameTexts texts, QWidget* parent)
    : QWidget(parent), FRun(run), FSeams(std::move(seams)), FTexts(std::move(texts))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    AStart = NewAction("AStart", text::Start, Qt::Key_F9, [this] { StartExecute(); });
    AStop = NewAction("AStop", text::Stop, Qt::Key_F10, [this] { AStopExecute(); });
    ACancel = NewAction("ACancel", text::Cancel, Qt::Key_F11, [this] { ACancelExecute(); });
    AFileOpen = NewAction("AFileOpen", text::FileOpen, {}, [this] {
        HideMenu();
        files::RunEntry(FFileEntries.OpenDataFile);
    });
    AFileSave = NewAction("AFileSave", text::FileSave, {}, [this] {
        HideMenu();
        files::RunEntry(FFileEntries.SaveDataFile);
    });
    AExport = NewAction("AExport", FTexts.Export, {}, [this] { ExportExecute(); });
}

void TMainWindow::AddFeature(IFeature& feature)
{
    std::vector<QAction*> actions;
    for (TFeatureEntry& entry : feature.Entries())
        actions.push_back(NewAction(entry.Name, entry.Caption, {}, [this, execute = std::move(entry.Execute)] {
            HideMenu();
            execute();
        }));
    AddMenuEntries(actions);
    feature.Added(std::vector<TMenuEntry*>(MenuEntries.end() - std::ptrdiff_t(actions.size()), MenuEntries.end()));
    FFeatures.push_back(&feature);
}

// A closing window's features have hidden their views; and a window destroyed without a close
// may outlive the features its program made after it.
void TMainWindow::ShowResultsToFeatures()
{
    if (FClose.Closing())
        return;
    for (IFeature* feature : FFeatures)
        feature->ResultsShown();
}

// Never leave a run calling into a window that is gone; its calls meanwhile find it closing.
TMainWindow::~TMainWindow()
{
    if (!FClose.Closed()) {
        FClose.Begin();
        WaitForThreads();
    }
}

QAction* TMainWindow::NewAction(const char* name, const QString& caption, QKeySequence key,
                                std::function<void()> execute)
{
    auto* action = Named(new QAction(caption, this), name);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, std::move(execute));
    addAction(action);
    return action;
}

QVBoxLayout* TMainWindow::CreateFrame()
{
    auto* column = ColumnOf(this);
    ToolBar1 = Named(new QWidget(this), "ToolBar1");
    TitleRect = Named(new TRectangle(ToolBar1), "TitleRect");
    const TTitleRow title = CreateTitleRow(ToolBar1, TitleRect, TitleBarHeight, TitleMargin, look::DrawerIcon());
    MenuButton = title.MenuButton;
    TitleLabel = title.TitleLabel;
    AboutLabel = title.AboutLabel;
    column->addWidget(ToolBar1);
    MainLayout = Named(new QWidget(this), "MainLayout");
    column->addWidget(MainLayout, 1);
    TitleLabel->installEventFilter(this);
    connect(MenuButton, &QToolButton::clicked, this, [this] { FSideMenu.Toggle(); });
    return ColumnOf(MainLayout);
}

QStackedWidget* TMainWindow::CreatePageStack()
{
    TabControl1 = Named(new QStackedWidget(MainLayout), "TabControl1");
    return TabControl1;
}

QLabel* TMainWindow::CreateClosingPage(const char* pageName, const char* labelName, bool flush)
{
    FClosingPage = Named(new QWidget(TabControl1), pageName);
    QLabel* label = NewLabel(FClosingPage, labelName);
    label->setText(text::Disconnecting);
    SetFontPixels(label, ClosingFontPixels);
    // Laid out when first shown: measured at start-up, its larger font would be loaded for a page
    // the first window never shows.
    connect(TabControl1, &QStackedWidget::currentChanged, label, [this, label, flush] {
        if (TabControl1->currentWidget() != FClosingPage || FClosingPage->layout())
            return;
        auto* column = flush ? ColumnOf(FClosingPage) : new QVBoxLayout(FClosingPage);
        column->addWidget(label);
        column->activate();
    });
    return label;
}

QWidget* TMainWindow::CreateButtonRow(int margin)
{
    Layout1 = Named(new QWidget(MainLayout), "Layout1");
    Layout1->setFixedHeight(ButtonRowHeight);
    StopButton = NewActionButton(Layout1, "StopButton", AStop);
    CancelButton = NewActionButton(Layout1, "CancelButton", ACancel);
    StartButton = NewActionButton(Layout1, "StartButton", AStart);
    // Stop, Cancel, Start: each a third of the width less the four margins.
    WhenResized(Layout1, [this, margin] {
        const double m = margin;
        const double b = (Layout1->width() - 4 * m) / 3;
        const std::array<double, 7> row{m, b, m, b, m, b, m};
        const auto spans = PixelSpans(row);
        const int height = Layout1->height();
        Place(StopButton, spans[1], 0, height);
        Place(CancelButton, spans[3], 0, height);
        Place(StartButton, spans[5], 0, height);
    });
    return Layout1;
}

void TMainWindow::CreateMenu(std::initializer_list<QAction*> more)
{
    MenuLayout = Named(new QWidget(this), "MenuLayout");
    MenuRect = Named(new TRectangle(MenuLayout), "MenuRect");
    MenuRect->SetFill(look::Panel);
    CastPanelShadow(MenuRect);
    FSideMenu.Attach(this, MenuLayout, MenuRect, MainLayout);

    auto* scroll = new QScrollArea(MenuRect);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    FMenuColumn = ColumnOf(list);
    FMenuColumn->addStretch();
    scroll->setWidget(list);
    MenuRect->move(0, 0);
    ColumnOf(MenuRect)->addWidget(scroll);
    for (QWidget* watched : {MenuLayout, static_cast<QWidget*>(MenuRect)})
        watched->installEventFilter(this);
    std::vector<QAction*> actions{AFileOpen, AFileSave, AExport};
    actions.insert(actions.end(), more);
    AddMenuEntries(actions);
}

// Each entry above the column's closing stretch.
void TMainWindow::AddMenuEntries(const std::vector<QAction*>& actions)
{
    for (QAction* action : actions) {
        action->setText(text::MenuIndent + action->text());
        auto* entry = new TMenuEntry(action, FMenuColumn->parentWidget());
        entry->setFixedHeight(MenuEntryHeight);
        FMenuColumn->insertWidget(FMenuColumn->count() - 1, entry);
        MenuEntries.push_back(entry);
    }
    // The panel ends an eighth of an entry below the last entry.
    FMenuPanelHeight = int(MenuEntries.size()) * MenuEntryHeight + MenuEntryHeight / 8;
    MenuRect->resize(MenuPanelWidth, FMenuPanelHeight);
    FormResize();
}

void TMainWindow::FinishCreate(QSize size)
{
    resize(size);
    FormResize();
    HideMenu();
    AboutLabel->setText(FTexts.Version);
    TitleLabel->setText(FTexts.Title);
    SetUIState(TUIState::Idle);
    setWindowTitle(FTexts.Title);
    shell::LoadFormPlacement(*this);
}

void TMainWindow::SetFileEntries(files::TFileEntries entries)
{
    FFileEntries = std::move(entries);
}

void TMainWindow::WhenResized(QWidget* widget, std::function<void()> rule)
{
    FResizeRules.insert(widget, std::move(rule));
    widget->installEventFilter(this);
}

void TMainWindow::PassBackKey(QWidget* widget)
{
    FBackKeyPassers.push_back(widget);
    widget->installEventFilter(this);
}

void TMainWindow::StartExecute()
{
    FKeepResults = true;
    StartTest();
}

void TMainWindow::AStopExecute()
{
    FKeepResults = true;
    EndTest();
}

void TMainWindow::ACancelExecute()
{
    FKeepResults = false;
    EndTest();
}

void TMainWindow::EndTest()
{
    BeforeEnd();
    SetUIState(TUIState::Stopping);
    if (FRun.IOThread)
        FRun.IOThread->requestInterruption();
}

void TMainWindow::StartThread()
{
    const iolink::TRunSetup setup = iolink::WindowRunSetup(FRun, this, FSeams.Endpoint);
    if (FSeams.StartRun) {
        FSeams.StartRun(setup);
        return;
    }
    // The thread frees itself when its run is over; the run values keep a guarded handle to it.
    FThreads.Start(NewRunThread(setup));
}

// What both windows do in each state; the program's window adds its own.
void TMainWindow::SetUIState(TUIState state)
{
    FState = state;
    switch (state) {
    case TUIState::Idle:
        SetTitleColor(look::Transparent);
        MenuButton->setEnabled(true);
        StartButton->setDown(false);
        AStart->setEnabled(true);
        AStop->setEnabled(false);
        ACancel->setEnabled(false);
        break;
    case TUIState::Starting:
        SetTitleColor(look::Running);
        MenuButton->setEnabled(false);
        AStart->setEnabled(false);
        // After disabling: a button that becomes disabled lets go of its pressed look.
        StartButton->setDown(true);
        break;
    case TUIState::Running:
        AStop->setEnabled(true);
        ACancel->setEnabled(true);
        break;
    case TUIState::Stopping:
        AStop->setEnabled(false);
        ACancel->setEnabled(false);
        break;
    case TUIState::Closing:
        SetTitleColor(look::Transparent);
        MenuButton->setEnabled(false);
        AStart->setEnabled(false);
        AStop->setEnabled(false);
        ACancel->setEnabled(false);
        break;
    }
}

void TMainWindow::OnDataStart()
{
    if (FClose.Closing())
        return;
    SetUIState(TUIState::Running);
    TitleLabel->setText(iolink::DeviceTitle(FRun.Device, FTexts.NumberMark, FTexts.VersionMark));
}

void TMainWindow::OnData()
{
    if (FClose.Closing() && !RefreshWhileClosing())
        return;
    Refresh();
}

void TMainWindow::OnThreadExit()
{
    if (FClose.Closing())
        return;
    if (!KeepRunResults(FRun.ErrorText, FKeepResults, this))
        RestoreResults();
    WarnIfStopUnconfirmed();
    SetUIState(TUIState::Idle);
    AfterRun();
    emit ResultsChanged();
}

void TMainWindow::SetTitleColor(const QColor& color)
{
    TitleRect->SetFill(color);
}

QColor TMainWindow::TitleColor() const
{
    return TitleRect->Fill();
}

QColor TMainWindow::TextColor(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

void TMainWindow::SetTextColor(QLabel* label, const QColor& color)
{
    if (TextColor(label) == color)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The export writes every table with the system's decimal separator.
void TMainWindow::ExportExecute()
{
    HideMenu();
    PrepareExport();
    files::RunEntry(FFileEntries.ExportFile);
}

void TMainWindow::keyReleaseEvent(QKeyEvent* event)
{
    FormKeyUp(event);
    if (!event->isAccepted())
        QWidget::keyReleaseEvent(event);
}

// The Back key of touch devices; on a desktop keyboard the browser's Back key.
void TMainWindow::FormKeyUp(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Back || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    event->accept();
    if (!TakeBackKey() && shell::Confirm(FTexts.AskQuit, this))
        close();
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    FClose.Handle(event, [this] { FormClose(); });
}

void TMainWindow::FormClose()
{
    TabControl1->setCurrentWidget(FClosingPage);
    for (IFeature* feature : FFeatures)
        feature->WindowClosing();
    SetUIState(TUIState::Closing);
    WaitForThreads();
    WarnIfStopUnconfirmed();
    shell::SaveFormPlacement(*this);
}

// The engineer must hear of an instrument that may still be on, even from a closing window.
void TMainWindow::WarnIfStopUnconfirmed()
{
    if (std::exchange(FRun.StopUnconfirmed, false))
        shell::ShowError(iolink::StopUnconfirmedWarning(), this);
}

void TMainWindow::WaitForThreads()
{
    // The run's calls into the window are served meanwhile.
    FThreads.WaitAll(FRun, [this] { FSeams.Clock->Sleep(ClosingPollMs); });
}

// The menu's layer reaches from below the title bar as far as the whole window; only its upper
// part shows.
void TMainWindow::FormResize()
{
    MenuLayout->setGeometry(0, TitleBarHeight, width(), height());
    // A window too low for every entry scrolls the panel instead of hiding its last entries; the
    // panel widens by the scroll bar, so the entries keep their width.
    if (FMenuPanelHeight > 0) {
        const int room = height() - TitleBarHeight;
        const int bar = FMenuPanelHeight > room ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        MenuRect->resize(MenuPanelWidth + bar, std::min(FMenuPanelHeight, room));
    }
}

void TMainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool clickTarget = watched == TitleLabel || watched == MenuLayout || watched == MenuRect;
    switch (event->type()) {
    case QEvent::Resize:
        if (const auto rule = FResizeRules.constFind(watched); rule != FResizeRules.cend())
            (*rule)();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Taken here so that the release, which makes the click, comes here too; a press on the
        // panel between its entries goes no further.
        if (clickTarget)
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (watched == TitleLabel)
            FSideMenu.HideIfShown();
        else if (watched == MenuLayout)
            HideMenu();
        if (clickTarget)
            return true;
        break;
    case QEvent::KeyRelease:
        // An edit box keeps the keys released in it; the Back key belongs to the window.
        if (std::find(FBackKeyPassers.begin(), FBackKeyPassers.end(), watched) != FBackKeyPassers.end()) {
            FormKeyUp(static_cast<QKeyEvent*>(event));
            return event->isAccepted();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace window
