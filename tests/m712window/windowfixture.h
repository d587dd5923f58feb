#pragma once

// A test window with its own records and link values, a clock the test moves by hand, and the
// dialogs answered without a screen.
#include "m712/features.h"
#include "m712/mainform.h"
#include "support/dialogfake.h"
#include "support/windowwaits.h"

#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

namespace testing {

// The window's refresh clock. Sleeping really sleeps (the closing wait serves the run meanwhile)
// but moves no time on; only the test does.
class TManualClock final : public iolink::IClock
{
public:
    std::uint32_t Now = 100000;
    std::uint32_t Tick() override { return Now; }
    void Sleep(std::uint32_t ms) override { QThread::msleep(ms); }
};

// Nothing listens on the discard port of loopback: a run started by mistake fails quickly there
// instead of reaching for a real instrument.
inline iolink::TEndpoint Loopback(quint16 port)
{
    return {QStringLiteral("127.0.0.1"), port, 0};
}

struct TWindowFixture
{
    testset::TResults Results;
    m712::TLinkValues Link;
    TManualClock Clock;
    TDialogFake Dialogs;
    std::unique_ptr<m712::TMainForm> Form;
    // The side menu's features, as the program adds them.
    std::unique_ptr<features::TMenuFeatures> Features;

    explicit TWindowFixture(quint16 simPort = 9)
        : Form(std::make_unique<m712::TMainForm>(Results, Link, m712::TFormSeams{Loopback(simPort), &Clock})),
          Features(std::make_unique<features::TMenuFeatures>(*Form, m712::FeatureParts(Results, Link)))
    {
    }

    // Shown and active, so that function keys reach the window's actions.
    bool Show() { return ShowActive(*Form); }

    bool WaitState(m712::TUIState state, int timeoutMs = 20000)
    {
        return WaitUntil([&] { return Form->UIState() == state; }, timeoutMs);
    }

    // Moves the refresh clock past the throttle and lets the next poll refresh the display.
    bool WaitRefresh(const std::function<bool()>& shown, int timeoutMs = 10000)
    {
        Clock.Now += 1000;
        return WaitUntil(shown, timeoutMs);
    }

    qint16 TargetLevel()
    {
        QMutexLocker lock(&Link.Run.CommLock);
        return Link.TestSet.TargetLevel;
    }
};

} // namespace testing
