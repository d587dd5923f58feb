/*
 * Synchronises the local archive with the shared server in both directions. Synchronise first
 * checks the request, the archive's write access, the connection and the server schema, then
 * drives one TSynchronisation. Send pushes unsent tests in batches, each batch one transaction
 * through SendBatch, repeated while the failure is retryable; it then sends tombstones. Receive
 * lists the server's tests in the request's scope, fetches those the laptop neither holds nor
 * knows, then takes tombstones in the same scope. NoteSynchronised records which transformers were
 * covered. Each batch is marked in the local archive through TExchange as soon as its server
 * transaction commits.
 */
#include "sync.h"

#include "connection.h"
#include "serverschema.h"

#include "archive/exchange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace server {

namespace {

using archive::TArrival;
using archive::TExchange;
using archive::TTransformerIdentity;
using archive::TTravellingTest;
using archive::TTravellingTombstone;

// Two laptops sending the same transformer's first tests at once may deadlock on its row; the
// server lets one go on, and the other runs its batch again.
constexpr int Attempts = 5;

// A statement prepared once and run for every row of a batch.
class TStatement
{
public:
    // Forward-only lets the driver stream rows. A prepare failure throws from the constructor,
    // before any row is sent.
    TStatement(const QSqlDatabase& db, const QString& sql) : FQuery(db)
    {
        FQuery.setForwardOnly(true);
        if (!FQuery.prepare(sql))
            throw TServerFailure{FQuery.lastError()};
    }
    // Binds values by position, so the list must follow the order of the ? marks. The same
    // QSqlQuery is returned, and its rows stay readable until the next Run.
    QSqlQuery& Run(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            FQuery.bindValue(i, values[i]);
        if (!FQuery.exec())
            throw TServerFailure{FQuery.lastError()};
        return FQuery;
    }
    QVariant Value(const QVariantList& values)
    {
        QSqlQuery& q = Run(values);
        return q.next() ? q.value(0) : QVariant();
    }

private:
    QSqlQuery FQuery;
};

// A null QString becomes an empty string, so the server's NOT NULL text columns get '' instead of
// NULL.
QVariant Text(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// An empty optional becomes a null value typed as double, which reaches the server's temperature
// columns as NULL.
QVariant Optional(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

// The compact JSON text is bound to a single ?::json placeholder, so any number of values fits one
// parameter.
QString Json(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Splits the list into consecutive slices of size items, the last one shorter. Example: 7 items
// with size 3 give 3, 3 and 1. An empty list gives no batches, so the loops over them do nothing.
template <typename T> std::vector<std::vector<T>> Batches(const std::vector<T>& all, int size)
{
    std::vector<std::vector<T>> batches;
    for (std::size_t i = 0; i < all.size(); i += std::size_t(size))
        batches.emplace_back(all.begin() + qsizetype(i), all.begin() + qsizetype(std::min(all.size(), i + std::size_t(size))));
    return batches;
}

// Compares serial, then maker, then type, so every laptop walks a batch's transformers in the same
// sequence.
struct TByIdentity
{
    bool operator()(const TTransformerIdentity& a, const TTransformerIdentity& b) const
    {
        return std::tie(a.Serial, a.Maker, a.Type) < std::tie(b.Serial, b.Maker, b.Type);
    }
};

// Stored counts rows the server accepted now. SameBytes counts tests the server refused because it
// holds the same data under another UUID. Waiting counts corrections left for a later sync; they
// are not in Known, so they stay unsent.
struct TSent
{
    std::vector<QString> Known; // now held by the server, or one with a test it holds
    int Stored = 0;
    int SameBytes = 0;
    int Waiting = 0;
};

// One batch in one transaction. Transformers and plates go first in one order on every laptop,
// so that two sending at once take their rows' locks in the same order.
TSent SendBatch(const QSqlDatabase& db, const std::vector<TTravellingTest>& tests)
{
    TSent sent;
    TTransaction transaction(db);
    // operator[] inserts each distinct identity once with an invalid id, and the loop below fills
    // the ids in map order.
    std::map<TTransformerIdentity, QVariant, TByIdentity> transformers;
    for (const TTravellingTest& t : tests)
        transformers[t.Transformer];
    TStatement addTransformer(db, QStringLiteral("INSERT INTO m712.transformers (serial, maker, type) "
                                                 "VALUES (?, ?, ?) ON CONFLICT DO NOTHING"));
    TStatement findTransformer(
        db, QStringLiteral("SELECT id FROM m712.transformers WHERE serial = ? AND maker = ? AND type = ?"));
    for (auto& [who, id] : transformers) {
        const QVariantList values{who.Serial, Text(who.Maker), Text(who.Type)};
        // ON CONFLICT DO NOTHING returns nothing when the row already exists, so the id is always
        // read back with a separate SELECT. That row may be this laptop's or another's.
        addTransformer.Run(values);
        id = findTransformer.Value(values);
    }
    // Keyed by transformer id and nameplate hash, the same pair as the table's UNIQUE
    // (transformer_id, sha256).
    std::map<std::pair<qint64, QString>, QVariant> plates;
    for (const TTravellingTest& t : tests)
        plates[{transformers[t.Transformer].toLongLong(), t.NameplateSha256}];
    TStatement addPlate(db, QStringLiteral("INSERT INTO m712.nameplates (uuid, transformer_id, json, sha256, stored_utc) "
                                           "VALUES (?::uuid, ?, ?, ?, ?) ON CONFLICT DO NOTHING"));
    TStatement findPlate(db, QStringLiteral("SELECT id FROM m712.nameplates WHERE transformer_id = ? AND sha256 = ?"));
    for (const TTravellingTest& t : tests) {
        QVariant& id = plates[{transformers[t.Transformer].toLongLong(), t.NameplateSha256}];
        // A plate shared by several tests in the batch is inserted and looked up only for the
        // first of them.
        if (id.isValid())
            continue;
        addPlate.Run({t.NameplateUuid, transformers[t.Transformer], t.NameplateJson, t.NameplateSha256,
                      t.NameplateStoredUtc});
        id = findPlate.Value({transformers[t.Transformer], t.NameplateSha256});
    }
    TStatement held(db, QStringLiteral("SELECT 1 FROM m712.tests WHERE uuid = ?::uuid"));
    TStatement add(db, QStringLiteral(
                           "INSERT INTO m712.tests (uuid, transformer_id, kind, instrument, test_utc, utc_offset, "
                           "operator, place, winding_temperature, ambient_temperature, data, data_sha256, "
                           "nameplate_id, note, factory, verdict, verdicts, replaces, stored_utc) VALUES (?::uuid, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?::uuid, ?) ON CONFLICT DO NOTHING "
                           "RETURNING 1"));
    // Each test ends one of four ways: stored, already held, refused for the same bytes, or
    // waiting. Only waiting tests are left out of Known.
    for (const TTravellingTest& t : tests) {
        // A correction of a test the server does not hold would break its reference: it waits.
        if (!t.Replaces.isEmpty() && !held.Value({t.Replaces}).isValid()) {
            ++sent.Waiting;
            continue;
        }
        // RETURNING 1 yields a row only when the insert happened. A clash on uuid, or on either
        // partial unique index, yields none, which leaves the value invalid.
        const bool stored =
            add.Value({t.Uuid, transformers[t.Transformer], t.Kind, Text(t.Instrument), t.TestUtc, t.UtcOffset,
                       Text(t.Operator), Text(t.Place), Optional(t.WindingTemperature),
                       Optional(t.AmbientTemperature), t.Data, t.DataSha256,
                       plates[{transformers[t.Transformer].toLongLong(), t.NameplateSha256}], Text(t.Note), t.Factory,
                       t.Verdict, QString::fromUtf8(t.Verdicts),
                       t.Replaces.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.Replaces),
                       t.StoredUtc})
                .isValid();
        // When the insert yields no row but the UUID is already on the server, the test was sent
        // before: it adds to no count but is still marked known.
        if (stored) {
            ++sent.Stored;
        } else if (!held.Value({t.Uuid}).isValid()) {
            // Not taken: the same data file is there as another test, or the corrected test was
            // corrected by someone else first.
            if (!t.Replaces.isEmpty()) {
                ++sent.Waiting;
                continue;
            }
            // The plain test is marked known although its UUID is not on the server, so it is not
            // offered again; the server keeps the other copy of the same bytes.
            ++sent.SameBytes;
        }
        sent.Known.push_back(t.Uuid);
    }
    // Commit comes after all rows. A failure anywhere throws before it, so nothing from the batch
    // is marked known, and Retrying may run the whole batch again.
    transaction.Commit();
    return sent;
}

// Calls attempt up to Attempts times. A failure that Retryable rejects, or the last attempt's
// failure, is rethrown unchanged. The result type is whatever attempt returns.
template <typename F> auto Retrying(F&& attempt)
{
    for (int i = 1;; ++i) {
        try {
            return attempt();
        } catch (const TServerFailure& failure) {
            if (i == Attempts || !Retryable(failure.Error))
                throw;
        }
    }
}

// The server's places that contain `text`, whatever its case, compared here: the server's lower()
// and ILIKE fold only what its locale knows (no Cyrillic under "C"), and the user's text is never
// a pattern.
QJsonArray PlacesContaining(const QSqlDatabase& db, const QString& text)
{
    QJsonArray places;
    // Every distinct place on the server comes back to the client; this happens once per Place
    // sync, when the scope is built.
    TStatement all(db, QStringLiteral("SELECT DISTINCT place FROM m712.tests"));
    QSqlQuery& q = all.Run({});
    // Qt folds case by Unicode whatever the server's locale. Example: "plant" matches "Old Plant
    // 2".
    while (q.next())
        if (const QString place = q.value(0).toString(); place.contains(text, Qt::CaseInsensitive))
            places.append(place);
    return places;
}

QStringList Trimmed(const QStringList& texts)
{
    QStringList trimmed;
    for (const QString& text : texts)
        trimmed << text.trimmed();
    return trimmed;
}

// What the request covers on the server, as a condition on `t` with its bound value.
std::pair<QString, QVariantList> ScopeCondition(const QSqlDatabase& db, const TSyncRequest& request,
                                                const std::vector<TTransformerIdentity>& local)
{
    // Each case returns SQL text over the transformers alias t, together with the values for its
    // placeholders. User input never enters the SQL text; it travels only as a bound JSON value.
    switch (request.Scope) {
    case TScope::All:
        return {QStringLiteral("true"), {}};
    case TScope::Serials:
        return {QStringLiteral("t.serial IN (SELECT json_array_elements_text(?::json))"),
                {Json(QJsonArray::fromStringList(Trimmed(request.Serials)))}};
    // Selects transformers with any test at a matching place, so their tests from other places
    // come too. No matching place gives [] and selects nothing.
    case TScope::Place:
        return {QStringLiteral("t.id IN (SELECT p.transformer_id FROM m712.tests p WHERE p.place IN "
                               "(SELECT json_array_elements_text(?::json)))"),
                {Json(PlacesContaining(db, request.Place.trimmed()))}};
    // Local falls through to the identities the laptop already holds, matched on all three fields
    // through a JSON recordset. An empty archive gives [] and matches nothing.
    case TScope::Local:
        break;
    }
    QJsonArray values;
    for (const TTransformerIdentity& who : local)
        values.append(QJsonObject{{"serial", who.Serial}, {"maker", who.Maker}, {"type", who.Type}});
    return {QStringLiteral("(t.serial, t.maker, t.type) IN (SELECT x.serial, x.maker, x.type FROM "
                           "json_to_recordset(?::json) AS x (serial text, maker text, type text))"),
            {Json(values)}};
}

// Holds the state of one sync: the exchange over the local archive, the server's UUID as the key
// for what is known there, and references to the caller's request and report, which must outlive
// this object.
class TSynchronisation
{
public:
    TSynchronisation(archive::TArchive& archive, const QSqlDatabase& db, const QString& server,
                     const TSyncRequest& request, TSyncReport& report)
        : FExchange(archive), FDb(db), FServer(server), FRequest(request), FReport(report)
    {
    }

    bool Send()
    {
        // The list is read once. A batch that fails on every attempt throws out of Send, while
        // batches before it stay marked known.
        const std::vector<QString> unsent = FExchange.UnsentTests(FServer);
        int done = 0;
        for (const std::vector<QString>& batch : Batches(unsent, FRequest.BatchSize)) {
            if (Cancelled())
                return false;
            const std::vector<TTravellingTest> tests = FExchange.Tests(batch);
            const TSent sent = Retrying([&] { return SendBatch(FDb, tests); });
            FExchange.MarkKnown(FServer, QStringLiteral("test"), sent.Known);
            FReport.Sent += sent.Stored;
            FReport.SameBytes += sent.SameBytes;
            FReport.Waiting += sent.Waiting;
            // done counts every test offered, waiting and same-bytes ones included, so the
            // progress reaches the total.
            done += int(batch.size());
            Report(TSyncProgress::Sending, done, int(unsent.size()));
        }
        const std::vector<TTravellingTombstone> tombstones = FExchange.UnsentTombstones(FServer);
        for (const std::vector<TTravellingTombstone>& batch : Batches(tombstones, FRequest.BatchSize)) {
            if (Cancelled())
                return false;
            // Tombstone batches report no progress, but cancellation is still checked between
            // them.
            const std::vector<QString> known = Retrying([&] { return SendTombstones(batch); });
            FExchange.MarkKnown(FServer, QStringLiteral("tombstone"), known);
        }
        return true;
    }

    bool Receive()
    {
        // The condition and its values are built once and reused for the test list and for
        // tombstones, so both see the same scope. A Place scope resolves its matching places here,
        // once.
        const auto [condition, values] = ScopeCondition(FDb, FRequest, FExchange.Identities());
        const QSet<QString> here = FExchange.HeldOrKnown(FServer);
        std::vector<QString> missing;
        {
            // Ordered by server id. A correction is stored on the server only after the test it
            // replaces is there, so the replaced test comes first and arrives in the same batch or
            // an earlier one.
            TStatement uuids(FDb, QStringLiteral("SELECT s.uuid, t.serial, t.maker, t.type FROM m712.tests s JOIN "
                                                 "m712.transformers t ON t.id = s.transformer_id WHERE %1 ORDER BY s.id")
                                      .arg(condition));
            QSqlQuery& q = uuids.Run(values);
            while (q.next()) {
                if (const QString uuid = q.value(0).toString(); !here.contains(uuid))
                    missing.push_back(uuid);
                // Under a Place scope every listed transformer is recorded, even one whose tests
                // were all here already, because Covered relies on this set.
                if (FRequest.Scope == TScope::Place)
                    FListed.insert({q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
            }
        }
        // Prepared once and run once per batch with that batch's UUIDs as one JSON array. The
        // fetch keeps server order within the batch.
        TStatement fetch(FDb, QStringLiteral("SELECT %1 FROM m712.tests s JOIN m712.transformers t ON t.id = "
                                             "s.transformer_id JOIN m712.nameplates n ON n.id = s.nameplate_id "
                                             "WHERE s.uuid IN (SELECT json_array_elements_text(?::json)::uuid) "
                                             "ORDER BY s.id")
                                  .arg(archive::TravellingTestColumns()));
        int done = 0;
        for (const std::vector<QString>& batch : Batches(missing, FRequest.BatchSize)) {
            if (Cancelled())
                return false;
            QJsonArray uuids;
            for (const QString& uuid : batch)
                uuids.append(uuid);
            std::vector<TTravellingTest> tests;
            QSqlQuery& q = fetch.Run({Json(uuids)});
            while (q.next())
                tests.push_back(archive::TakeTravellingTest(q));
            // A bool adds as 0 or 1, so each arrival raises only the count of its own kind.
            for (const TArrival arrival : FExchange.Receive(FServer, tests)) {
                FReport.Received += arrival == TArrival::Stored;
                FReport.SameBytes += arrival == TArrival::SameBytes;
                FReport.Waiting += arrival == TArrival::Waiting;
                FReport.Refused += arrival == TArrival::Refused;
            }
            done += int(batch.size());
            Report(TSyncProgress::Receiving, done, int(missing.size()));
        }
        // Tombstones are taken after all tests, so a tombstone can find its test already received.
        return ReceiveTombstones(condition, values);
    }

    // The transformers the request covered, as the local archive now holds them.
    void NoteSynchronised()
    {
        // Runs only after a complete Send and Receive, so it marks only transformers whose history
        // was fully exchanged.
        std::vector<TTransformerIdentity> covered;
        const QStringList serials = Trimmed(FRequest.Serials);
        for (const TTransformerIdentity& who : FExchange.Identities())
            if (Covered(who, serials))
                covered.push_back(who);
        FExchange.MarkSynced(FServer, covered, QDateTime::currentMSecsSinceEpoch());
    }

private:
    bool Covered(const TTransformerIdentity& who, const QStringList& serials) const
    {
        switch (FRequest.Scope) {
        case TScope::Serials:
            // Exact match against the trimmed requested serials, so case and inner spaces must
            // agree.
            return serials.contains(who.Serial);
        case TScope::Place:
            // Which transformers a place text matches is the server's to say: those it listed,
            // whose history is now here in full.
            return FListed.count(who) > 0;
        case TScope::Local:
        case TScope::All:
            break;
        }
        // Local and All cover every transformer the archive holds after receiving, including ones
        // just received.
        return true;
    }

    // A tombstone is stored only if the server holds its test. Otherwise it is neither stored nor
    // marked known, and it is offered again at the next sync.
    std::vector<QString> SendTombstones(const std::vector<TTravellingTombstone>& batch)
    {
        std::vector<QString> known;
        TTransaction transaction(FDb);
        // A tombstone of a test the server does not hold waits for the test.
        TStatement add(FDb, QStringLiteral("INSERT INTO m712.tombstones (test_uuid, deleted_utc, reason) "
                                           "SELECT ?::uuid, ?, ? WHERE EXISTS (SELECT 1 FROM m712.tests WHERE "
                                           "uuid = ?::uuid) ON CONFLICT DO NOTHING"));
        TStatement held(FDb, QStringLiteral("SELECT 1 FROM m712.tombstones WHERE test_uuid = ?::uuid"));
        for (const TTravellingTombstone& b : batch) {
            // The affected-row count is above 0 only when this call inserted the row, so
            // TombstonesSent counts new rows only.
            if (add.Run({b.TestUuid, b.DeletedUtc, Text(b.Reason), b.TestUuid}).numRowsAffected() > 0)
                ++FReport.TombstonesSent;
            // The tombstone counts as known once the server has it, whether inserted just now or
            // earlier by another laptop, so it stops being offered.
            if (held.Value({b.TestUuid}).isValid())
                known.push_back(b.TestUuid);
        }
        transaction.Commit();
        return known;
    }

    bool ReceiveTombstones(const QString& condition, const QVariantList& values)
    {
        if (Cancelled())
            return false;
        // Takes only tombstones of tests this laptop holds or knows and has not yet tombstoned, so
        // each is applied once.
        const QSet<QString> tombstoned = FExchange.Tombstoned();
        const QSet<QString> here = FExchange.HeldOrKnown(FServer);
        std::vector<TTravellingTombstone> missing;
        TStatement tombstones(FDb, QStringLiteral("SELECT b.test_uuid, b.deleted_utc, b.reason FROM m712.tombstones b "
                                                  "JOIN m712.tests s ON s.uuid = b.test_uuid JOIN m712.transformers t "
                                                  "ON t.id = s.transformer_id WHERE %1")
                                       .arg(condition));
        QSqlQuery& q = tombstones.Run(values);
        while (q.next())
            if (const QString uuid = q.value(0).toString(); here.contains(uuid) && !tombstoned.contains(uuid))
                missing.push_back({uuid, q.value(1).toLongLong(), q.value(2).toString()});
        for (const std::vector<TTravellingTombstone>& batch : Batches(missing, FRequest.BatchSize))
            FReport.TombstonesReceived += FExchange.ReceiveTombstones(FServer, batch);
        return true;
    }

    // A null Cancel never cancels. The flag is checked only between batches, so a batch in
    // progress always finishes.
    bool Cancelled() const { return FRequest.Cancel && FRequest.Cancel->load(); }

    void Report(TSyncProgress::TPhase phase, int done, int total) const
    {
        if (FRequest.Progress)
            FRequest.Progress({phase, done, total});
    }

    TExchange FExchange;
    QSqlDatabase FDb;
    QString FServer;
    const TSyncRequest& FRequest;
    TSyncReport& FReport;
    std::set<TTransformerIdentity, TByIdentity> FListed; // the transformers whose tests the server listed
};

} // namespace

// The checks run in order: place text, write access, connection, schema. Each failure returns a
// message before any data moves.
TSyncReport Synchronise(archive::TArchive& archive, const TServerSettings& settings, const TSyncRequest& request)
{
    TSyncReport report;
    // The place is trimmed first, so a text of spaces is refused too.
    if (request.Scope == TScope::Place && request.Place.trimmed().isEmpty()) {
        // An empty text would be in every place: the whole server, which nobody asked for.
        report.Message = QStringLiteral("не указано место испытаний");
        return report;
    }
    // Write access is checked before connecting, because receiving always writes to the local
    // archive.
    if (archive.Status().Access != archive::TAccess::ReadWrite) {
        report.Outcome = TSyncOutcome::Unwritable;
        report.Message = archive.Status().Message.isEmpty() ? QStringLiteral("архив открыт только для чтения")
                                                            : archive.Status().Message;
        return report;
    }
    const TConnection connection(settings);
    if (!connection.Failure().isEmpty()) {
        report.Message = connection.Failure();
        return report;
    }
    const TSchemaState state = ReadSchema(connection.Db());
    if (const QString refusal = SyncRefusal(state); !refusal.isEmpty()) {
        report.Message = QStringLiteral("сервер «%1»: %2").arg(ServerName(settings), refusal);
        return report;
    }
    TSynchronisation sync(archive, connection.Db(), state.ServerUuid, request, report);
    try {
        bool complete = true;
        // Without insert rights the unsent tests are only counted, and receiving still happens, so
        // a viewer still gets the server's tests.
        if (state.CanInsert)
            complete = sync.Send();
        else
            report.NotSent = int(archive::TExchange(archive).UnsentTests(state.ServerUuid).size());
        complete = complete && sync.Receive();
        // On cancel NoteSynchronised is skipped, so a partial run marks no transformer as synced.
        if (!complete) {
            report.Outcome = TSyncOutcome::Cancelled;
            report.Message = QStringLiteral("синхронизация прервана; переданное сохранено, следующая продолжит");
            return report;
        }
        sync.NoteSynchronised();
    } catch (const TServerFailure& failure) {
        // Outcome is not set on this path; the batches marked before the failure remain marked.
        report.Message = QStringLiteral("синхронизация с сервером «%1» не завершена: %2; переданное сохранено, "
                                        "следующая синхронизация продолжит")
                             .arg(ServerName(settings), Reason(failure.Error));
        return report;
    } catch (const archive::TExchangeError& failure) {
        report.Outcome = TSyncOutcome::Unwritable;
        report.Message = failure.Message;
        return report;
    }
    // Reached only after a complete receive. The run counts as Unwritable when tests stayed unsent
    // for lack of rights, even though receiving succeeded.
    if (report.NotSent > 0) {
        report.Outcome = TSyncOutcome::Unwritable;
        report.Message = QStringLiteral("у пользователя нет права добавлять испытания на сервер (роль %1): "
                                        "не отправлено испытаний: %2")
                             .arg(ViewerRole)
                             .arg(report.NotSent);
        return report;
    }
    report.Outcome = TSyncOutcome::Done;
    return report;
}

// Sent and received always appear; the other parts appear only when their counts are non-zero.
// Example: Sent 3 with every other count 0 gives two parts joined by "; ".
QString Summary(const TSyncReport& report)
{
    QStringList parts{QStringLiteral("отправлено испытаний: %1").arg(report.Sent),
                      QStringLiteral("получено: %1").arg(report.Received)};
    if (report.TombstonesSent + report.TombstonesReceived > 0)
        parts << QStringLiteral("удалений отправлено: %1, получено: %2")
                     .arg(report.TombstonesSent)
                     .arg(report.TombstonesReceived);
    if (report.SameBytes > 0)
        parts << QStringLiteral("тот же файл данных под другим UUID, хранится один раз: %1").arg(report.SameBytes);
    if (report.Waiting > 0)
        parts << QStringLiteral("исправления, ждущие исправляемого испытания или исправленные иначе: %1")
                     .arg(report.Waiting);
    if (report.Refused > 0)
        parts << QStringLiteral("отвергнуто испытаний с сервера (контрольная сумма не совпала): %1").arg(report.Refused);
    return parts.join(QStringLiteral("; "));
}

} // namespace server
