// Test control: Start, Stop, Cancel, the level steps and the window states.
#include "mainform.h"

#include "fillers.h"
#include "look.h"
#include "shell/dialogs.h"
#include "shell/numberformat.h"
#include "strings.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>
#include <limits>
#include <optional>

namespace m712 {

namespace {

constexpr int LowVoltageMode = 0;
constexpr int RatioMode = 3;
constexpr int InternalSource = 0;

// Blanks and control characters around the text do not count.
QStringView Stripped(QStringView text)
{
    const auto blank = [](QChar c) { return c.unicode() <= u' '; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

// A ratio typed with either separator. Values a 32-bit float cannot hold are refused: they
// would turn every result into nonsense.
std::optional<float> RatioValue(QStringView typed)
{
    QString text = typed.toString();
    const QChar separator = shell::DecimalSeparator();
    text.replace(QLatin1Char('.'), separator).replace(QLatin1Char(','), separator);
    const std::optional<double> value = shell::ParseFixed(text);
    if (!value || !std::isfinite(*value) || std::fabs(*value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*value);
}

// Halves go to the even neighbour.
qint16 LevelSetpoint(double percent)
{
    const double exact = percent * iolink::TTestSetValues::FullLevel / 100;
    double rounded = std::floor(exact + 0.5);
    if (rounded - exact == 0.5 && std::fmod(rounded, 2) != 0)
        rounded -= 1;
    return qint16(rounded);
}

} // namespace

void TMainForm::AStartExecute()
{
    FKeepResults = true;
    StartTest();
}

void TMainForm::AStopExecute()
{
    FKeepResults = true;
    EndTest();
}

void TMainForm::ACancelExecute()
{
    FKeepResults = false;
    EndTest();
}

void TMainForm::StartTest()
{
    // F9 works with the side menu open; its commands must not overlap a run.
    HideMenu();
    FLastRefreshTick = FSeams.Clock->Tick();
    auto& config = FLink.TestSet.TestConfig;
    const auto index = [](const QComboBox* list) { return std::uint8_t(std::max(0, list->currentIndex())); };
    config[1] = index(SchemeBox);
    config[2] = index(WindingBox);
    config[3] = index(PSourceBox);
    const int tap = Tap();
    FResults.SaveRecords(tap);
    FRegulating = false;
    switch (Mode()) {
    case LowVoltageMode: {
        config[0] = 1;
        const int winding = WindingBox->currentIndex();
        if (winding >= 0 && winding < int(FResults.LowVoltageData.Status.size()))
            FResults.LowVoltageData.Status[std::size_t(winding)] = 0;
        Info3->setText(text::InputCurrent);
        Info4->setText(text::InputVoltage);
        break;
    }
    case 1:
    case 2:
        if (!ParseNumber(Edit1->text(), FResults.VoltageRatio, true))
            return;
        if (!ParseNumber(Edit2->text(), FResults.CurrentRatio, true))
            return;
        config[0] = 2;
        (Mode() == 1 ? FResults.NoLoadData : FResults.ShortCircuitData).Status = 0;
        Info3->setText(text::InputCurrent);
        Info4->setText(text::InputVoltage);
        break;
    case RatioMode:
        config[0] = 3;
        if (IsTap(tap))
            FResults.RatioData[std::size_t(tap)].Status = 0;
        Info3->setText(text::InputHigh);
        Info4->setText(text::InputLow);
        break;
    default:
        return;
    }
    ShowData();
    SetUIState(TUIState::Starting);
    StartThread();
}

bool TMainForm::ParseNumber(const QString& text, float& value, bool emptyMeansOne)
{
    const QStringView typed = Stripped(text);
    if (emptyMeansOne && typed.isEmpty()) {
        value = 1.0f;
        return true;
    }
    const std::optional<float> number = RatioValue(typed);
    if (!number) {
        shell::ShowError(text::NumberError, this);
        return false;
    }
    value = *number;
    return true;
}

void TMainForm::StartThread()
{
    const iolink::TRunSetup setup = iolink::WindowRunSetup(FLink.Run, this, FSeams.Endpoint);
    // The thread frees itself when its run is over; the run values keep a guarded handle to it.
    FThreads.Start(new iolink::TTestSetThread(setup, FLink.TestSet));
}

void TMainForm::EndTest()
{
    if (Mode() == LowVoltageMode && PSourceBox->currentIndex() == InternalSource)
        FLastLevelLowVoltage = FLevelPercent;
    if (Mode() == RatioMode)
        FLastLevelRatio = FLevelPercent;
    SetUIState(TUIState::Stopping);
    if (FLink.Run.IOThread)
        FLink.Run.IOThread->requestInterruption();
}

void TMainForm::SetLevel(double percent)
{
    if (percent >= 100)
        percent = 100;
    else if (percent <= 0)
        percent = 0;
    FLevelPercent = percent;
    {
        QMutexLocker lock(&FLink.Run.CommLock);
        FLink.TestSet.TargetLevel = LevelSetpoint(percent);
    }
    UpdateTargetBar();
}

void TMainForm::StepLevel(double step)
{
    SetLevel(FLevelPercent + step);
}

void TMainForm::ARestorePowerExecute()
{
    if (Mode() == LowVoltageMode && FLastLevelLowVoltage != 0)
        SetLevel(FLastLevelLowVoltage);
    else if (Mode() == RatioMode && FLastLevelRatio != 0)
        SetLevel(FLastLevelRatio);
}

bool TMainForm::RestoreEnabledByRule() const
{
    return (Mode() == RatioMode && FLastLevelRatio > 0) ||
           (Mode() == LowVoltageMode && PSourceBox->currentIndex() == InternalSource &&
            FLastLevelLowVoltage > 0);
}

void TMainForm::SetStepsEnabled(bool enabled)
{
    for (QAction* action : {AMinusLarge, AMinusSmall, APlusSmall, APlusLarge})
        action->setEnabled(enabled);
}

void TMainForm::SetListsEnabled(bool enabled)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{ModeBox, SchemeBox, PSourceBox, WindingBox, Edit1, Edit2, OtvodBox})
        control->setEnabled(enabled);
}

void TMainForm::ShowRestoreIcon(bool shown)
{
    ARestorePower->setIcon(shown ? look::RestoreIcon() : QIcon());
}

void TMainForm::SetUIState(TUIState state)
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
        SetStepsEnabled(false);
        SetListsEnabled(true);
        Info1->clear();
        Info2->clear();
        Info5->clear();
        SetAllInfoColors(look::Transparent);
        break;
    case TUIState::Starting: {
        QMutexLocker lock(&FLink.Run.CommLock);
        FLink.TestSet.TargetLevel = iolink::TTestSetValues::NoLevel;
    }
        FLevelPercent = 0;
        SetTitleColor(look::Running);
        MenuButton->setEnabled(false);
        AStart->setEnabled(false);
        // After disabling: a button that becomes disabled lets go of its pressed look.
        StartButton->setDown(true);
        SetListsEnabled(false);
        break;
    case TUIState::Running:
        FRegulating = Mode() == RatioMode ||
                      (Mode() == LowVoltageMode && FLink.TestSet.TestConfig[3] == InternalSource);
        AStop->setEnabled(true);
        ACancel->setEnabled(true);
        SetStepsEnabled(FRegulating);
        ARestorePower->setEnabled(RestoreEnabledByRule());
        ShowRestoreIcon(ARestorePower->isEnabled());
        for (QLabel* cell : {Info1, Info2, Info5})
            SetInfoColor(cell, look::Black);
        Layout3Resize();
        break;
    case TUIState::Stopping:
        FLevelPercent = 0;
        AStop->setEnabled(false);
        ACancel->setEnabled(false);
        SetStepsEnabled(false);
        ARestorePower->setEnabled(false);
        ShowRestoreIcon(false);
        Info1->clear();
        Info5->clear();
        SetAllInfoColors(look::Transparent);
        break;
    case TUIState::Closing:
        SetTitleColor(look::Transparent);
        MenuButton->setEnabled(false);
        AStart->setEnabled(false);
        AStop->setEnabled(false);
        ACancel->setEnabled(false);
        SetStepsEnabled(false);
        ARestorePower->setEnabled(false);
        SetListsEnabled(false);
        break;
    }
}

} // namespace m712
