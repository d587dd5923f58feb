#pragma once

#include "fetchdialog.h"
#include "serveraccess.h"

#include "archive/records.h"
#include "server/sync.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QTableWidget;

namespace archive {
class TArchive;
}

namespace features::archive {

class TSyncRun;

// The archive in a window of its own: transformers searched as the user types (serial number, type
// or place), the chosen one's tests by date with the instrument and the overall verdict, and the
// chosen test opened into the program's window; "Тренд" shows the transformer's trend over this program's
// tests in a window of its own. Escape closes it. "Синхронизировать" exchanges the archive's tests
// with the shared archive's server while the window stays in use, "Получить с сервера…" the same for
// a chosen set the archive may not hold; each transformer's row says when it was last synchronised
// and how many of its tests no server holds yet.
class TArchiveView : public QDialog
{
    Q_OBJECT

public:
    // `own`: the tests this program can open; the other program's are listed, not opened.
    TArchiveView(::archive::TArchive& archive, ::archive::TInstrumentKind own, QWidget* parent = nullptr);

    // Lists again what the archive holds, the search and the choices kept where they still exist.
    void Reload();

    // Where the server's settings and password are kept (tests: a folder of their own, a fake keyring).
    void SetServerAccess(TServerAccess access) { FAccess = std::move(access); }
    const TServerAccess& ServerAccess() const { return FAccess; }
    // The server's settings in their dialog.
    void EditServer();
    // Starts a synchronisation unless one runs; the password from the keyring, else asked.
    void Synchronise();
    // Asks which transformers to fetch, then runs as Synchronise does for them.
    void Fetch();
    void SetFetchRunner(TFetchDialogRunner runner) { FFetchRunner = std::move(runner); }
    bool Synchronising() const;
    // Tests per transaction: a cancel waits for the batch under way to end.
    int SyncBatchSize = 200;

    QLineEdit* SearchEdit = nullptr;
    QTableWidget* TransformerList = nullptr;
    QTableWidget* TestList = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* TrendButton = nullptr; // the chosen transformer's trend over this program's tests
    QLabel* StatusLabel = nullptr;
    QPushButton* ServerButton = nullptr;
    QPushButton* SyncButton = nullptr;
    QPushButton* FetchButton = nullptr;
    QPointer<QProgressDialog> SyncProgress; // while a synchronisation runs

signals:
    void OpenRequested(const QString& testUuid);
    // The synchronisation has ended and its message been shown.
    void Synchronised(const server::TSyncReport& report);

protected:
    // The trend windows go with it: the program's window closing hides the archive's.
    void hideEvent(QHideEvent* event) override;

private:
    void ListTransformers();
    void ListTests();
    void UpdateOpen();
    void OpenTrend();
    QString ServerText(const QString& transformerUuid) const;
    void StartRun(server::TSyncRequest request);
    void SyncEnded(const server::TSyncReport& report);
    QString ChosenTransformer() const;
    const ::archive::THistoryEntry* ChosenTest() const;

    ::archive::TArchive& FArchive;
    ::archive::TInstrumentKind FOwn;
    std::vector<::archive::TTransformer> FTransformers;
    std::vector<::archive::THistoryEntry> FTests;
    TServerAccess FAccess;
    TSyncRun* FRun = nullptr;
    TFetchDialogRunner FFetchRunner;
    QString FFetched; // the one serial number or the place fetched, searched for once the run ends
};

// "M712" or "M712R", the program a test's instrument belongs to.
QString InstrumentName(::archive::TInstrumentKind kind);
// A test's time where it was made: "12.03.2021 10:15".
QString TestTimeText(const QDateTime& time);

} // namespace features::archive
