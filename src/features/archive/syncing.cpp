/*
 * Runs server::Synchronise on a QThread made by the first Start, which opens its own TArchive
 * inside that thread. The thread's copy of the request points its cancel at the atomic flag that
 * Cancel and the destructor set. Its progress callback queues each Progress signal back onto this
 * object's thread. Finished carries FReport once the thread has ended.
 */
#include "syncing.h"

#include "archive/archive.h"

#include <QThread>

namespace features::archive {

TSyncRun::TSyncRun(const QString& archivePath, const server::TServerSettings& settings,
                   server::TSyncRequest request, QObject* parent)
    : QObject(parent), FPath(archivePath), FSettings(settings), FRequest(std::move(request))
{
    qRegisterMetaType<server::TSyncProgress>();
    qRegisterMetaType<server::TSyncReport>();
}

TSyncRun::~TSyncRun()
{
    if (FThread) {
        FCancel = true;
        FThread->wait();
    }
}

bool TSyncRun::Running() const
{
    return FThread && FThread->isRunning();
}

void TSyncRun::Start()
{
    // A second Start is ignored, even after the run has finished.
    if (FThread)
        return;
    FThread = QThread::create([this] {
        ::archive::TArchive archive(FPath);
        server::TSyncRequest request = FRequest;
        request.Cancel = &FCancel;
        request.Progress = [this](const server::TSyncProgress& progress) {
            QMetaObject::invokeMethod(this, [this, progress] { emit Progress(progress); }, Qt::QueuedConnection);
        };
        FReport = server::Synchronise(archive, FSettings, request);
    });
    FThread->setParent(this);
    // The report is read once the thread has ended, on the window's thread.
    connect(FThread, &QThread::finished, this, [this] { emit Finished(FReport); });
    FThread->start();
}

} // namespace features::archive
