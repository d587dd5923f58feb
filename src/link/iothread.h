#pragma once

#include "clock.h"
#include "endpoint.h"
#include "exchange.h"
#include "runvalues.h"
#include "socket.h"

#include <QThread>

#include <memory>

namespace iolink {

// What the window hears from a run. Each call runs on the window's thread while the run thread waits.
class IRunObserver
{
public:
    virtual ~IRunObserver() = default;
    virtual void OnDataStart() = 0;
    virtual void OnData() = 0;
    virtual void OnThreadExit() = 0;
};

struct TRunSetup
{
    TRunValues* Values = nullptr;
    QObject* Receiver = nullptr; // lives on the window's thread; the observer's calls run there
    IRunObserver* Observer = nullptr;
    TEndpoint Endpoint = TEndpoint::Instrument();
    TSocketFactory SocketFactory = &CreateUdpSocket;
    IClock* Clock = &TSteadyClock::Instance();
};

// One test run: open the endpoint, identify, hand over to the instrument's own steps, and always
// finish by stopping the instrument (when the run ended on request or by closing, and whenever the
// start went out and the instrument has not said it stopped), releasing the endpoint, telling the
// window and lowering ThreadCount. Frees itself when done.
class TIOThread : public QThread
{
    Q_OBJECT

public:
    explicit TIOThread(const TRunSetup& setup);

    // Raises ThreadCount, keeps the thread in IOThread, arranges its self-deletion and starts it.
    void StartRun();

    // Stop and Cancel. Hides QThread's own so that the window's request, made through IOThread, also
    // ends the poll wait at once and the stop command goes out without waiting for the period's end.
    void requestInterruption();
    // Makes a waiting run look at AppClosing now.
    void Wake() { FWake.Notify(); }

protected:
    void run() final { Execute(); }

    virtual QString InstrumentName() const = 0;
    // Everything after a successful identification; leaves ErrorText set when the run failed.
    virtual void RunDevice() = 0;
    // Brings the instrument to a stop after a run that ended on request, by closing or by a wrong reply.
    virtual void StopProcedure() = 0;

    bool StopRequested() const;
    // Waits out the poll period (250 ms); false, at once, when asked to stop meanwhile.
    bool WaitPollPeriod();
    // Called just before the start command goes out: from then on the instrument may be running,
    // whether or not its acknowledgement arrives, so every end of the run stops it.
    void StartSent() { FMayRun = true; }
    // The instrument itself reported that it stopped: there is nothing left to stop.
    void ConfirmedStopped() { FMayRun = false; }
    // The stop procedure gave up; the first error of the run is the one the window shows, and
    // StopUnconfirmed tells it that the instrument may still be on.
    void StopFailed();
    void CallOnDataStart();
    void CallOnData(bool evenWhileClosing = false);

    TRunValues& Values() const { return *FSetup.Values; }
    TDatagramLink& Link() const { return *FLink; }
    IClock& Clock() const { return *FSetup.Clock; }
    bool Closing() const { return FSetup.Values->AppClosing.load(); }

private:
    void Execute();
    bool Identify();
    // False when the window's method threw; the run then ends as if by an error raised in it.
    bool Call(void (IRunObserver::*method)());

    TRunSetup FSetup;
    std::unique_ptr<TDatagramLink> FLink;
    TWakeEvent FWake;
    bool FMayRun = false;
};

// Thrown inside a run when a window callback failed, so the run's end steps take over.
struct TCallbackFailed
{
};

} // namespace iolink
