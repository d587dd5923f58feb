// The system's keyring through QtKeychain. Its jobs answer by signal; the few milliseconds a
// keyring takes are waited out in a local event loop, as a modal dialog would.
#include "serveraccess.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace features::archive {

namespace {

const QString Service = QStringLiteral("m712-server");

// Runs a job to its end; false when the keyring did not answer (none runs, the user refused).
bool Finished(QKeychain::Job& job, QKeychain::Error& error)
{
    job.setAutoDelete(false);
    // Never a file of our own in plain text where the system has no keyring.
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    // A job refused at once has already finished: a loop started now would wait for ever.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    error = job.error();
    return error == QKeychain::NoError;
}

class TSystemKeyring final : public IKeyring
{
public:
    std::optional<QString> Read(const QString& account) override
    {
        QKeychain::ReadPasswordJob job(Service);
        job.setKey(account);
        QKeychain::Error error = QKeychain::NoError;
        if (Finished(job, error))
            return job.textData();
        if (error == QKeychain::EntryNotFound)
            return QString();
        return std::nullopt;
    }

    bool Write(const QString& account, const QString& password) override
    {
        QKeychain::Error error = QKeychain::NoError;
        if (password.isEmpty()) {
            QKeychain::DeletePasswordJob job(Service);
            job.setKey(account);
            return Finished(job, error) || error == QKeychain::EntryNotFound;
        }
        QKeychain::WritePasswordJob job(Service);
        job.setKey(account);
        job.setTextData(password);
        return Finished(job, error);
    }
};

} // namespace

std::shared_ptr<IKeyring> SystemKeyring()
{
    return std::make_shared<TSystemKeyring>();
}

} // namespace features::archive
