/*
 * The synchronisation's side of the archive: finds what a server has not yet been told of, hands
 * tests out in their travelling form, and stores tests and tombstones that arrive from a server.
 * It works on the TArchive's own connection, reached through friendship. Each writing method runs
 * its whole batch inside one write transaction and commits only after the loop. Any SQL failure is
 * rethrown as a TExchangeError carrying a Russian prefix. Writes happen only on a ReadWrite
 * archive. Arriving tests are checked, matched against what is held, and held back while the test
 * they replace is absent or already replaced.
 */
#include "exchange.h"

#include "sql.h"
#include "texts.h"
#include "verdicts.h"

#include <QUuid>

namespace archive {

using namespace sql;

namespace {

// Russian prefixes put before the database's reason: Writing for failures while storing, Reading
// for failures while querying.
const QString Writing = QStringLiteral("Ошибка при записи в архив: ");
const QString Reading = QStringLiteral("Ошибка при чтении архива: ");

// Gives callers of TExchange a single error type with a readable message, whatever SQL step
// failed; being noreturn, it lets the catch blocks below end without a return.
[[noreturn]] void Throw(const QString& prefix, const TSqlFailure& failure)
{
    throw TExchangeError{prefix + Reason(failure.Error)};
}

// The first column of every row, in the query's order; an empty list when no row matches.
QStringList Strings(QSqlQuery&& q)
{
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// A test from elsewhere is stored only when its bytes are what its sums say and a data file of
// its kind: a damaged transfer or a server's bad row never becomes part of the history.
bool Sound(const TTravellingTest& t)
{
    // Every condition must hold: a parseable uuid, a known kind whose data passes CheckData, both
    // SHA-256 sums equal to the bytes, a serial that is not blank, a replaced uuid that is empty
    // or parseable, and one of the three verdict words.
    const auto kind = KindFromName(t.Kind);
    return !QUuid::fromString(t.Uuid).isNull() && kind && CheckData(*kind, t.Data).isEmpty() &&
           Sha256(t.Data) == t.DataSha256 && Sha256(t.NameplateJson) == t.NameplateSha256 &&
           !t.Transformer.Serial.trimmed().isEmpty() &&
           (t.Replaces.isEmpty() || !QUuid::fromString(t.Replaces).isNull()) &&
           QStringList({"pass", "fail", "not-judged"}).contains(t.Verdict);
}

// The order here is the order TakeTravellingTest reads, and the aliases s, t, n must match the
// joins in Tests; a new column needs a read added at the same position.
const QString TravellingColumns = QStringLiteral(
    "s.uuid, t.serial, t.maker, t.type, s.kind, s.instrument, s.test_utc, s.utc_offset, s.operator, "
    "s.place, s.winding_temperature, s.ambient_temperature, s.data, s.data_sha256, n.uuid, n.json, "
    "n.sha256, n.stored_utc, s.note, s.factory, s.verdict, s.verdicts, s.replaces, s.stored_utc");

} // namespace

TTravellingTest TakeTravellingTest(const QSqlQuery& q)
{
    TTravellingTest t;
    // c steps through the columns, so each field must be read in exactly the order of
    // TravellingColumns.
    int c = 0;
    t.Uuid = q.value(c++).toString();
    t.Transformer.Serial = q.value(c++).toString();
    t.Transformer.Maker = q.value(c++).toString();
    t.Transformer.Type = q.value(c++).toString();
    t.Kind = q.value(c++).toString();
    t.Instrument = q.value(c++).toString();
    t.TestUtc = q.value(c++).toLongLong();
    t.UtcOffset = q.value(c++).toInt();
    t.Operator = q.value(c++).toString();
    t.Place = q.value(c++).toString();
    t.WindingTemperature = Optional(q.value(c++));
    t.AmbientTemperature = Optional(q.value(c++));
    t.Data = q.value(c++).toByteArray();
    t.DataSha256 = q.value(c++).toString();
    t.NameplateUuid = q.value(c++).toString();
    t.NameplateJson = q.value(c++).toByteArray();
    t.NameplateSha256 = q.value(c++).toString();
    t.NameplateStoredUtc = q.value(c++).toLongLong();
    t.Note = q.value(c++).toString();
    t.Factory = q.value(c++).toBool();
    t.Verdict = q.value(c++).toString();
    // Verdicts are stored as text and come back as UTF-8 bytes, the reverse of what ReceiveOne
    // writes.
    t.Verdicts = q.value(c++).toString().toUtf8();
    t.Replaces = q.value(c++).toString();
    t.StoredUtc = q.value(c++).toLongLong();
    return t;
}

// Lets other code select rows of the same shape to pass to TakeTravellingTest.
const QString& TravellingTestColumns()
{
    return TravellingColumns;
}

TExchange::TExchange(TArchive& archive) : FArchive(archive)
{
}

QSqlDatabase TExchange::Db() const
{
    // Looks up the archive's connection by its name; false keeps Qt from trying to open it again.
    return QSqlDatabase::database(FArchive.FConnection, false);
}

std::vector<TTransformerIdentity> TExchange::Identities() const
{
    std::vector<TTransformerIdentity> found;
    try {
        // Ordered by id, so transformers come in the order they were first stored.
        QSqlQuery q = Run(Db(),
                          QStringLiteral("SELECT serial, maker, type FROM transformers ORDER BY id"));
        while (q.next())
            found.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    } catch (const TSqlFailure& failure) {
        Throw(Reading, failure);
    }
    return found;
}

std::vector<QString> TExchange::UnsentTests(const QString& server) const
{
    try {
        // Tombstoned tests are included, since nothing here filters them out; results follow
        // storage order.
        const QStringList uuids =
            Strings(Run(Db(),
                        QStringLiteral("SELECT s.uuid FROM tests s WHERE NOT EXISTS (SELECT 1 FROM server_known k "
                                       "WHERE k.server = ? AND k.kind = 'test' AND k.uuid = s.uuid) ORDER BY s.id"),
                        {server}));
        return {uuids.begin(), uuids.end()};
    } catch (const TSqlFailure& failure) {
        Throw(Reading, failure);
    }
}

std::vector<TTravellingTombstone> TExchange::UnsentTombstones(const QString& server) const
{
    std::vector<TTravellingTombstone> found;
    try {
        // The join keeps only tombstones of tests held here, ordered by when those tests were
        // stored.
        QSqlQuery q = Run(Db(),
                          QStringLiteral("SELECT b.test_uuid, b.deleted_utc, b.reason FROM tombstones b "
                                         "JOIN tests s ON s.uuid = b.test_uuid WHERE NOT EXISTS "
                                         "(SELECT 1 FROM server_known k WHERE k.server = ? AND "
                                         "k.kind = 'tombstone' AND k.uuid = b.test_uuid) ORDER BY s.id"),
                          {server});
        while (q.next())
            found.push_back({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toString()});
    } catch (const TSqlFailure& failure) {
        Throw(Reading, failure);
    }
    return found;
}

std::vector<TTravellingTest> TExchange::Tests(const std::vector<QString>& uuids) const
{
    std::vector<TTravellingTest> found;
    try {
        const QSqlDatabase db = Db();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // One prepared statement is reused for every uuid. A uuid with no row is skipped, so the
        // result can be shorter than the input, but it keeps the input's order.
        if (!q.prepare(QStringLiteral("SELECT %1 FROM tests s JOIN transformers t ON t.id = s.transformer_id "
                                      "JOIN nameplates n ON n.id = s.nameplate_id WHERE s.uuid = ?")
                           .arg(TravellingColumns)))
            throw TSqlFailure{q.lastError()};
        for (const QString& uuid : uuids) {
            q.addBindValue(uuid);
            if (!q.exec())
                throw TSqlFailure{q.lastError()};
            if (q.next())
                found.push_back(TakeTravellingTest(q));
        }
    } catch (const TSqlFailure& failure) {
        Throw(Reading, failure);
    }
    return found;
}

QSet<QString> TExchange::HeldOrKnown(const QString& server) const
{
    try {
        // UNION drops duplicates, so a uuid both held and known to the server appears once.
        const QStringList uuids = Strings(Run(
            Db(),
            QStringLiteral("SELECT uuid FROM tests UNION SELECT uuid FROM server_known WHERE server = ? AND kind = 'test'"),
            {server}));
        return {uuids.begin(), uuids.end()};
    } catch (const TSqlFailure& failure) {
        Throw(Reading, failure);
    }
}

QSet<QString> TExchange::Tombstoned() const
{
    try {
        // Tombstones of every test, whichever server they came from.
        const QStringList uuids =
            Strings(Run(Db(), QStringLiteral("SELECT test_uuid FROM tombstones")));
        return {uuids.begin(), uuids.end()};
    } catch (const TSqlFailure& failure) {
        Throw(Reading, failure);
    }
}

void TExchange::MarkKnown(const QString& server, const QString& kind, const std::vector<QString>& uuids)
{
    // Does nothing, without an error, on an archive that is not writable or for an empty list.
    if (FArchive.Status().Access != TAccess::ReadWrite || uuids.empty())
        return;
    const QSqlDatabase db = Db();
    try {
        TWriteTransaction transaction(db);
        for (const QString& uuid : uuids)
            Run(db, QStringLiteral("INSERT OR IGNORE INTO server_known (server, kind, uuid) VALUES (?, ?, ?)"),
                {server, kind, uuid});
        transaction.Commit();
    } catch (const TSqlFailure& failure) {
        Throw(Writing, failure);
    }
}

namespace {

TArrival ReceiveOne(const QSqlDatabase& db, const TTravellingTest& t, qint64 now)
{
    // The checks run in this order. Refused for an unsound test. Stored for a uuid already held,
    // so a resent test still counts as known. SameBytes for an original whose data sum matches an
    // original of the same transformer. Waiting for a correction whose target is missing or
    // already replaced. Otherwise the test is stored.
    if (!Sound(t))
        return TArrival::Refused;
    if (Value(db, QStringLiteral("SELECT 1 FROM tests WHERE uuid = ?"), {t.Uuid}).isValid())
        return TArrival::Stored;
    // Trimming makes " T-1 " and "T-1" the same transformer.
    const TIdentity who{t.Transformer.Serial.trimmed(), t.Transformer.Maker.trimmed(), t.Transformer.Type.trimmed()};
    const QVariant found =
        Value(db, QStringLiteral("SELECT id FROM transformers WHERE serial = ? AND maker = ? AND type = ?"),
              {who.Serial, Text(who.Maker), Text(who.Type)});
    // Only originals are compared, so a correction with the same bytes as another test is still
    // stored.
    if (t.Replaces.isEmpty() && found.isValid() &&
        Value(db,
              QStringLiteral("SELECT 1 FROM tests WHERE transformer_id = ? AND data_sha256 = ? AND replaces IS NULL"),
              {found, t.DataSha256})
            .isValid())
        return TArrival::SameBytes;
    // Example: B replaces A. If A has not arrived yet, B waits. If C already replaces A, B waits
    // as well, so a test never gets two replacements.
    if (!t.Replaces.isEmpty() &&
        (!Value(db, QStringLiteral("SELECT 1 FROM tests WHERE uuid = ?"), {t.Replaces}).isValid() ||
         Value(db, QStringLiteral("SELECT 1 FROM tests WHERE replaces = ?"), {t.Replaces}).isValid()))
        return TArrival::Waiting;
    const QVariant transformer = KeepTransformer(db, found, who, t.Place.trimmed(), t.TestUtc, now);
    const QVariant nameplate =
        KeepNameplate(db, transformer, t.NameplateJson, t.NameplateSha256, t.NameplateStoredUtc, t.NameplateUuid);
    Run(db,
        QStringLiteral("INSERT INTO tests (uuid, transformer_id, kind, instrument, test_utc, utc_offset, operator, "
                       "place, winding_temperature, ambient_temperature, data, data_sha256, nameplate_id, note, "
                       "factory, verdict, verdicts, replaces, stored_utc) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {t.Uuid, transformer, t.Kind, Text(t.Instrument), t.TestUtc, t.UtcOffset, Text(t.Operator), Text(t.Place),
         Optional(t.WindingTemperature), Optional(t.AmbientTemperature), t.Data, t.DataSha256, nameplate,
         Text(t.Note), t.Factory ? 1 : 0, t.Verdict, QString::fromUtf8(t.Verdicts),
         t.Replaces.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.Replaces), t.StoredUtc});
    return TArrival::Stored;
}

} // namespace

std::vector<TArrival> TExchange::Receive(const QString& server, const std::vector<TTravellingTest>& tests)
{
    // Unlike MarkKnown, this refuses with an error on an archive that is not writable.
    if (FArchive.Status().Access != TAccess::ReadWrite)
        throw TExchangeError{Writing + texts::NotWritable};
    std::vector<TArrival> arrivals;
    const QSqlDatabase db = Db();
    try {
        TWriteTransaction transaction(db);
        const qint64 now = NowUtc();
        for (const TTravellingTest& test : tests) {
            // The arrivals match the tests one to one, by index.
            arrivals.push_back(ReceiveOne(db, test, now));
            // Only Stored and SameBytes are recorded as known to the server; Refused and Waiting
            // tests stay unmarked.
            if (arrivals.back() == TArrival::Stored || arrivals.back() == TArrival::SameBytes)
                Run(db, QStringLiteral("INSERT OR IGNORE INTO server_known (server, kind, uuid) VALUES (?, 'test', ?)"),
                    {server, test.Uuid});
        }
        transaction.Commit();
    } catch (const TSqlFailure& failure) {
        Throw(Writing, failure);
    }
    return arrivals;
}

int TExchange::ReceiveTombstones(const QString& server, const std::vector<TTravellingTombstone>& tombstones)
{
    if (FArchive.Status().Access != TAccess::ReadWrite)
        throw TExchangeError{Writing + texts::NotWritable};
    int stored = 0;
    const QSqlDatabase db = Db();
    try {
        TWriteTransaction transaction(db);
        for (const TTravellingTombstone& b : tombstones) {
            // A tombstone for a test not held here is skipped and not recorded as known.
            if (!Value(db, QStringLiteral("SELECT 1 FROM tests WHERE uuid = ?"), {b.TestUuid}).isValid())
                continue;
            // An existing tombstone is kept and not counted, but it is still marked known.
            // Example: three tombstones, one for an unknown test and one already held, return 1
            // and mark two as known.
            if (!Value(db, QStringLiteral("SELECT 1 FROM tombstones WHERE test_uuid = ?"), {b.TestUuid}).isValid()) {
                Run(db, QStringLiteral("INSERT INTO tombstones (test_uuid, deleted_utc, reason) VALUES (?, ?, ?)"),
                    {b.TestUuid, b.DeletedUtc, Text(b.Reason)});
                ++stored;
            }
            Run(db,
                QStringLiteral("INSERT OR IGNORE INTO server_known (server, kind, uuid) VALUES (?, 'tombstone', ?)"),
                {server, b.TestUuid});
        }
        transaction.Commit();
    } catch (const TSqlFailure& failure) {
        Throw(Writing, failure);
    }
    return stored;
}

void TExchange::MarkSynced(const QString& server, const std::vector<TTransformerIdentity>& transformers, qint64 utc)
{
    if (FArchive.Status().Access != TAccess::ReadWrite)
        return;
    const QSqlDatabase db = Db();
    try {
        TWriteTransaction transaction(db);
        // An identity that matches no transformer selects no row and so inserts nothing; OR
        // REPLACE overwrites a row that clashes on a unique key.
        for (const TTransformerIdentity& t : transformers)
            Run(db,
                QStringLiteral("INSERT OR REPLACE INTO server_syncs (server, transformer_id, synced_utc) "
                               "SELECT ?, id, ? FROM transformers WHERE serial = ? AND maker = ? AND type = ?"),
                {server, utc, t.Serial, Text(t.Maker), Text(t.Type)});
        transaction.Commit();
    } catch (const TSqlFailure& failure) {
        Throw(Writing, failure);
    }
}

TSyncState TExchange::State(const QString& transformerUuid) const
{
    TSyncState state;
    try {
        // LastSync is the newest sync with any server. Unsent counts the tests no server is
        // recorded as knowing. An unknown uuid returns no row and leaves the defaults.
        QSqlQuery q = Run(Db(),
                          QStringLiteral("SELECT (SELECT max(y.synced_utc) FROM server_syncs y WHERE y.transformer_id = t.id), "
                                         "(SELECT count(*) FROM tests s WHERE s.transformer_id = t.id AND NOT EXISTS "
                                         "(SELECT 1 FROM server_known k WHERE k.kind = 'test' AND k.uuid = s.uuid)) "
                                         "FROM transformers t WHERE t.uuid = ?"),
                          {transformerUuid});
        if (q.next()) {
            state.LastSync = Utc(q.value(0));
            state.Unsent = q.value(1).toInt();
        }
    } catch (const TSqlFailure& failure) {
        Throw(Reading, failure);
    }
    return state;
}

} // namespace archive
