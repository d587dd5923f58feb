#pragma once

#include "link/meter.h"
#include "link/runvalues.h"
#include "meter/resistance.h"
#include "window/inforow.h"
#include "window/mainwindow.h"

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

using window::TFormSeams;
using window::TUIState;

// The resistance window of M712R on the shared frame: the grid of windings and connections, the
// cell to measure and the meter's read-outs. Its logic lives in plain members, so it works the
// same with or without a screen.
class TMainForm : public window::TMainWindow
{
    Q_OBJECT

public:
    TMainForm(meter::TResistanceData& data, TLinkValues& link, TFormSeams seams = {}, QWidget* parent = nullptr);

    // Test control.
    void StartTest() override;
    void SetUIState(TUIState state) override;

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

    int MeasureRow() const { return FMeasureRow; }
    int MeasureColumn() const { return FMeasureColumn; }
    std::uint8_t ShownState() const { return FShownState; }
    bool SelectionLocked() const { return FSelectionLocked; }

    // The window's own controls, named as its components.
    QWidget* TabItem1 = nullptr;
    QWidget* TabItem2 = nullptr;
    QTableWidget* RGrid = nullptr;
    QLabel* Label1 = nullptr;
    window::TInfoRow* InfoRect = nullptr;
    QLabel* Info1 = nullptr;
    QLabel* Info2 = nullptr;
    QLabel* Info3 = nullptr;
    QLabel* Info4 = nullptr;

    QAction* AClearData = nullptr;

    static constexpr int GridPage = 0;
    static constexpr int ClosingPage = 1;

protected:
    void StartExecute() override;
    iolink::TIOThread* NewRunThread(const iolink::TRunSetup& setup) override;
    void Refresh() override;
    // The read-outs follow the meter until its stop is confirmed.
    bool RefreshWhileClosing() const override { return true; }
    void RestoreResults() override { RestoreResistanceTable(); }

private:
    // Building (mainform.cpp).
    void FormCreate();
    void CreatePages();
    void WriteGridTitles();

    // Width rules, run whenever their container changes size.
    void RGridResize();

    // Display (mainform_run.cpp).
    void SetReadoutColors(const QColor& color);
    void SetCellText(int column, int row, const QString& text);

    // Clearing, judging and the protocol (mainform_menu.cpp).
    void AClearDataExecute();

    meter::TResistanceData& FData;
    TLinkValues& FLink;

    int FMeasureRow = 1;
    int FMeasureColumn = 1;
    std::uint8_t FShownState = 0;
    bool FSelectionLocked = false;
};

} // namespace m712r
