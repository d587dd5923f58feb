#pragma once

// A resistance window with its own table and link values, and the dialogs answered without a
// screen. Runs go to the simulator on loopback, or, with Manual(), start no thread at all so the
// test can call back with any reading.
#include "m712r/features.h"
#include "m712r/mainform.h"
#include "support/dialogfake.h"
#include "support/windowwaits.h"
#include "window/menuentry.h"
#include "window/rectangle.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace testing {

// Nothing listens on the discard port of loopback: a run started by mistake fails there quickly
// instead of reaching for a real meter.
inline m712r::TFormSeams SimulatorAt(quint16 port)
{
    m712r::TFormSeams seams;
    seams.Endpoint = {QStringLiteral("127.0.0.1"), port, 0};
    return seams;
}

// Runs are counted but no thread starts; the test plays the thread's callbacks.
inline m712r::TFormSeams Manual(int& starts)
{
    m712r::TFormSeams seams = SimulatorAt(9);
    seams.StartRun = [&starts](const iolink::TRunSetup&) { ++starts; };
    return seams;
}

enum class TRuns { Manual, Simulator };

struct TWindowFixture
{
    meter::TResistanceData Data;
    m712r::TLinkValues Link;
    TDialogFake Dialogs;
    int Starts = 0; // runs started with TRuns::Manual
    std::unique_ptr<m712r::TMainForm> Form;
    // The side menu's features, as the program adds them.
    std::unique_ptr<features::TMenuFeatures> Features;

    explicit TWindowFixture(TRuns runs = TRuns::Manual, quint16 simPort = 9)
        : Form(std::make_unique<m712r::TMainForm>(
              Data, Link, runs == TRuns::Manual ? Manual(Starts) : SimulatorAt(simPort))),
          Features(std::make_unique<features::TMenuFeatures>(*Form, m712r::FeatureParts(Data, Link)))
    {
    }

    // Shown and active, so that function keys reach the window's actions.
    bool Show() { return ShowActive(*Form); }

    bool WaitState(m712r::TUIState state, int timeoutMs = 20000)
    {
        return WaitFor([&] { return Form->UIState() == state; }, timeoutMs);
    }

    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000)
    {
        return WaitUntil(done, timeoutMs);
    }

    QString Cell(int row, int column) const { return Form->RGrid->item(row, column)->text(); }

    // Puts a value into the table and the grid, as a loaded file would.
    void Put(int row, int column, float value)
    {
        Data.SetEntry(row - 1, column - 1, value);
        Form->ShowResistanceCell(row - 1, column - 1);
    }

    // The thread's reply: the meter's values, then OnData.
    void Reply(std::uint8_t state, std::uint8_t flags = 0, float current = 0, float voltage = 0,
               float resistance = 0)
    {
        Link.Meter.MeterState = state;
        Link.Meter.MeterFlags = flags;
        Link.Meter.MeterCurrent = current;
        Link.Meter.MeterVoltage = voltage;
        Link.Meter.MeterResistance = resistance;
        Form->OnData();
    }

    // The thread's end: ErrorText, then OnThreadExit.
    void Exit(const QString& error = {})
    {
        Link.Run.ErrorText = error;
        Form->OnThreadExit();
    }
};

} // namespace testing
