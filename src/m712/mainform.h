#pragma once

#include "link/runvalues.h"
#include "link/testset.h"
#include "testset/modes.h"
#include "testset/results.h"
#include "window/inforow.h"
#include "window/mainwindow.h"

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

using window::TRectangle;

// The link's values of M712, created at start-up before the windows and destroyed after them.
struct TLinkValues
{
    iolink::TRunValues Run;
    iolink::TTestSetValues TestSet;
};

using window::TFormSeams;
using window::TUIState;

// The test window of M712 on the shared frame: the mode list and its pages, the level steps, the
// live readings and the result grids. Its logic lives in plain members, so it works the same with
// or without a screen.
class TMainForm : public window::TMainWindow
{
    Q_OBJECT

public:
    TMainForm(testset::TResults& results, TLinkValues& link, TFormSeams seams = {}, QWidget* parent = nullptr);

    // Test control.
    void StartTest() override;
    // Reads a ratio box; shows "Число введено с ошибкой" and leaves `value` alone when the text
    // is not a number a 32-bit float can hold.
    bool ParseNumber(const QString& text, float& value, bool emptyMeansOne);
    void SetLevel(double percent);
    void StepLevel(double step);
    void SetUIState(TUIState state) override;

    // Rebuilds the current mode's text table from its record and shows it.
    void ShowData();
    void RestoreResults() override;
    void UpdateDeviceBar();
    void UpdateTargetBar();

    int Mode() const;
    int Tap() const;
    double LevelPercent() const { return FLevelPercent; }
    bool Regulating() const { return FRegulating; }
    double LastLevelLowVoltage() const { return FLastLevels[std::size_t(testset::TMode::LowVoltage)]; }
    double LastLevelRatio() const { return FLastLevels[std::size_t(testset::TMode::Ratio)]; }
    // The bars' widths as computed; the widgets show them rounded to whole pixels.
    double DeviceBarWidth() const { return FDeviceBarWidth; }
    double TargetBarWidth() const { return FTargetBarWidth; }

    // The window's own controls, named as its components.
    QComboBox* ModeBox = nullptr;
    QWidget* TabItem1 = nullptr;
    QWidget* TabItem2 = nullptr;
    QWidget* TabItem4 = nullptr;
    QWidget* TabItem3 = nullptr;
    QComboBox* PSourceBox = nullptr;
    QComboBox* SchemeBox = nullptr;
    QComboBox* WindingBox = nullptr;
    QTableWidget* P1Grid = nullptr;
    // The three-phase page (TabItem2) and the ratio page (TabItem4) are filled when first reached,
    // through these, or when their mode is first picked: the first window shows neither.
    QWidget* Layout2() const { return ThreePhasePage().Row; }
    QLabel* Label1() const { return ThreePhasePage().Label1; }
    QLineEdit* Edit1() const { return ThreePhasePage().Edit1; }
    QLabel* Label2() const { return ThreePhasePage().Label2; }
    QLineEdit* Edit2() const { return ThreePhasePage().Edit2; }
    QTableWidget* P3Grid() const { return ThreePhasePage().Grid; }
    QComboBox* OtvodBox() const { return RatioPage().TapBox; }
    QTableWidget* KTGrid() const { return RatioPage().Grid; }
    // Fills every mode's page now, for whoever looks them all up by name.
    void BuildModePages();
    QLabel* Label4 = nullptr;
    window::TInfoRow* InfoRect = nullptr;
    QLabel* Info1 = nullptr;
    QLabel* Info2 = nullptr;
    QLabel* Info3 = nullptr;
    QLabel* Info4 = nullptr;
    QLabel* Info5 = nullptr;
    QWidget* RegLayout = nullptr;
    TRectangle* DeviceRect = nullptr;
    TRectangle* TaskRect = nullptr;
    TRectangle* Layout3 = nullptr;
    QToolButton* MinusLargeButton = nullptr;
    QToolButton* MinusSmallButton = nullptr;
    QToolButton* RestoreButton = nullptr;
    QToolButton* PlusSmallButton = nullptr;
    QToolButton* PlusLargeButton = nullptr;
    QAction* AMinusLarge = nullptr;
    QAction* AMinusSmall = nullptr;
    QAction* APlusSmall = nullptr;
    QAction* APlusLarge = nullptr;
    QAction* ARestorePower = nullptr;
    QAction* AClearModeData = nullptr;
    QAction* AClearAllData = nullptr;

    static constexpr int ClosingPage = 3;

protected:
    iolink::TIOThread* NewRunThread(const iolink::TRunSetup& setup) override;
    void Refresh() override;
    void BeforeEnd() override;
    void AfterRun() override;
    void PrepareExport() override;
    bool TakeBackKey() override;

private:
    // Building (mainform.cpp).
    void FormCreate();
    void CreateActions();
    void CreatePages();
    void BuildThreePhasePage();
    void BuildRatioPage();
    void CreateBottomRows();
    void LoadTexts();
    void FillTapList();

    // Width rules, run whenever their container changes size.
    void StringGridResize(QTableWidget* grid);
    void Layout2Resize();
    void Layout3Resize();
    void RegLayoutResize();

    void ModeBoxChange();
    void OtvodBoxChange();

    // Test control (mainform_run.cpp).
    void ARestorePowerExecute();
    void SetStepsEnabled(bool enabled);
    void SetListsEnabled(bool enabled);
    bool RestoreEnabledByRule();
    void ShowRestoreIcon(bool shown);

    // Live display (mainform_display.cpp).
    void RefreshReadings(const testset::TMeasurementBlock& block);
    testset::TEntryChoice Choice() const;
    std::optional<testset::TMode> CurrentMode() const { return testset::ModeAt(Mode()); }
    // The current mode regulates the source `source` (an index of the source list).
    bool RegulatesWith(int source) const;
    // Where the current mode keeps the level its last regulated run ended at; none without a mode.
    double* LastLevel();
    void ShowGrid(QTableWidget* grid, const testset::TTextTable& table);
    void SetAllInfoColors(const QColor& color);
    QTableWidget* GridOf(testset::TMode mode);

    // Clearing, judging and the protocol (mainform_menu.cpp).
    void AClearModeDataExecute();
    void AClearAllDataExecute();

    testset::TResults& FResults;
    TLinkValues& FLink;

    double FLevelPercent = 0;
    bool FRegulating = false;
    // The level each regulating mode's last run ended at, for the restore button.
    std::array<double, testset::ModeCount> FLastLevels{};
    // The page of each mode.
    std::array<QWidget*, testset::ModeCount> FModePages{};
    struct TThreePhasePage
    {
        QWidget* Row = nullptr;
        QLabel* Label1 = nullptr;
        QLineEdit* Edit1 = nullptr;
        QLabel* Label2 = nullptr;
        QLineEdit* Edit2 = nullptr;
        QTableWidget* Grid = nullptr;
    };
    struct TRatioPage
    {
        QComboBox* TapBox = nullptr;
        QTableWidget* Grid = nullptr;
    };
    // Filling a page on first reach changes nothing the form shows, hence const.
    const TThreePhasePage& ThreePhasePage() const;
    const TRatioPage& RatioPage() const;
    TThreePhasePage FThreePhase;
    TRatioPage FRatio;
    bool FListsEnabled = true;
    std::uint32_t FLastRefreshTick = 0;
    double FDeviceBarWidth = 0;
    double FTargetBarWidth = 0;
    std::array<TRectangle*, 2> FEditUnderlays{};
};

} // namespace m712
