/*
 * Runs one instrument session on its own thread. Execute identifies the instrument, hands over to
 * RunDevice, and stops the instrument when needed. Window callbacks go through Call, which blocks
 * until the window's thread has run them. Stop requests and closing interrupt the poll wait
 * through FWake.
 */
#include "iothread.h"

#include "errortexts.h"

namespace iolink {

namespace {
constexpr std::uint32_t PollPeriodMs = 250;
} // namespace

TIOThread::TIOThread(const TRunSetup& setup) : FSetup(setup) {}

void TIOThread::StartRun()
{
    {
        // ThreadCount changes only under CommLock. It is raised before the thread starts and
        // lowered as Execute's very last step.
        QMutexLocker lock(&Values().CommLock);
        ++Values().ThreadCount;
    }
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    Values().IOThread = this;
    start();
}

void TIOThread::requestInterruption()
{
    QThread::requestInterruption();
    FWake.Notify();
}

bool TIOThread::StopRequested() const { return isInterruptionRequested() || Closing(); }

bool TIOThread::WaitPollPeriod()
{
    // Elapsed time is re-measured on every pass, and the unsigned difference survives the tick's
    // wrap. A sleep that ends early just leads to another pass for the rest, e.g. 250 − 100 = 150
    // ms.
    const auto start = Clock().Tick();
    for (;;) {
        if (StopRequested())
            return false;
        const auto elapsed = Elapsed(start, Clock().Tick());
        if (elapsed >= PollPeriodMs)
            return true;
        Clock().SleepUntil(PollPeriodMs - elapsed, FWake, [this] { return StopRequested(); });
    }
}

void TIOThread::StopFailed()
{
    if (Values().ErrorText.isEmpty())
        Values().ErrorText = ConnectionLost();
    // The instrument is flagged as possibly still on only if the start went out and no stop was
    // confirmed.
    Values().StopUnconfirmed = FMayRun;
}

bool TIOThread::Call(void (IRunObserver::*method)())
{
    bool ok = true;
    auto* observer = FSetup.Observer;
    QMetaObject::invokeMethod(
        FSetup.Receiver,
        [observer, method, &ok] {
            // An exception cannot cross the synchronised call: note it and let the run end instead.
            try {
                (observer->*method)();
            } catch (...) {
                ok = false;
            }
        },
        Qt::BlockingQueuedConnection);
    return ok;
}

void TIOThread::CallOnDataStart()
{
    // While closing, the callback is skipped. If the callback fails, the throw reaches Execute's
    // catch and ends the run.
    if (!Closing() && !Call(&IRunObserver::OnDataStart))
        throw TCallbackFailed{};
}

void TIOThread::CallOnData(bool evenWhileClosing)
{
    if ((evenWhileClosing || !Closing()) && !Call(&IRunObserver::OnData))
        throw TCallbackFailed{};
}

bool TIOThread::Identify()
{
    Values().Device.DeviceName.clear();
    Link().SetRequest({0, 'I'});
    return Link().Exchange() && ParseIdentify(Link().Reply(), InstrumentName(), Values().Device);
}

void TIOThread::Execute()
{
    Values().ErrorText.clear();
    Values().StopUnconfirmed = false;
    FLink = std::make_unique<TDatagramLink>(FSetup.Endpoint, FSetup.SocketFactory(), Clock());
    FLink->Open();
    try {
        if (!Identify())
            Values().ErrorText = Link().NetError ? NetworkInterfaceError() : ConnectError();
        else if (!StopRequested())
            RunDevice();
    } catch (...) {
    }
    try {
        // The stop is needed when the run ended without an error (on request or by closing), or
        // when the start went out and no stop was confirmed.
        if (Values().ErrorText.isEmpty() || FMayRun)
            StopProcedure();
    } catch (...) {
    }
    // Release the local port before the window hears of the end, so an immediate new Start can bind it.
    FLink.reset();
    if (!Closing())
        Call(&IRunObserver::OnThreadExit);
    QMutexLocker lock(&Values().CommLock);
    --Values().ThreadCount;
}

} // namespace iolink
