// A synchronisation of the archive with the server, off the window's thread: the run opens the
// archive and the server on connections of its own (Qt SQL's are per thread), reports progress
// back to the window's thread and stops at the next batch when cancelled.
#pragma once

#include "server/sync.h"

#include <QObject>

#include <atomic>

class QThread;

namespace features::archive {

class TSyncRun : public QObject
{
    Q_OBJECT

public:
    // `request`: what to exchange and in which batches; its progress and cancel are the run's.
    TSyncRun(const QString& archivePath, const server::TServerSettings& settings, server::TSyncRequest request,
             QObject* parent = nullptr);
    // Cancels a run still going and waits for its batch to end: the archive is never left half-written.
    ~TSyncRun() override;

    void Start();
    void Cancel() { FCancel = true; }
    bool Running() const;

signals:
    void Progress(const server::TSyncProgress& progress);
    void Finished(const server::TSyncReport& report);

private:
    QString FPath;
    server::TServerSettings FSettings;
    server::TSyncRequest FRequest;
    std::atomic_bool FCancel{false};
    server::TSyncReport FReport;
    QThread* FThread = nullptr;
};

} // namespace features::archive
