/*
 * Drives the M712R form against a simulated meter on loopback through the form's own actions and
 * widgets. Start selects a grid cell and triggers the start action, and Measuring waits for the
 * status label and a first reading. Settle waits until that one cell's text holds still, and Stop
 * triggers stop and waits for Idle. Start records the cell so that CellText, and through it
 * Measuring and Settle, watch that cell; each wait gives up after its own deadline.
 */
#include "metershots.h"

#include "grids.h"
#include "m712r/report.h"
#include "waiting.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTableWidget>

namespace shots {

namespace {

constexpr int MeasuringMs = 30000;
constexpr int SettleMs = 90000;
constexpr int StopMs = 30000; // the meter discharges the winding before it confirms the stop
constexpr double SettledShare = 0.0003;

} // namespace

// Members are declared as FData, FLink, FForm, FFeatures, so the data and link values exist before
// the form and features built from them.
TMeterShooter::TMeterShooter(quint16 port, QString folder)
    : FForm(FData, FLink, m712r::TFormSeams{{QStringLiteral("127.0.0.1"), port, 0}}),
      FFeatures(FForm, m712r::FeatureParts(FData, FLink)),
      FFolder(std::move(folder))
{
    // The form is shown so grab() renders it as it appears on screen.
    FForm.show();
}

TMeterShooter::~TMeterShooter()
{
    FForm.close();
}

bool TMeterShooter::Start(int row, int column)
{
    if (!FForm.SelectCell(row, column))
        return false;
    FRow = row;
    FColumn = column;
    FForm.AStart->trigger();
    // A start the form refuses leaves it Idle, which counts as failure.
    return FForm.UIState() != m712r::TUIState::Idle;
}

bool TMeterShooter::Measuring()
{
    return WaitFor(
        [this] { return FForm.Info1->text() == QStringLiteral("измерение") && !CellText().isEmpty(); },
        MeasuringMs);
}

bool TMeterShooter::Settle()
{
    return WaitSettled([this] { return QStringList{CellText()}; }, SettledShare, SettleMs);
}

bool TMeterShooter::Stop()
{
    FForm.AStop->trigger();
    return WaitFor([this] { return FForm.UIState() == m712r::TUIState::Idle; }, StopMs);
}

bool TMeterShooter::Measure(int row, int column)
{
    // Each step short-circuits, so a failed wait skips Stop and leaves the meter running for the
    // caller to deal with.
    return Start(row, column) && Measuring() && Settle() && Stop();
}

bool TMeterShooter::Save(const QString& file)
{
    return FForm.grab().save(QDir(FFolder).filePath(file));
}

bool TMeterShooter::Export(const QString& file)
{
    return m712r::SaveReport(FData.ResistanceTable, file);
}

QString TMeterShooter::GridText() const
{
    return shots::GridText(FForm.RGrid);
}

QString TMeterShooter::CellText() const
{
    // Before any Start, FRow and FColumn are 0, which is the title corner.
    const QTableWidgetItem* item = FForm.RGrid->item(FRow, FColumn);
    return item ? item->text() : QString();
}

} // namespace shots
