#include "runthreads.h"

#include <QCoreApplication>

namespace iolink {

void TRunThreads::Start(TIOThread* thread)
{
    std::erase_if(FThreads, [](const QPointer<TIOThread>& t) { return t.isNull(); });
    FThreads.emplace_back(thread);
    thread->StartRun();
}

void TRunThreads::WaitAll(TRunValues& values, const std::function<void()>& pause)
{
    values.AppClosing = true;
    for (const QPointer<TIOThread>& thread : FThreads)
        if (thread)
            thread->Wake();
    while (values.Threads() != 0) {
        pause();
        QCoreApplication::processEvents();
    }
    // ThreadCount falls as a thread's last act; the thread object is still finishing then.
    for (const QPointer<TIOThread>& thread : FThreads)
        if (thread)
            thread->wait();
}

} // namespace iolink
