#include "syncing.h"

#include "archive/archive.h"

#include <QThread>

namespace features::archive {

TSyncRun::TSyncRun(const QString& archivePath, const server::TServerSettings& settings, int batchSize,
                   QObject* parent)
    : QObject(parent), FPath(archivePath), FSettings(settings), FBatchSize(batchSize)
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
    if (FThread)
        return;
    FThread = QThread::create([this] {
        ::archive::TArchive archive(FPath);
        server::TSyncRequest request;
        request.Cancel = &FCancel;
        request.BatchSize = FBatchSize;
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
