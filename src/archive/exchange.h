// What a synchronisation with a server reads from the archive and writes into it: every test,
// tombstone and plate version as it travels, a foreign test stored with its own UUID, and the
// notes of what each server holds. Failures throw TExchangeError with a Russian reason.
#pragma once

#include "archive.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>
#include <vector>

namespace archive {

struct TExchangeError
{
    QString Message;
};

// Who a transformer is, wherever it was registered.
struct TTransformerIdentity
{
    QString Serial;
    QString Maker;
    QString Type;
};

// A test with everything stored of it, its transformer named by identity and its plate by bytes.
struct TTravellingTest
{
    QString Uuid;
    TTransformerIdentity Transformer;
    QString Kind; // "test-set" or "meter"
    QString Instrument;
    qint64 TestUtc = 0; // ms since 1970
    int UtcOffset = 0;  // s
    QString Operator;
    QString Place;
    std::optional<double> WindingTemperature;
    std::optional<double> AmbientTemperature;
    QByteArray Data;
    QString DataSha256;
    QString NameplateUuid;
    QByteArray NameplateJson;
    QString NameplateSha256;
    qint64 NameplateStoredUtc = 0;
    QString Note;
    bool Factory = false;
    QString Verdict;
    QByteArray Verdicts;
    QString Replaces;
    qint64 StoredUtc = 0;
};

struct TTravellingTombstone
{
    QString TestUuid;
    qint64 DeletedUtc = 0;
    QString Reason;
};

// What became of a test from elsewhere.
enum class TArrival {
    Stored,    // stored, or already here under its UUID
    SameBytes, // this transformer's same data file is here as another test: one test, kept once
    Waiting,   // the test it corrects is not here, or was corrected here otherwise: not stored
    Refused,   // its bytes do not match their checksums or are no data file: not stored
};

// A transformer's standing against the servers, for the archive's view.
struct TSyncState
{
    QDateTime LastSync; // UTC; invalid when never synchronised
    int Unsent = 0;     // its tests no server is known to hold
};

// The columns a test travels in, the same on the server (tests s, transformers t, nameplates n),
// so that one reader serves both sides.
const QString& TravellingTestColumns();
TTravellingTest TakeTravellingTest(const QSqlQuery& query);

class TExchange
{
public:
    explicit TExchange(TArchive& archive);

    std::vector<TTransformerIdentity> Identities() const;
    // Tests and tombstones not yet known on the server, in the order they were stored (a
    // correction after the test it corrects).
    std::vector<QString> UnsentTests(const QString& server) const;
    std::vector<TTravellingTombstone> UnsentTombstones(const QString& server) const;
    std::vector<TTravellingTest> Tests(const std::vector<QString>& uuids) const;
    // The tests here, and those the server holds that are one with a test here.
    QSet<QString> HeldOrKnown(const QString& server) const;
    QSet<QString> Tombstoned() const;

    // One transaction each.
    void MarkKnown(const QString& server, const QString& kind, const std::vector<QString>& uuids);
    std::vector<TArrival> Receive(const QString& server, const std::vector<TTravellingTest>& tests);
    int ReceiveTombstones(const QString& server, const std::vector<TTravellingTombstone>& tombstones);
    void MarkSynced(const QString& server, const std::vector<TTransformerIdentity>& transformers, qint64 utc);

    TSyncState State(const QString& transformerUuid) const;

private:
    QSqlDatabase Db() const;
    TArchive& FArchive;
};

} // namespace archive
