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
// finish by stopping the instrument (unless an error ended the run), releasing the endpoint,
// telling the window and lowering ThreadCount. Frees itself when done.
class TIOThread : public QThread
{
    Q_OBJECT

public:
    explicit TIOThread(const TRunSetup& setup);

    // Raises ThreadCount, keeps the thread in IOThread, arranges its self-deletion and starts it.
    void StartRun();

protected:
    void run() final { Execute(); }

    virtual QString InstrumentName() const = 0;
    // Everything after a successful identification; leaves ErrorText set when the run failed.
    virtual void RunDevice() = 0;
    // Brings the instrument to a stop after a run that ended on request or by closing.
    virtual void StopProcedure() = 0;

    bool StopRequested() const;
    // Waits out the poll period (250 ms); false when asked to stop meanwhile.
    bool WaitPollPeriod();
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
};

// Thrown inside a run when a window callback failed, so the run's end steps take over.
struct TCallbackFailed
{
};

} // namespace iolink
