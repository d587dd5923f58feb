/*
 * Drives the M712 form against a simulated test set through its combo boxes, edits and actions,
 * each wait bounded by its own deadline. Choose sets the mode, and the tap and winding only when
 * they are given. Start waits for Running and Stop waits for Idle, while Aim either sets a level
 * or triggers the restore-power action. Reach waits for the device bar to approach the target bar,
 * and Settle waits until the grid of the current mode stops changing. Grid picks its table by the
 * mode last chosen, so Settle and GridText follow Choose.
 */
#include "testsetshots.h"

#include "grids.h"
#include "m712/report.h"
#include "waiting.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>

namespace shots {

namespace {

constexpr int StartMs = 15000;
constexpr int SlewMs = 60000; // the internal source slews 10 % a second, slower on a loaded machine
constexpr int SettleMs = 60000;
constexpr int StopMs = 20000;
constexpr double SettledShare = 0.0005;

} // namespace

TTestSetShooter::TTestSetShooter(quint16 port, QString folder)
    : FForm(FResults, FLink, m712::TFormSeams{{QStringLiteral("127.0.0.1"), port, 0}}),
      FFeatures(FForm, m712::FeatureParts(FResults, FLink)),
      FFolder(std::move(folder))
{
    FForm.show();
}

TTestSetShooter::~TTestSetShooter()
{
    FForm.close();
}

void TTestSetShooter::Choose(int mode, int tap, int winding)
{
    FForm.ModeBox->setCurrentIndex(mode);
    // A negative tap or winding leaves that box as it is, so Choose(1) changes only the mode.
    if (tap >= 0)
        FForm.OtvodBox()->setCurrentIndex(tap);
    if (winding >= 0)
        FForm.WindingBox->setCurrentIndex(winding);
}

void TTestSetShooter::SetRatios(const QString& voltage, const QString& current)
{
    FForm.Edit1()->setText(voltage);
    FForm.Edit2()->setText(current);
}

bool TTestSetShooter::Start()
{
    FForm.AStart->trigger();
    return WaitFor([this] { return FForm.UIState() == m712::TUIState::Running; }, StartMs);
}

bool TTestSetShooter::Aim(double percent)
{
    // Aim works only while the form is regulating. A negative percent triggers restore-power
    // instead and fails if that action is disabled.
    if (!FForm.Regulating())
        return false;
    if (percent < 0) {
        if (!FForm.ARestorePower->isEnabled())
            return false;
        FForm.ARestorePower->trigger();
    } else {
        FForm.SetLevel(percent);
    }
    return true;
}

bool TTestSetShooter::Reach(double share)
{
    // The bars' widths follow the instrument's level and the setpoint; a pixel short is there.
    return WaitFor([this, share] { return FForm.DeviceBarWidth() > share * FForm.TargetBarWidth() - 1; },
                   SlewMs);
}

bool TTestSetShooter::Settle()
{
    return WaitSettled([this] { return CellTexts(Grid()); }, SettledShare, SettleMs);
}

bool TTestSetShooter::Stop()
{
    FForm.AStop->trigger();
    return WaitFor([this] { return FForm.UIState() == m712::TUIState::Idle; }, StopMs);
}

bool TTestSetShooter::Save(const QString& file)
{
    return FForm.grab().save(QDir(FFolder).filePath(file));
}

bool TTestSetShooter::Export(const QString& file)
{
    // The results are prepared before SaveReport writes them.
    m712::PrepareExport(FResults);
    return m712::SaveReport(FResults, file);
}

QString TTestSetShooter::GridText() const
{
    return shots::GridText(Grid());
}

QTableWidget* TTestSetShooter::Grid() const
{
    // Mode 0 has its own grid and mode 3 uses KTGrid, while every other mode shares P3Grid.
    switch (FForm.Mode()) {
    case 0:
        return FForm.P1Grid;
    case 3:
        return FForm.KTGrid();
    default:
        return FForm.P3Grid();
    }
}

} // namespace shots
