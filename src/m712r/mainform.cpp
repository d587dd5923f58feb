/*
 * Builds M712R's window: a page stack whose first page holds the resistance grid and whose second
 * is the closing page, then an info row of four read-outs and the button row. The grid's column
 * widths are recomputed whenever the grid resizes. The grid has one title row and one title column
 * around the value cells. A TCellSelection asks CellSelectable before any selection, so title
 * cells, and every cell while a run locks the selection, stay unselectable. The constructor builds
 * everything and ends in FormCreate, which titles the grid, selects the first value cell and
 * clears the table.
 */
#include "mainform.h"

#include "cellselection.h"
#include "texts.h"
#include "window/inforow.h"
#include "window/look.h"
#include "window/pixelspans.h"
#include "window/widgets.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace m712r {

using namespace meter;

namespace {

constexpr int FormWidth = 600;
constexpr int FormHeight = 400;
constexpr int ButtonMargin = 4;
// One extra row and one extra column hold the titles, so grid cell (r, c) shows table entry (r -
// 1, c - 1).
constexpr int GridRows = RowCount + 1;
constexpr int GridColumns = ColumnCount + 1;
constexpr int GridFrameAllowance = 16;

namespace look = window::look;
using window::Named;
using window::NewLabel;
using window::Place;

} // namespace

TMainForm::TMainForm(TResistanceData& data, TLinkValues& link, TFormSeams seams, QWidget* parent)
    : TMainWindow(link.Run, std::move(seams),
                  {text::Title, text::Version, text::Export, text::AskQuit, text::NumberMark, text::VersionMark},
                  parent),
      FData(data), FLink(link)
{
    AClearData = NewAction("AClearData", text::ClearData, QKeySequence(), [this] { AClearDataExecute(); });
    auto* main = CreateFrame();
    CreatePages();
    main->addWidget(TabControl1, 1);
    InfoRect = new window::TInfoRow(MainLayout, 4);
    const auto& cells = InfoRect->Cells();
    Info1 = cells[0];
    Info2 = cells[1];
    Info3 = cells[2];
    Info4 = cells[3];
    main->addWidget(InfoRect);
    main->addWidget(CreateButtonRow(ButtonMargin));
    CreateMenu({AClearData});
    // Disabled under the menu, the grid lost the keyboard; the arrow keys pick cells again.
    AfterMenuHides([this] {
        if (!RGrid->hasFocus())
            RGrid->setFocus();
    });
    WhenResized(RGrid, [this] { RGridResize(); });
    FormCreate();
}

void TMainForm::FormCreate()
{
    FinishCreate({FormWidth, FormHeight});
    WriteGridTitles();
    // Row 1, column 1 is the first value cell; selecting it before taking focus gives the arrow
    // keys a starting point.
    SelectCell(1, 1);
    RGrid->setFocus();
    ClearResistanceTable();
}

void TMainForm::CreatePages()
{
    CreatePageStack();
    TabItem1 = Named(new QWidget(TabControl1), "TabItem1");
    // Sized only once its header strips are hidden: visible strips would measure their titles in
    // a bold font the window never shows.
    RGrid = Named(new QTableWidget(TabItem1), "RGrid");
    RGrid->horizontalHeader()->hide();
    RGrid->verticalHeader()->hide();
    RGrid->setRowCount(GridRows);
    RGrid->setColumnCount(GridColumns);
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
            // Title cells lack ItemIsSelectable, a second barrier in addition to CellSelectable.
            item->setFlags(title ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            if (title)
                item->setBackground(look::TitleCell);
            RGrid->setItem(row, column, item);
        }
    // The grid's first selection model stays its child, unused.
    RGrid->setSelectionModel(new TCellSelection(
        RGrid->model(), [this](int row, int column) { return CellSelectable(row, column); }, RGrid));
    auto* page0 = new QVBoxLayout(TabItem1);
    page0->setContentsMargins(0, 0, 0, 0);
    page0->addWidget(RGrid);

    Label1 = CreateClosingPage("TabItem2", "Label1", false);
    TabItem2 = Label1->parentWidget();

    // Added in this order so that page 0 is the grid and page 1 the closing page, matching
    // GridPage and ClosingPage.
    TabControl1->addWidget(TabItem1);
    TabControl1->addWidget(TabItem2);
}

void TMainForm::WriteGridTitles()
{
    for (int column = 0; column < ColumnCount; ++column)
        RGrid->item(0, column + 1)->setText(ColumnTitle(column));
    for (int row = 0; row < RowCount; ++row)
        RGrid->item(row + 1, 0)->setText(RowTitle(row));
}

bool TMainForm::CellSelectable(int row, int column) const
{
    // True only for value cells, and for none of them while a run has locked the selection; the
    // bounds also reject -1.
    return row > 0 && row < GridRows && column > 0 && column < GridColumns && !FSelectionLocked;
}

bool TMainForm::SelectCell(int row, int column)
{
    if (!CellSelectable(row, column))
        return false;
    // ClearAndSelect leaves exactly this one cell selected, which lets SelectedRow and
    // SelectedColumn read the first selected index.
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

// Column 0 takes a sixth of the width less the frame, the six value columns share the rest.
void TMainForm::RGridResize()
{
    const double w = RGrid->width() - GridFrameAllowance;
    std::array<double, GridColumns> widths{};
    // Example: a grid 616 wide gives w = 600, so column 0 gets 100 and each value column 600 · 5/6
    // / 6 ≈ 83.33, which sums back to 600.
    widths.fill(w * (1 - 1.0 / 6) / 6);
    widths[0] = w / 6;
    // PixelSpans rounds the fractions to whole pixels that still add up to w.
    const auto spans = window::PixelSpans(widths);
    for (int column = 0; column < GridColumns; ++column)
        RGrid->setColumnWidth(column, std::max(0, spans[std::size_t(column)].Width));
}

} // namespace m712r
