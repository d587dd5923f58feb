#include "mainform.h"

#include "cellselection.h"
#include "menubutton.h"
#include "shell/placement.h"
#include "shell/sidemenu.h"
#include "shell/widgets.h"
#include "texts.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace m712r {

namespace {

constexpr int FormWidth = 600;
constexpr int FormHeight = 400;
constexpr int TitleBarHeight = 48;
constexpr int InfoHeight = 32;
constexpr int ButtonRowHeight = 50;
constexpr int ButtonMargin = 4;
constexpr int ReadoutGap = 4; // between two read-outs, a grey line in its middle
constexpr int ReadoutLineInset = 6;
constexpr int GridRows = RowCount + 1;
constexpr int GridColumns = ColumnCount + 1;
constexpr int GridFrameAllowance = 16;
constexpr int MenuPanelWidth = 193;
constexpr int MenuEntryHeight = 48;
// The side menu's shadow: black at 0.6 opacity, 3 pixels towards the lower right (45 degrees).

const QColor PanelColor = QColor::fromRgb(0xFFFFFF);
const QColor LineColor = QColor::fromRgb(0xE0E0E0);
const QColor GapLineColor = QColor::fromRgb(0xC0C0C0);
const QColor TitleCellColor = QColor::fromRgb(0xF2F2F2);
const QColor DrawerInk = QColor::fromRgb(0x404040);

using shell::Named;
using shell::NewLabel;
using shell::SetFontPixels;

// A plain widget filled with `color`; a transparent colour leaves it unfilled.
void Paint(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(color.alpha() != 0);
}

QWidget* Filled(QWidget* parent, const QColor& color)
{
    auto* widget = new QWidget(parent);
    Paint(widget, color);
    return widget;
}

// Three bars, the usual sign of a drawer.
QIcon DrawerIcon()
{
    constexpr int Side = 24;
    QPixmap pixmap(Side, Side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(DrawerInk, 2.5, Qt::SolidLine, Qt::RoundCap));
    for (const double y : {6.5, 12.0, 17.5})
        painter.drawLine(QPointF(4, y), QPointF(Side - 4, y));
    return QIcon(pixmap);
}

// Lays widgets side by side from x = 0 with fractional widths; each edge is rounded where it
// falls, so the row never drifts and a null entry leaves a gap.
class TRowPlacer
{
public:
    TRowPlacer(int top, int height) : FTop(top), FHeight(std::max(0, height)) {}

    void Next(QWidget* widget, double width)
    {
        const double right = FRight + std::max(0.0, width);
        const auto left = int(std::lround(FRight));
        if (widget)
            widget->setGeometry(left, FTop, int(std::lround(right)) - left, FHeight);
        FRight = right;
    }
    double Right() const { return FRight; }

private:
    int FTop;
    int FHeight;
    double FRight = 0;
};

} // namespace

TMainForm::TMainForm(TResistanceData& data, TLinkValues& link, TFormSeams seams, QWidget* parent)
    : QWidget(parent), FData(data), FLink(link), FSeams(std::move(seams))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    CreateActions();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    CreateTitleBar();
    column->addWidget(ToolBar1);
    MainLayout = Named(new QWidget(this), "MainLayout");
    column->addWidget(MainLayout, 1);
    auto* main = new QVBoxLayout(MainLayout);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    CreatePages();
    main->addWidget(TabControl1, 1);
    CreateInfoRect();
    main->addWidget(InfoRect);
    CreateButtonRow();
    main->addWidget(Layout1);
    CreateMenu();

    for (QWidget* watched :
         std::initializer_list<QWidget*>{RGrid, InfoRect, Layout1, TitleLabel, MenuLayout, MenuRect})
        watched->installEventFilter(this);
    connect(MenuButton, &QToolButton::clicked, this, &TMainForm::MenuButtonClick);
    FormCreate();
}

TMainForm::~TMainForm()
{
    // Never leave a run calling into a window that is gone.
    if (!FClose.Closed()) {
        FClose.Begin();
        WaitForThreads();
    }
}

void TMainForm::FormCreate()
{
    resize(FormWidth, FormHeight);
    FormResize();
    HideMenu();
    AboutLabel->setText(text::Version);
    TitleLabel->setText(text::Title);
    SetUIState(TUIState::Idle);
    setWindowTitle(text::Title);
    shell::LoadFormPlacement(*this);
    WriteGridTitles();
    SelectCell(1, 1);
    RGrid->setFocus();
    for (QAction* action : {AFileOpen, AFileSave, AExport, AClearData})
        action->setText(text::MenuIndent + action->text());
    ClearResistanceTable();
}

void TMainForm::CreateActions()
{
    const auto make = [this](const char* name, const QString& caption, QKeySequence key, auto execute) {
        auto* action = Named(new QAction(caption, this), name);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, execute);
        addAction(action);
        return action;
    };
    AStart = make("AStart", text::Start, Qt::Key_F9, &TMainForm::AStartExecute);
    AStop = make("AStop", text::Stop, Qt::Key_F10, &TMainForm::AStopExecute);
    ACancel = make("ACancel", text::Cancel, Qt::Key_F11, &TMainForm::ACancelExecute);
    AFileOpen = make("AFileOpen", text::FileOpen, QKeySequence(), &TMainForm::AFileOpenExecute);
    AFileSave = make("AFileSave", text::FileSave, QKeySequence(), &TMainForm::AFileSaveExecute);
    AExport = make("AExport", text::Export, QKeySequence(), &TMainForm::AExportExecute);
    AClearData = make("AClearData", text::ClearData, QKeySequence(), &TMainForm::AClearDataExecute);
}

void TMainForm::CreateTitleBar()
{
    ToolBar1 = Named(new QWidget(this), "ToolBar1");
    TitleRect = Named(new QWidget(ToolBar1), "TitleRect");
    const shell::TTitleRow title =
        shell::CreateTitleRow(ToolBar1, TitleRect, TitleBarHeight, ButtonMargin, DrawerIcon());
    MenuButton = title.MenuButton;
    TitleLabel = title.TitleLabel;
    AboutLabel = title.AboutLabel;
}

void TMainForm::CreatePages()
{
    TabControl1 = Named(new QStackedWidget(MainLayout), "TabControl1");
    TabItem1 = Named(new QWidget(TabControl1), "TabItem1");
    RGrid = Named(new QTableWidget(GridRows, GridColumns, TabItem1), "RGrid");
    RGrid->horizontalHeader()->hide();
    RGrid->verticalHeader()->hide();
    RGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    RGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    RGrid->setTabKeyNavigation(false);
    RGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (int row = 0; row < GridRows; ++row)
        for (int column = 0; column < GridColumns; ++column) {
            auto* item = new QTableWidgetItem;
            const bool title = row == 0 || column == 0;
            item->setFlags(title ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            if (title)
                item->setBackground(TitleCellColor);
            RGrid->setItem(row, column, item);
        }
    // The grid's first selection model stays its child, unused.
    RGrid->setSelectionModel(new TCellSelection(
        RGrid->model(), [this](int row, int column) { return CellSelectable(row, column); }, RGrid));
    auto* page0 = new QVBoxLayout(TabItem1);
    page0->setContentsMargins(0, 0, 0, 0);
    page0->addWidget(RGrid);

    TabItem2 = Named(new QWidget(TabControl1), "TabItem2");
    Label1 = NewLabel(TabItem2, "Label1");
    Label1->setText(text::Disconnecting);
    SetFontPixels(Label1, 16);
    auto* page1 = new QVBoxLayout(TabItem2);
    page1->addWidget(Label1);

    TabControl1->addWidget(TabItem1);
    TabControl1->addWidget(TabItem2);
}

void TMainForm::CreateInfoRect()
{
    InfoRect = Named(Filled(MainLayout, PanelColor), "InfoRect");
    InfoRect->setFixedHeight(InfoHeight);
    for (auto& line : FInfoLines)
        line = Filled(InfoRect, LineColor);
    Info1 = NewLabel(InfoRect, "Info1");
    Info2 = NewLabel(InfoRect, "Info2");
    Info3 = NewLabel(InfoRect, "Info3");
    Info4 = NewLabel(InfoRect, "Info4");
    for (auto& separator : FInfoSeparators)
        separator = Filled(InfoRect, GapLineColor);
}

void TMainForm::CreateButtonRow()
{
    Layout1 = Named(new QWidget(MainLayout), "Layout1");
    Layout1->setFixedHeight(ButtonRowHeight);
    const auto button = [this](const char* name, QAction* action) {
        auto* b = Named(new QToolButton(Layout1), name);
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    StopButton = button("StopButton", AStop);
    CancelButton = button("CancelButton", ACancel);
    StartButton = button("StartButton", AStart);
}

void TMainForm::CreateMenu()
{
    MenuLayout = Named(new QWidget(this), "MenuLayout");
    MenuRect = Named(Filled(MenuLayout, PanelColor), "MenuRect");
    shell::CastPanelShadow(MenuRect);
    FSideMenu.Attach(this, MenuLayout, MenuRect, MainLayout);
    // Disabled under the menu, the grid lost the keyboard; the arrow keys pick cells again.
    FSideMenu.AfterHide = [this] {
        if (!RGrid->hasFocus())
            RGrid->setFocus();
    };
    int top = 0;
    const std::array<QAction*, 4> actions{AFileOpen, AFileSave, AExport, AClearData};
    for (std::size_t i = 0; i < actions.size(); ++i) {
        top = int(i) * MenuEntryHeight;
        MenuEntries[i] = new TMenuButton(actions[i], MenuRect);
        MenuEntries[i]->setGeometry(0, top, MenuPanelWidth, MenuEntryHeight);
    }
    // The panel ends an eighth of an entry below the last one.
    MenuRect->setGeometry(0, 0, MenuPanelWidth, top + MenuEntryHeight * 9 / 8);
}

void TMainForm::WriteGridTitles()
{
    for (int column = 0; column < ColumnCount; ++column)
        RGrid->item(0, column + 1)->setText(ColumnTitle(column));
    for (int row = 0; row < RowCount; ++row)
        RGrid->item(row + 1, 0)->setText(RowTitle(row));
}

void TMainForm::SetTitleColor(const QColor& color)
{
    FTitleColor = color;
    Paint(TitleRect, color);
}

bool TMainForm::CellSelectable(int row, int column) const
{
    return row > 0 && row < GridRows && column > 0 && column < GridColumns && !FSelectionLocked;
}

bool TMainForm::SelectCell(int row, int column)
{
    if (!CellSelectable(row, column))
        return false;
    RGrid->setCurrentCell(row, column, QItemSelectionModel::ClearAndSelect);
    return true;
}

int TMainForm::SelectedRow() const
{
    const QModelIndexList selected = RGrid->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

int TMainForm::SelectedColumn() const
{
    const QModelIndexList selected = RGrid->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().column();
}

void TMainForm::RGridResize()
{
    const double w = RGrid->width() - GridFrameAllowance;
    const double first = w / 6;
    const double other = w * (1 - 1.0 / 6) / 6;
    // Whole-pixel columns whose edges stay where the fractional ones fall.
    double right = 0;
    for (int column = 0; column < GridColumns; ++column) {
        const double next = right + (column == 0 ? first : other);
        RGrid->setColumnWidth(column, std::max(0, int(std::lround(next)) - int(std::lround(right))));
        right = next;
    }
}

void TMainForm::InfoRectResize()
{
    const int width = InfoRect->width();
    const int height = InfoRect->height();
    FInfoLines[0]->setGeometry(0, 0, width, 1);
    FInfoLines[1]->setGeometry(0, height - 1, width, 1);
    const double readout = (width - 12.0) / 4;
    TRowPlacer row(1, height - 2);
    const std::array<QLabel*, 3> first{Info1, Info2, Info3};
    for (std::size_t i = 0; i < first.size(); ++i) {
        row.Next(first[i], readout);
        const auto middle = int(std::lround(row.Right() + ReadoutGap / 2.0));
        FInfoSeparators[i]->setGeometry(middle, ReadoutLineInset, 1, height - 2 * ReadoutLineInset);
        row.Next(nullptr, ReadoutGap);
    }
    row.Next(Info4, width - row.Right());
}

void TMainForm::Layout1Resize()
{
    const double button = (Layout1->width() - 16.0) / 3;
    TRowPlacer row(0, Layout1->height());
    for (QToolButton* b : {StopButton, CancelButton, StartButton}) {
        row.Next(nullptr, ButtonMargin);
        row.Next(b, button);
    }
}

// The layer reaches from below the title bar as far as the whole window; only its upper part shows.
void TMainForm::FormResize()
{
    MenuLayout->setGeometry(0, TitleBarHeight, width(), height());
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == RGrid)
            RGridResize();
        else if (watched == InfoRect)
            InfoRectResize();
        else if (watched == Layout1)
            Layout1Resize();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Taken here so that the release, which makes the click, comes here too; a press on the
        // panel between its entries goes no further.
        if (watched == TitleLabel || watched == MenuLayout || watched == MenuRect)
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (watched == TitleLabel) {
            TitleLabelClick();
            return true;
        }
        if (watched == MenuLayout) {
            MenuLayoutClick();
            return true;
        }
        if (watched == MenuRect)
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace m712r
