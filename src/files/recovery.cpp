#include "recovery.h"

#include "fileio.h"
#include "filetexts.h"
#include "shell/dialogs.h"
#include "shell/shellvalues.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace files {

TRecovery::TRecovery(QString fileName, std::function<QByteArray()> image, QByteArray empty)
    : FFileName(std::move(fileName)), FImage(std::move(image)), FEmpty(std::move(empty)), FSeen(FEmpty)
{
}

void TRecovery::ResultsChanged()
{
    const QByteArray image = FImage();
    if (image == FSeen)
        return;
    FSeen = image;
    if (image == FEmpty) {
        Remove();
        return;
    }
    // Nothing is said when this fails: the results are still in memory and in no danger yet, and
    // a message after every run would only be in the way.
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(image.constData()), std::size_t(image.size()));
    if (WriteFileAtomically(FFileName, bytes).Outcome == TWriteOutcome::Written)
        FOwned = true;
}

void TRecovery::Saved()
{
    FSeen = FImage();
    Remove();
}

void TRecovery::Loaded()
{
    FSeen = FImage();
    FOwned = false;
}

void TRecovery::Offer(const std::function<bool(const QString& fileName)>& load, QWidget* parent)
{
    const QFileInfo info(FFileName);
    if (!info.isFile())
        return;
    const QString when = info.lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    if (!shell::Confirm(FileText::RestoreQuestion.toString().arg(when), parent))
        return;
    if (!load(FFileName))
        return;
    // Restored, the results are still not in a data file: the recovery file holds them.
    FSeen = FImage();
    FOwned = true;
}

void TRecovery::Remove()
{
    if (FOwned)
        QFile::remove(FFileName);
    FOwned = false;
}

QString RecoveryFileName(const QString& extension)
{
    return QDir(shell::SettingsDir()).filePath(QStringLiteral("recovery.") + extension);
}

} // namespace files
