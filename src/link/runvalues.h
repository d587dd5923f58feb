#pragma once

#include "identify.h"

#include <QMutex>
#include <QPointer>
#include <QString>

#include <atomic>

namespace iolink {

class TIOThread;

// The link's program-wide values shared by the window and the test-run thread.
// CommLock guards ThreadCount (and the test set's TargetLevel), for a few statements at a time.
struct TRunValues
{
    QMutex CommLock;
    int ThreadCount = 0;
    std::atomic<bool> AppClosing{false};
    // Written by the thread, read by the window inside the synchronised calls only.
    QString ErrorText;
    // The run's stop procedure gave up after the start had gone out: the instrument may still be on.
    bool StopUnconfirmed = false;
    TDeviceIdentity Device;
    // The window's handle of the running thread, for the terminate request.
    QPointer<TIOThread> IOThread;

    int Threads()
    {
        QMutexLocker lock(&CommLock);
        return ThreadCount;
    }
};

} // namespace iolink
