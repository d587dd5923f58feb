/*
 * Builds M712's main window: the mode list, a page stack with one page per mode, the info row, the
 * level track, the button row and the step row of level buttons. The first page is built at once.
 * The three-phase and ratio pages are built on first use through ThreePhasePage or RatioPage,
 * which keeps their widgets and fonts out of the first window's start. Rows whose parts have
 * computed widths are laid out in resize handlers that turn fractional widths into whole pixels
 * with PixelSpans. The constructor creates actions before the buttons and menu that use them, and
 * calls FormCreate last, once every widget exists.
 */
#include "mainform.h"

#include "look.h"
#include "testset/strings.h"
#include "texts.h"
#include "widthrules.h"
#include "window/inforow.h"
#include "window/rectangle.h"
#include "window/widgets.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace m712 {

using namespace testset;

namespace {

constexpr int FormWidth = 400;
constexpr int FormHeight = 600;
constexpr int ListHeight = 32;
constexpr int ListItemHeight = 24;
constexpr int TrackHeight = 8;
constexpr int StepRowHeight = 52;
constexpr int StepRowLine = 2;
constexpr int StepRowPadding = 4;
constexpr int RatioRowHeight = 42;
constexpr int GridColumns = 4;
constexpr int SchemeListRows = 9;
constexpr int ActionMargin = 4;
// StepLevel deltas: F6 and F7 move the level by 0.2, F5 and F8 by 2.
constexpr double SmallStep = 0.2;
constexpr double LargeStep = 2;

// Drop-down lists show their items 24 high.
class TListItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Keeps the style's width and fixes only the height.
        return {QStyledItemDelegate::sizeHint(option, index).width(), ListItemHeight};
    }
};

// Setting a delegate makes the list's popup, which costs as much as the list itself; the first
// window opens no popup, so the delegate is set when the popup first opens.
class TList : public QComboBox
{
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        // The delegate is made once, with the list as its parent.
        if (!FItemHeightSet) {
            setItemDelegate(new TListItemDelegate(this));
            FItemHeightSet = true;
        }
        QComboBox::showPopup();
    }

private:
    bool FItemHeightSet = false;
};

using window::Named;
using window::NewLabel;
using window::Place;
using window::SetFontPixels;

void AddWithMargins(QBoxLayout* layout, QWidget* widget, QMargins margins, int stretch = 0)
{
    // Each widget gets its own box so the margins apply to it alone.
    auto* box = new QVBoxLayout;
    box->setContentsMargins(margins);
    box->addWidget(widget);
    layout->addLayout(box, stretch);
}

QVBoxLayout* ColumnOf(QWidget* widget)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

QComboBox* NewList(QWidget* parent, const char* name, int maxVisible = 0)
{
    auto* list = Named(new TList(parent), name);
    list->setFixedHeight(ListHeight);
    // Zero leaves Qt's default count of visible items.
    if (maxVisible > 0)
        list->setMaxVisibleItems(maxVisible);
    return list;
}

// A result grid: row 0 and column 0 hold titles; no header strips, no selection, no editing.
QTableWidget* NewGrid(QWidget* parent, const char* name, int rows)
{
    // Sized only once its header strips are hidden: visible strips would measure their titles in
    // a bold font the window never shows.
    auto* grid = Named(new QTableWidget(parent), name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setRowCount(rows);
    grid->setColumnCount(GridColumns);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every cell gets an item up front, so SetGridTexts can call item() without a null check.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < GridColumns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::Alignment(Qt::AlignCenter));
            // The title row and title column are shaded.
            if (r == 0 || c == 0)
                item->setBackground(look::TitleCell);
            grid->setItem(r, c, item);
        }
    }
    return grid;
}

// A step button: its action's caption in the step row's larger font.
QToolButton* NewStepButton(QWidget* parent, const char* name, QAction* action)
{
    constexpr int StepFont = 18;
    QToolButton* button = window::NewActionButton(parent, name, action);
    SetFontPixels(button, StepFont);
    return button;
}

void SetGridTexts(QTableWidget* grid, const QStringList& titles, const QStringList& captions)
{
    // Titles start at column 1 and captions at row 1, since cell (0,0) stays empty. Extra entries
    // are dropped: a 4-column grid takes at most 3 titles.
    for (int c = 0; c < titles.size() && c + 1 < grid->columnCount(); ++c)
        grid->item(0, c + 1)->setText(titles.at(c));
    for (int r = 0; r < captions.size() && r + 1 < grid->rowCount(); ++r)
        grid->item(r + 1, 0)->setText(captions.at(r));
}

} // namespace

TMainForm::TMainForm(TResults& results, TLinkValues& link, TFormSeams seams, QWidget* parent)
    : TMainWindow(link.Run, std::move(seams),
                  {text::Title, text::Version, text::Export, text::AskQuit, QStringLiteral(" #"), QStringLiteral(" v")},
                  parent),
      FResults(results), FLink(link)
{
    // The step buttons and the menu take these actions, so they are made first.
    CreateActions();
    auto* main = CreateFrame();
    ModeBox = NewList(MainLayout, "ModeBox");
    AddWithMargins(main, ModeBox, {ActionMargin, 0, ActionMargin, ActionMargin});
    CreatePages();
    // Stretch 1: the page stack takes whatever height the fixed rows leave.
    main->addWidget(TabControl1, 1);
    CreateBottomRows();
    AddWithMargins(main, InfoRect, {ActionMargin, 0, ActionMargin, 0});
    AddWithMargins(main, RegLayout, {ActionMargin, 0, ActionMargin, 0});
    main->addWidget(Layout1);
    main->addWidget(Layout3);
    CreateMenu({AClearModeData, AClearAllData});

    WhenResized(P1Grid, [this] { StringGridResize(P1Grid); });
    WhenResized(Layout3, [this] { Layout3Resize(); });
    WhenResized(RegLayout, [this] { RegLayoutResize(); });
    // The index is the mode: modes 1 and 2 share TabItem2, and mode 3 shows TabItem4.
    FModePages = {TabItem1, TabItem2, TabItem2, TabItem4};
    connect(ModeBox, &QComboBox::currentIndexChanged, this, &TMainForm::ModeBoxChange);
    // A change of source refreshes the display just as a change of mode does.
    connect(PSourceBox, &QComboBox::currentIndexChanged, this, &TMainForm::ModeBoxChange);
    FormCreate();
}

void TMainForm::FormCreate()
{
    // The lists fill with their signals blocked, so the single ModeBoxChange at the end of
    // FormCreate shows the first mode.
    LoadTexts();
    // Only a run may enable the restore command.
    ARestorePower->setEnabled(false);
    FinishCreate({FormWidth, FormHeight});
    SetGridTexts(P1Grid, PairColumnTitles(), LowVoltageCaptions());
    // The grid's data rows must match the low-voltage table's length.
    Q_ASSERT(FResults.LowVoltageTable[0].size() == P1Grid->rowCount() - 1);
    ModeBoxChange();
}

void TMainForm::CreateActions()
{
    // Wraps a member function as an action's handler bound to this form.
    const auto make = [this](const char* name, const QString& caption, QKeySequence key, auto execute) {
        return NewAction(name, caption, key, [this, execute] { std::invoke(execute, this); });
    };
    AMinusLarge = NewAction("AMinusLarge", QStringLiteral("<<"), Qt::Key_F5, [this] { StepLevel(-LargeStep); });
    AMinusSmall = NewAction("AMinusSmall", QStringLiteral("<"), Qt::Key_F6, [this] { StepLevel(-SmallStep); });
    APlusSmall = NewAction("APlusSmall", QStringLiteral(">"), Qt::Key_F7, [this] { StepLevel(SmallStep); });
    APlusLarge = NewAction("APlusLarge", QStringLiteral(">>"), Qt::Key_F8, [this] { StepLevel(LargeStep); });
    // No caption: the restore button shows only its icon.
    ARestorePower = make("ARestorePower", QString(), QKeySequence(), &TMainForm::ARestorePowerExecute);
    AClearModeData = make("AClearModeData", text::ClearModeData, QKeySequence(), &TMainForm::AClearModeDataExecute);
    AClearAllData = make("AClearAllData", text::ClearAllData, QKeySequence(), &TMainForm::AClearAllDataExecute);
}

void TMainForm::CreatePages()
{
    CreatePageStack();

    TabItem1 = Named(new QWidget(TabControl1), "TabItem1");
    auto* page1 = ColumnOf(TabItem1);
    PSourceBox = NewList(TabItem1, "PSourceBox");
    SchemeBox = NewList(TabItem1, "SchemeBox", SchemeListRows);
    // Its width is the column's, which the mode list's longer items already hold open: measuring
    // its own items would load a font for the Greek delta of schemes the first window never shows.
    SchemeBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    WindingBox = NewList(TabItem1, "WindingBox");
    P1Grid = NewGrid(TabItem1, "P1Grid", LowVoltageRows + 1);
    AddWithMargins(page1, PSourceBox, {ActionMargin, ActionMargin, ActionMargin, ActionMargin});
    AddWithMargins(page1, SchemeBox, {ActionMargin, 0, ActionMargin, ActionMargin});
    AddWithMargins(page1, WindingBox, {ActionMargin, 0, ActionMargin, ActionMargin});
    AddWithMargins(page1, P1Grid, {ActionMargin, 0, ActionMargin, 0}, 1);

    // Empty until first reached (ThreePhasePage, RatioPage).
    TabItem2 = Named(new QWidget(TabControl1), "TabItem2");
    TabItem4 = Named(new QWidget(TabControl1), "TabItem4");

    Label4 = CreateClosingPage("TabItem3", "Label4", true);
    // The closing page is the label's parent widget.
    TabItem3 = Label4->parentWidget();

    for (QWidget* page : {TabItem1, TabItem2, TabItem4, TabItem3})
        TabControl1->addWidget(page);
}

const TMainForm::TThreePhasePage& TMainForm::ThreePhasePage() const
{
    // The lazy build runs from a const accessor. Grid is non-null afterwards, so each page is
    // built at most once.
    if (!FThreePhase.Grid)
        const_cast<TMainForm*>(this)->BuildThreePhasePage();
    return FThreePhase;
}

const TMainForm::TRatioPage& TMainForm::RatioPage() const
{
    if (!FRatio.Grid)
        const_cast<TMainForm*>(this)->BuildRatioPage();
    return FRatio;
}

void TMainForm::BuildModePages()
{
    // Forces both lazy pages into existence.
    ThreePhasePage();
    RatioPage();
}

void TMainForm::BuildThreePhasePage()
{
    auto& page = FThreePhase;
    auto* column = ColumnOf(TabItem2);
    page.Row = Named(new QWidget(TabItem2), "Layout2");
    page.Row->setFixedHeight(RatioRowHeight);
    // The underlays are made before the edits, so the edits, as later siblings, draw above them.
    for (auto& underlay : FEditUnderlays) {
        underlay = new TRectangle(page.Row);
        underlay->SetFill(look::EditFill);
        underlay->SetStroke(look::EditBorder, 1, Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
    }
    page.Label1 = NewLabel(page.Row, "Label1");
    page.Edit1 = Named(new QLineEdit(page.Row), "Edit1");
    page.Label2 = NewLabel(page.Row, "Label2");
    page.Edit2 = Named(new QLineEdit(page.Row), "Edit2");
    page.Label1->setText(text::VoltageRatio);
    page.Label2->setText(text::CurrentRatio);
    for (QLineEdit* edit : {page.Edit1, page.Edit2}) {
        edit->setPlaceholderText(text::RatioPrompt);
        ApplyEditLook(edit);
        // FListsEnabled carries the current enabled state to widgets built after it was set.
        edit->setEnabled(FListsEnabled);
        PassBackKey(edit);
    }
    page.Grid = NewGrid(TabItem2, "P3Grid", ThreePhaseRows + 1);
    SetGridTexts(page.Grid, PhaseColumnTitles(), ThreePhaseCaptions());
    Q_ASSERT(FResults.NoLoadTable[0].size() == page.Grid->rowCount() - 1);
    column->addWidget(page.Row);
    AddWithMargins(column, page.Grid, {ActionMargin, 0, ActionMargin, 0}, 1);
    WhenResized(page.Grid, [this] { StringGridResize(FThreePhase.Grid); });
    WhenResized(page.Row, [this] { Layout2Resize(); });
    // Widgets made now join the end of the Tab order; they belong after the first page's lists.
    setTabOrder(WindingBox, page.Edit1);
    setTabOrder(page.Edit1, page.Edit2);
}

void TMainForm::BuildRatioPage()
{
    auto& page = FRatio;
    auto* column = ColumnOf(TabItem4);
    // TapCount visible rows show every tap without scrolling.
    page.TapBox = NewList(TabItem4, "OtvodBox", TapCount);
    page.Grid = NewGrid(TabItem4, "KTGrid", RatioRows + 1);
    AddWithMargins(column, page.TapBox, {ActionMargin, 0, ActionMargin, ActionMargin});
    AddWithMargins(column, page.Grid, {ActionMargin, 0, ActionMargin, 0}, 1);
    FillTapList();
    page.TapBox->setEnabled(FListsEnabled);
    SetGridTexts(page.Grid, PhaseColumnTitles(), RatioCaptions());
    Q_ASSERT(FResults.RatioTable[0][0].size() == page.Grid->rowCount() - 1);
    WhenResized(page.Grid, [this] { StringGridResize(FRatio.Grid); });
    // Connected after FillTapList, so filling the list does not call OtvodBoxChange.
    connect(page.TapBox, &QComboBox::currentIndexChanged, this, &TMainForm::OtvodBoxChange);
    // When the three-phase page has not been built yet, the tap list follows WindingBox in the Tab
    // order.
    setTabOrder(FThreePhase.Edit2 ? static_cast<QWidget*>(FThreePhase.Edit2) : WindingBox, page.TapBox);
}

void TMainForm::CreateBottomRows()
{
    InfoRect = new window::TInfoRow(MainLayout, 5);
    const auto& cells = InfoRect->Cells();
    Info1 = cells[0];
    Info2 = cells[1];
    Info3 = cells[2];
    Info4 = cells[3];
    Info5 = cells[4];

    RegLayout = Named(new QWidget(MainLayout), "RegLayout");
    RegLayout->setFixedHeight(TrackHeight);
    DeviceRect = Named(new TRectangle(RegLayout), "DeviceRect");
    DeviceRect->SetFill(look::Running);
    TaskRect = Named(new TRectangle(RegLayout), "TaskRect");
    TaskRect->SetStroke(look::TargetFrame, 1, Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
    // TaskRect is raised so its target frame stays visible over DeviceRect's fill.
    TaskRect->raise();
    // Both bars start at zero width until UpdateDeviceBar and UpdateTargetBar size them.
    DeviceRect->resize(0, TrackHeight);
    TaskRect->resize(0, TrackHeight);

    CreateButtonRow(ActionMargin);

    Layout3 = Named(new TRectangle(MainLayout), "Layout3");
    Layout3->setFixedHeight(StepRowHeight);
    Layout3->SetStroke(look::Line, StepRowLine, Qt::TopEdge);
    MinusLargeButton = NewStepButton(Layout3, "MinusLargeButton", AMinusLarge);
    MinusSmallButton = NewStepButton(Layout3, "MinusSmallButton", AMinusSmall);
    RestoreButton = window::NewActionButton(Layout3, "RestoreButton", ARestorePower);
    RestoreButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    RestoreButton->setIconSize({24, 24});
    PlusSmallButton = NewStepButton(Layout3, "PlusSmallButton", APlusSmall);
    PlusLargeButton = NewStepButton(Layout3, "PlusLargeButton", APlusLarge);
    // Holding a button down repeats its step.
    for (QToolButton* button :
         {MinusLargeButton, MinusSmallButton, RestoreButton, PlusSmallButton, PlusLargeButton})
        button->setAutoRepeat(true);
}

void TMainForm::LoadTexts()
{
    const std::pair<QComboBox*, const QStringList*> lists[] = {{ModeBox, &ModeNames()},
                                                               {PSourceBox, &SourceNames()},
                                                               {SchemeBox, &SchemeNames()},
                                                               {WindingBox, &WindingNames()}};
    for (const auto& [list, names] : lists) {
        // A cleared and refilled list would otherwise send currentIndexChanged into ModeBoxChange.
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(*names);
        list->setCurrentIndex(0);
    }
}

// Filling the tap list refreshes nothing.
void TMainForm::FillTapList()
{
    // Called only from BuildRatioPage, after TapBox exists.
    QComboBox* taps = FRatio.TapBox;
    const QSignalBlocker quiet(taps);
    for (int tap = 0; tap < TapCount; ++tap)
        taps->addItem(TapName(tap));
    taps->setCurrentIndex(0);
}

int TMainForm::Mode() const
{
    // The mode is the list's index.
    return ModeBox->currentIndex();
}

int TMainForm::Tap() const
{
    // Until the ratio page is first reached its list stands at the first tap.
    return FRatio.TapBox ? FRatio.TapBox->currentIndex() : 0;
}

void TMainForm::ModeBoxChange()
{
    // With no current mode the shown page stays as it was, and ShowData still runs.
    if (const std::optional<TMode> mode = CurrentMode()) {
        GridOf(*mode); // fills its page before the page shows
        // FModePages has four entries, so the mode must be below 4.
        TabControl1->setCurrentWidget(FModePages[std::size_t(*mode)]);
    }
    ShowData();
}

void TMainForm::OtvodBoxChange()
{
    ShowData();
}

void TMainForm::StringGridResize(QTableWidget* grid)
{
    // Widths are computed as fractions and rounded to whole pixels by PixelSpans; negatives are
    // clamped to 0.
    const auto spans = PixelSpans(GridColumnWidths(grid->width()));
    for (int c = 0; c < GridColumns; ++c)
        grid->setColumnWidth(c, std::max(0, spans[std::size_t(c)].Width));
}

void TMainForm::Layout2Resize()
{
    const TThreePhasePage& page = FThreePhase;
    const auto widths = RatioRowWidths(page.Row->width());
    // Label, gap and edit for the voltage ratio, then the same three for the current ratio.
    const std::array<double, 6> row{widths.Label, RatioRowGap, widths.Edit,
                                    widths.Label, RatioRowGap, widths.Edit};
    const auto spans = PixelSpans(row);
    const int height = page.Row->height();
    const auto centred = [height](QWidget* widget, const TPixelSpan& span) {
        const int own = widget->sizeHint().height();
        // Vertically centred in the row: a 42-pixel row and a 24-pixel hint put the widget's top
        // at 9.
        Place(widget, span, (height - own) / 2, own);
    };
    centred(page.Label1, spans[0]);
    centred(page.Edit1, spans[2]);
    centred(page.Label2, spans[3]);
    centred(page.Edit2, spans[5]);
    // The underlays take the edits' new geometry, so the drawn box follows each edit.
    FEditUnderlays[0]->setGeometry(page.Edit1->geometry());
    FEditUnderlays[1]->setGeometry(page.Edit2->geometry());
}

void TMainForm::Layout3Resize()
{
    const double button = StepButtonWidth(Layout3->width());
    const double padding = StepRowPadding;
    // Five equal buttons between two 4-pixel paddings.
    const std::array<double, 7> row{padding, button, button, button, button, button, padding};
    const auto spans = PixelSpans(row);
    // The buttons start below the 2-pixel top line and leave 4 pixels at the bottom: 52 - 2 - 4 =
    // 46 high.
    const int height = Layout3->height() - StepRowLine - StepRowPadding;
    const std::array<QToolButton*, 5> buttons{MinusLargeButton, MinusSmallButton, RestoreButton,
                                              PlusSmallButton, PlusLargeButton};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        Place(buttons[i], spans[i + 1], StepRowLine, height);
}

void TMainForm::RegLayoutResize()
{
    // Both bars are resized to the track's new width.
    UpdateDeviceBar();
    UpdateTargetBar();
}

} // namespace m712
