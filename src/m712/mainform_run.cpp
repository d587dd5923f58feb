// Test control: Start, Stop, Cancel, the level steps and the window states.
#include "mainform.h"

#include "testset/fillers.h"
#include "look.h"
#include "shell/dialogs.h"
#include "shell/numberformat.h"
#include "testset/strings.h"
#include "texts.h"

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

using namespace testset;

namespace {

// Blanks and control characters around the text do not count.
QStringView Stripped(QStringView text)
{
    // Every character at or below the space counts as blank, so tabs, line breaks and other
    // control characters are trimmed as well.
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
    // Both '.' and ',' become the system's separator before parsing, so "1.5" and "1,5" read the
    // same.
    text.replace(QLatin1Char('.'), separator).replace(QLatin1Char(','), separator);
    const std::optional<double> value = shell::ParseFixed(text);
    // A text that does not parse, an infinity or NaN, or a magnitude above the float maximum (such
    // as 1e39) gives no value.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*value);
}

// Halves go to the even neighbour.
qint16 LevelSetpoint(double percent)
{
    // Worked case: if exact is 2.5, floor(3.0) is 3, 3 − 2.5 is 0.5 and 3 is odd, so 2 is taken;
    // 3.5 gives 4, and 2.4 gives 2.
    const double exact = percent * iolink::TTestSetValues::FullLevel / 100;
    double rounded = std::floor(exact + 0.5);
    if (rounded - exact == 0.5 && std::fmod(rounded, 2) != 0)
        rounded -= 1;
    return qint16(rounded);
}

} // namespace

void TMainForm::StartTest()
{
    // F9 works with the side menu open; its commands must not overlap a run.
    HideMenu();
    FLastRefreshTick = FSeams.Clock->Tick();
    auto& config = FLink.TestSet.TestConfig;
    // A list with no selection has index −1, which is stored as 0.
    const auto index = [](const QComboBox* list) { return std::uint8_t(std::max(0, list->currentIndex())); };
    config[1] = index(SchemeBox);
    config[2] = index(WindingBox);
    config[3] = index(PSourceBox);
    FResults.SaveRecords(Tap());
    FRegulating = false;
    const std::optional<TMode> mode = CurrentMode();
    // With no mode, the configuration bytes and the saved records are kept, but no thread starts
    // and the window state does not change.
    if (!mode)
        return;
    const TModeRules& rules = ModeRules(*mode);
    // An empty box means a ratio of 1. If the second box fails, the error is shown and Start
    // stops, but VoltageRatio has already taken the first box's value.
    if (rules.ReadsRatios && (!ParseNumber(Edit1()->text(), FResults.VoltageRatio, true) ||
                              !ParseNumber(Edit2()->text(), FResults.CurrentRatio, true)))
        return;
    // The mode's code goes in only once the ratios are accepted.
    config[0] = rules.ConfigCode;
    // The entry the choice points at is emptied, so the new run fills it from scratch.
    rules.ClearEntry(FResults, Choice());
    Info3->setText(rules.HighLowInputs ? text::InputHigh : text::InputCurrent);
    Info4->setText(rules.HighLowInputs ? text::InputLow : text::InputVoltage);
    ShowData();
    // Starting comes before the thread: it puts NoLevel in TargetLevel under the lock and locks
    // the lists.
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

iolink::TIOThread* TMainForm::NewRunThread(const iolink::TRunSetup& setup)
{
    return new iolink::TTestSetThread(setup, FLink.TestSet);
}

// The level a regulated run ends at is the one the restore button brings back.
void TMainForm::BeforeEnd()
{
    // Only a run that regulates with the chosen source records where it ended; any other run
    // leaves the stored level as it was.
    if (double* last = LastLevel(); last && RegulatesWith(PSourceBox->currentIndex()))
        *last = FLevelPercent;
}

bool TMainForm::RegulatesWith(int source) const
{
    const std::optional<TMode> mode = CurrentMode();
    return mode && Regulates(*mode, source);
}

double* TMainForm::LastLevel()
{
    const std::optional<TMode> mode = CurrentMode();
    return mode ? &FLastLevels[std::size_t(*mode)] : nullptr;
}

TEntryChoice TMainForm::Choice() const
{
    // The winding comes from the live list, but the scheme is the code stored at Start in
    // config[1].
    return {WindingBox->currentIndex(), FLink.TestSet.TestConfig[1], Tap()};
}

void TMainForm::SetLevel(double percent)
{
    // Clamped to 0–100: 105 becomes 100 and −3 becomes 0.
    if (percent >= 100)
        percent = 100;
    else if (percent <= 0)
        percent = 0;
    FLevelPercent = percent;
    {
        // TargetLevel is shared with the run thread built on FLink.TestSet, so it is written under
        // the communication lock.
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
    // A stored level of zero means there is nothing to restore, and the command does nothing.
    if (const double* last = LastLevel(); last && *last != 0)
        SetLevel(*last);
}

bool TMainForm::RestoreEnabledByRule()
{
    const double* last = LastLevel();
    return last && RegulatesWith(PSourceBox->currentIndex()) && *last > 0;
}

void TMainForm::SetStepsEnabled(bool enabled)
{
    for (QAction* action : {AMinusLarge, AMinusSmall, APlusSmall, APlusLarge})
        action->setEnabled(enabled);
}

void TMainForm::SetListsEnabled(bool enabled)
{
    // A page filled later takes the state from FListsEnabled.
    FListsEnabled = enabled;
    // Null entries are pages not filled yet.
    for (QWidget* control : std::initializer_list<QWidget*>{ModeBox, SchemeBox, PSourceBox, WindingBox,
                                                            FThreePhase.Edit1, FThreePhase.Edit2, FRatio.TapBox})
        if (control)
            control->setEnabled(enabled);
}

void TMainForm::ShowRestoreIcon(bool shown)
{
    ARestorePower->setIcon(shown ? RestoreIcon() : QIcon());
}

void TMainForm::SetUIState(TUIState state)
{
    // The target level becomes NoLevel before the base class acts, so a new run starts with no
    // setpoint.
    if (state == TUIState::Starting) {
        QMutexLocker lock(&FLink.Run.CommLock);
        FLink.TestSet.TargetLevel = iolink::TTestSetValues::NoLevel;
    }
    TMainWindow::SetUIState(state);
    // Only a running test regulates: however a run ended, the restore button is off and blank.
    if (state != TUIState::Running) {
        ARestorePower->setEnabled(false);
        ShowRestoreIcon(false);
    }
    switch (state) {
    case TUIState::Idle:
        SetStepsEnabled(false);
        SetListsEnabled(true);
        Info1->clear();
        Info2->clear();
        Info5->clear();
        SetAllInfoColors(look::Transparent);
        break;
    case TUIState::Starting:
        // Starting and Stopping zero the kept percent without writing TargetLevel or redrawing the
        // target bar.
        FLevelPercent = 0;
        SetListsEnabled(false);
        break;
    case TUIState::Running:
        // Regulation follows the source stored at Start in config[3], not the list's current
        // index.
        FRegulating = RegulatesWith(FLink.TestSet.TestConfig[3]);
        SetStepsEnabled(FRegulating);
        ARestorePower->setEnabled(RestoreEnabledByRule());
        ShowRestoreIcon(ARestorePower->isEnabled());
        for (QLabel* cell : {Info1, Info2, Info5})
            SetTextColor(cell, look::Black);
        Layout3Resize();
        break;
    case TUIState::Stopping:
        FLevelPercent = 0;
        SetStepsEnabled(false);
        Info1->clear();
        Info5->clear();
        SetAllInfoColors(look::Transparent);
        break;
    case TUIState::Closing:
        SetStepsEnabled(false);
        SetListsEnabled(false);
        break;
    }
}

} // namespace m712
