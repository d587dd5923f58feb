#include "archive.h"

#include "fileheader.h"
#include "schema.h"
#include "sql.h"
#include "texts.h"
#include "verdicts.h"

#include "testobject/nameplatefile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <QVariant>

namespace archive {

using namespace sql;

namespace {

// Long enough for the other program's store to finish, short enough that a stuck one is reported.
constexpr int BusyTimeoutMs = 10000;

// Seven columns that TakeTransformer reads by position. The last is the count of the transformer's
// tests that have no tombstone, so deleted tests are not counted.
const QString TransformerColumns =
    QStringLiteral("t.uuid, t.serial, t.maker, t.type, t.place, t.last_test_utc, "
                   "(SELECT count(*) FROM tests s WHERE s.transformer_id = t.id "
                   "AND NOT EXISTS (SELECT 1 FROM tombstones b WHERE b.test_uuid = s.uuid))");

// The constructor takes the count (first + 6) before last_test_utc (first + 5), so this order must
// stay in step with TransformerColumns. `first` lets Test read these columns after the entry
// columns.
TTransformer TakeTransformer(const QSqlQuery& q, int first = 0)
{
    return {q.value(first).toString(),     q.value(first + 1).toString(), q.value(first + 2).toString(),
            q.value(first + 3).toString(), q.value(first + 4).toString(), q.value(first + 6).toInt(),
            Utc(q.value(first + 5))};
}

// The transformers a condition picks; none when the archive cannot be read.
std::vector<TTransformer> SelectTransformers(const QSqlDatabase& db, const QString& condition,
                                             const QVariantList& values)
{
    std::vector<TTransformer> found;
    // Any SQL failure is swallowed here, so callers see an empty list rather than an error.
    try {
        QSqlQuery q =
            Run(db, QStringLiteral("SELECT %1 FROM transformers t %2").arg(TransformerColumns, condition),
                values);
        while (q.next())
            found.push_back(TakeTransformer(q));
    } catch (const TSqlFailure&) {
    }
    return found;
}

// Thirteen columns read by TakeEntry. The subquery gives the uuid of the test that replaces this
// one, if any. EXISTS gives whether a tombstone marks it deleted.
const QString EntryColumns = QStringLiteral(
    "s.uuid, s.kind, s.instrument, s.test_utc, s.utc_offset, s.operator, s.place, s.factory, s.verdict, "
    "s.replaces, (SELECT r.uuid FROM tests r WHERE r.replaces = s.uuid), "
    "EXISTS (SELECT 1 FROM tombstones b WHERE b.test_uuid = s.uuid), s.note");
// Must equal the number of columns in EntryColumns. Test relies on it to find where the
// transformer columns begin.
constexpr int EntryColumnCount = 13;

THistoryEntry TakeEntry(const QSqlQuery& q)
{
    THistoryEntry e;
    e.Uuid = q.value(0).toString();
    // A kind name this build does not know falls back to TestSet instead of failing.
    e.Kind = KindFromName(q.value(1).toString()).value_or(TInstrumentKind::TestSet);
    e.Instrument = q.value(2).toString();
    // Rebuilt with the stored offset in seconds, so the time reads as it was on the clock where
    // the test was taken.
    e.Time = QDateTime::fromMSecsSinceEpoch(q.value(3).toLongLong(), Qt::OffsetFromUTC, q.value(4).toInt());
    e.Operator = q.value(5).toString();
    e.Place = q.value(6).toString();
    e.Factory = q.value(7).toBool();
    e.Verdict = VerdictFromName(q.value(8).toString());
    e.Replaces = q.value(9).toString();
    e.ReplacedBy = q.value(10).toString();
    e.Deleted = q.value(11).toBool();
    e.Note = q.value(12).toString();
    return e;
}

// For a missing file, only the folder decides. For an existing one, both the folder and the file
// must be writable.
bool CanWrite(const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // The folder too: SQLite keeps its journal and shared memory beside the archive.
    return folder.isWritable() && (!file.exists() || file.isWritable());
}

// An empty uuid, and the reason prefixed with the common store-error text.
TStored Failed(const QString& reason)
{
    return {TStoreOutcome::Failed, {}, texts::StoreError + QStringLiteral(": ") + reason};
}

} // namespace

// A fresh uuid in the connection name lets several archives, even on the same file, hold
// connections side by side.
TArchive::TArchive(const QString& path)
    : FPath(path), FConnection(QStringLiteral("m712-archive-") + NewUuid())
{
    // Another program setting the archive up at the same moment can make SQLite answer "busy" at
    // once, without its wait (a journal being switched to the write-ahead log): opened again until
    // that program is done, within the same time a store waits for a lock.
    const QDeadlineTimer deadline(BusyTimeoutMs);
    Open();
    // FBusy is set only by an error that shows another holder. The loop tries every 20 ms, so
    // about 500 attempts fit in the 10 s before the last status stands.
    while (FBusy && !deadline.hasExpired()) {
        QThread::msleep(20);
        Open();
    }
}

TArchive::~TArchive()
{
    {
        // The handle is kept in its own scope so that it is gone before removeDatabase, which
        // expects no QSqlDatabase object to still use the connection.
        QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnection);
}

void TArchive::Open()
{
    // Cleared at each attempt, so only the latest attempt's error decides whether the constructor
    // tries again.
    FBusy = false;
    const TFileHeader header = ReadFileHeader(FPath);
    // Sets the status to Refused and returns nothing, which lets each case end with `return
    // refuse(...)`.
    const auto refuse = [this](const QString& reason) {
        FStatus = {TAccess::Refused, texts::NotOpened(FPath, reason)};
    };
    switch (header.Kind) {
    case TFileKind::NotAFile:
        return refuse(texts::NotAFile);
    case TFileKind::Unreadable:
        return refuse(texts::Unreadable);
    case TFileKind::NotSqlite:
        return refuse(texts::NotADatabase);
    case TFileKind::Truncated:
        return refuse(texts::Truncated);
    case TFileKind::Foreign:
        return refuse(texts::Foreign);
    case TFileKind::Missing:
        // The folder is made here so that SQLite can create the file in it on connecting.
        if (!QDir().mkpath(QFileInfo(FPath).absolutePath()))
            return refuse(texts::CannotCreate);
        break;
    // An unmarked file is opened read-only to count its schema objects. Any table, index or view
    // makes it someone else's database. It is closed again so that the later Connect can open it
    // in the chosen mode.
    case TFileKind::Unmarked:
        // Ours to set up only when nothing is in it yet.
        if (!Connect(true, false))
            return refuse(texts::NotADatabase);
        try {
            if (Value(QSqlDatabase::database(FConnection, false),
                      QStringLiteral("SELECT count(*) FROM sqlite_master"))
                    .toInt() != 0)
                return refuse(texts::Foreign);
        } catch (const TSqlFailure&) {
            return refuse(texts::NotADatabase);
        }
        QSqlDatabase::database(FConnection, false).close();
        break;
    case TFileKind::Empty:
    case TFileKind::Ours:
        break;
    }
    // A version stamp above what this build knows makes the archive read-only, so older code never
    // writes to a newer schema.
    const bool newer = header.Kind == TFileKind::Ours && header.UserVersion > schema::CurrentVersion();
    const bool writable = CanWrite(FPath);
    if (!writable && header.Kind == TFileKind::Missing)
        return refuse(texts::CannotCreate +
                      QStringLiteral(": нет права записи в папку «%1»").arg(QFileInfo(FPath).absolutePath()));
    // A newer archive, or one in an unwritable place, is opened read-only. The immutable form is
    // the fallback when the read-only open fails.
    const bool readOnly = newer || !writable;
    // A read-only medium without SQLite's shared-memory file: the archive cannot change under us.
    if (!Connect(readOnly, false) && !(readOnly && Connect(true, true)))
        return refuse(texts::NotADatabase);
    // Every kind but Ours (Missing, Unmarked, Empty) counts as fresh, so Prepare writes the
    // application mark before anything else.
    Prepare(readOnly, header.Kind != TFileKind::Ours);
}

bool TArchive::Connect(bool readOnly, bool immutable)
{
    // The same connection name is reused across attempts. Closing first is needed because the name
    // and options take effect only when the connection is opened.
    QSqlDatabase db = QSqlDatabase::contains(FConnection)
                          ? QSqlDatabase::database(FConnection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
    db.close();
    // Makes SQLite wait up to 10 s for another program's lock before it reports busy.
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs);
    if (readOnly) {
        options += QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
        // A read-only open goes through a file URI, fully encoded so that spaces and non-Latin
        // folder names survive. immutable=1 tells SQLite the file cannot change, so it takes no
        // locks and needs no shared-memory file.
        QString uri = QUrl::fromLocalFile(QFileInfo(FPath).absoluteFilePath()).toString(QUrl::FullyEncoded);
        uri += immutable ? QStringLiteral("?immutable=1") : QStringLiteral("?mode=ro");
        db.setDatabaseName(uri);
    } else {
        db.setDatabaseName(FPath);
    }
    db.setConnectOptions(options);
    if (!db.open())
        return false;
    // SQLite opens lazily: the first read tells whether the file is a database at all.
    QSqlQuery probe(db);
    // On failure the busy state is recorded, and the query is dropped so no statement remains on
    // the connection as it closes.
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        FBusy = HeldByOther(probe.lastError());
        probe = QSqlQuery();
        db.close();
        return false;
    }
    return true;
}

void TArchive::Prepare(bool readOnly, bool fresh)
{
    const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    try {
        // SQLite keeps this setting per connection, so it is set on every open, read-only ones
        // included.
        Exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
        if (readOnly) {
            // The version is read through the connection to choose the message: newer than this
            // build, or a medium that cannot be written.
            const int version = Value(db, QStringLiteral("PRAGMA user_version")).toInt();
            FStatus = {TAccess::ReadOnly, version > schema::CurrentVersion() ? texts::ReadOnlyNewer(FPath)
                                                                             : texts::ReadOnlyMedium(FPath)};
            return;
        }
        // The mark goes into the main file before the write-ahead log takes over, so that a new
        // archive is known as ours even if the process dies before the log is first copied back.
        if (fresh)
            Exec(db, QStringLiteral("PRAGMA application_id = %1").arg(qint32(ApplicationId)));
        // Write-ahead logging lets readers in the other program go on while a store writes.
        Exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        // Every stored test on the disk before Store returns: a test lost to a power cut after the
        // program said "stored" would be worse than a slower store.
        Exec(db, QStringLiteral("PRAGMA synchronous = FULL"));
        // A refused migration closes the connection and leaves the archive Refused. A non-empty
        // text is the reason.
        if (const QString failure = Migrate(); !failure.isEmpty()) {
            QSqlDatabase::database(FConnection, false).close();
            FStatus = {TAccess::Refused, texts::NotOpened(FPath, failure)};
            return;
        }
        // The main file's header may have been stale: the journal can hold a newer version.
        if (Value(db, QStringLiteral("PRAGMA user_version")).toInt() > schema::CurrentVersion()) {
            // Forbids writes on this connection for as long as it stays open.
            Exec(db, QStringLiteral("PRAGMA query_only = ON"));
            FStatus = {TAccess::ReadOnly, texts::ReadOnlyNewer(FPath)};
            return;
        }
        FStatus = {TAccess::ReadWrite, {}};
    } catch (const TSqlFailure& failure) {
        QSqlDatabase::database(FConnection, false).close();
        // Records whether another program held the file, so the constructor's loop opens it again.
        FBusy = HeldByOther(failure.Error);
        // A medium whose permissions the folder's do not show (a CD, a share on Windows): SQLite
        // opened it for reading only and refused the first write.
        if (!readOnly && Code(failure.Error) == ReadOnly && Connect(true, false))
            return Prepare(true, false);
        // Any other failure refuses the archive, with SQLite's reason in the message.
        FStatus = {TAccess::Refused, texts::NotOpened(FPath, Reason(failure.Error))};
    }
}

// Brings an older archive (or a new, empty one) to the current version in one transaction; the
// reason it was refused, empty when it is current.
QString TArchive::Migrate()
{
    const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    // A quick check without the lock. A current or newer archive needs nothing.
    if (Value(db, QStringLiteral("PRAGMA user_version")).toInt() >= schema::CurrentVersion())
        return {};
    // Everything below runs under the write lock, and Commit is reached only after every step and
    // the new version stamp.
    TWriteTransaction transaction(db);
    // Read again under the lock: the other program may have set the archive up meanwhile.
    const auto mark = Value(db, QStringLiteral("PRAGMA application_id")).toLongLong();
    const int version = Value(db, QStringLiteral("PRAGMA user_version")).toInt();
    // A zero mark is accepted (a new or unmarked file). Any other mark must be ours.
    if (mark != 0 && std::uint32_t(mark) != ApplicationId)
        return texts::Foreign;
    if (version >= schema::CurrentVersion())
        return {};
    // Version 0 with objects already in it means tables that are not ours.
    if (version == 0 && Value(db, QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt() != 0)
        return texts::Foreign;
    Exec(db, QStringLiteral("PRAGMA application_id = %1").arg(qint32(ApplicationId)));
    // The steps are indexed by version. For example, an archive at version 2 with current version
    // 5 runs steps 2, 3 and 4 in turn.
    for (int step = version; step < schema::CurrentVersion(); ++step)
        for (const QString& statement : schema::Steps()[std::size_t(step)])
            Exec(db, statement);
    // The stamp is written in the same transaction as the steps, so it never claims a version
    // whose steps are absent.
    Exec(db, QStringLiteral("PRAGMA user_version = %1").arg(schema::CurrentVersion()));
    transaction.Commit();
    return {};
}

TStored TArchive::Store(const TNewTest& test)
{
    // Every check up to the transaction needs no SQL: status, data, serial, time.
    if (FStatus.Access != TAccess::ReadWrite)
        return Failed(texts::NotWritable);
    if (const QString wrong = CheckData(test.Kind, test.Data); !wrong.isEmpty())
        return Failed(wrong);
    const QString serial = test.Nameplate.SerialNumber.trimmed();
    if (serial.isEmpty())
        return Failed(texts::NoSerial);
    if (!test.Time.isValid())
        return Failed(texts::NoTime);
    const QString maker = test.Maker.trimmed();
    const QString type = test.Nameplate.Description.trimmed();
    const QString place = test.Place.trimmed();
    // Judging and hashing happen before the lock is taken, which keeps the write transaction
    // short.
    const TJudged judged = Judge(test.Kind, test.Data, test.Nameplate);
    const QByteArray plate = testobject::SaveNameplate(test.Nameplate);
    const QString plateSha = Sha256(plate);
    const QString dataSha = Sha256(test.Data);
    // Milliseconds since the epoch in UTC. The offset is stored in its own column.
    const qint64 testUtc = test.Time.toMSecsSinceEpoch();
    const qint64 now = NowUtc();
    const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    try {
        TWriteTransaction transaction(db);
        // A transformer is known by its serial, maker and type together, so one serial can belong
        // to several transformers.
        QVariant transformer = Value(
            db, QStringLiteral("SELECT id FROM transformers WHERE serial = ? AND maker = ? AND type = ?"),
            {serial, Text(maker), Text(type)});
        // The duplicate check applies only to originals of a known transformer. The same data hash
        // on a test that replaces nothing returns the existing uuid as AlreadyThere.
        if (test.Replaces.isEmpty() && transformer.isValid()) {
            const QVariant existing = Value(db,
                                            QStringLiteral("SELECT uuid FROM tests WHERE transformer_id = ? "
                                                           "AND data_sha256 = ? AND replaces IS NULL"),
                                            {transformer, dataSha});
            // A deleted test stays deleted: "already there" would hide the test the user means to keep.
            if (existing.isValid() &&
                Value(db, QStringLiteral("SELECT 1 FROM tombstones WHERE test_uuid = ?"), {existing})
                    .isValid())
                return Failed(texts::StoredAndDeleted(existing.toString()));
            if (existing.isValid())
                return {TStoreOutcome::AlreadyThere, existing.toString(), {}};
        }
        // A correction needs an existing target, and each test can be replaced at most once.
        if (!test.Replaces.isEmpty()) {
            if (!Value(db, QStringLiteral("SELECT 1 FROM tests WHERE uuid = ?"), {test.Replaces}).isValid())
                return Failed(texts::NoSuchTest);
            const QVariant correction =
                Value(db, QStringLiteral("SELECT uuid FROM tests WHERE replaces = ?"), {test.Replaces});
            if (correction.isValid())
                return Failed(texts::AlreadyReplaced(correction.toString()));
        }
        transformer = KeepTransformer(db, transformer, {serial, maker, type}, place, testUtc, now);
        const QVariant nameplate = KeepNameplate(db, transformer, plate, plateSha, now);
        const QString uuid = NewUuid();
        // The test's own winding temperature wins. Otherwise the nameplate's is used, and the
        // value may still be empty.
        const std::optional<double> winding =
            test.WindingTemperature ? test.WindingTemperature : test.Nameplate.WindingTemperature;
        // `replaces` is a null value typed as a string for an original test.
        Run(db,
            QStringLiteral(
                "INSERT INTO tests (uuid, transformer_id, kind, instrument, test_utc, utc_offset, operator, "
                "place, winding_temperature, ambient_temperature, data, data_sha256, nameplate_id, note, "
                "factory, verdict, verdicts, replaces, stored_utc) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {uuid, transformer, KindName(test.Kind), Text(test.Instrument), testUtc,
             test.Time.offsetFromUtc(), Text(test.Operator.trimmed()), Text(place), Optional(winding),
             Optional(test.AmbientTemperature), test.Data, dataSha, nameplate, Text(test.Note),
             test.Factory ? 1 : 0, VerdictName(judged.Overall), QString::fromUtf8(judged.Items),
             test.Replaces.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(test.Replaces),
             now});
        transaction.Commit();
        return {TStoreOutcome::Stored, uuid, {}};
    } catch (const TSqlFailure& failure) {
        // A failure inside the transaction, such as a lock held past the busy timeout, reaches the
        // caller as a Failed outcome with SQLite's reason.
        return Failed(Reason(failure.Error));
    }
}

std::vector<TTransformer> TArchive::Transformers(const QString& search, int limit) const
{
    // Matches a substring of search_key against the trimmed, lowercased search. It sorts by the
    // most recent test and then by serial. A limit of 0 or less becomes -1, which SQLite reads as
    // no limit.
    return SelectTransformers(
        QSqlDatabase::database(FConnection, false),
        QStringLiteral("WHERE instr(t.search_key, ?) > 0 ORDER BY t.last_test_utc DESC, t.serial LIMIT ?"),
        {Text(search.trimmed().toLower()), limit > 0 ? limit : -1});
}

std::optional<TTransformer> TArchive::Transformer(const QString& uuid) const
{
    auto found = SelectTransformers(QSqlDatabase::database(FConnection, false),
                                    QStringLiteral("WHERE t.uuid = ?"), {uuid});
    // The uuid is unique in the query's sense here: only the first row found is returned.
    return found.empty() ? std::nullopt : std::optional(found.front());
}

std::vector<TTransformer> TArchive::TransformersBySerial(const QString& serial) const
{
    return SelectTransformers(QSqlDatabase::database(FConnection, false),
                              QStringLiteral("WHERE t.serial = ? ORDER BY t.maker, t.type"),
                              {serial.trimmed()});
}

// Sorted by test time, with ties broken by insertion id. Deleted tests are filtered here rather
// than in SQL, and only when withDeleted is false.
std::vector<THistoryEntry> TArchive::History(const QString& transformerUuid, bool withDeleted) const
{
    std::vector<THistoryEntry> entries;
    try {
        QSqlQuery q =
            Run(QSqlDatabase::database(FConnection, false),
                QStringLiteral("SELECT %1 FROM tests s WHERE s.transformer_id = "
                               "(SELECT id FROM transformers WHERE uuid = ?) ORDER BY s.test_utc, s.id")
                    .arg(EntryColumns),
                {transformerUuid});
        while (q.next()) {
            // A failed read returns the entries gathered so far, or none.
            THistoryEntry entry = TakeEntry(q);
            if (withDeleted || !entry.Deleted)
                entries.push_back(std::move(entry));
        }
    } catch (const TSqlFailure&) {
    }
    return entries;
}

std::optional<TTest> TArchive::Test(const QString& uuid) const
{
    try {
        // Column layout: 13 entry columns, then 7 transformer columns, then the test's own columns
        // from index 20. The left join leaves the deletion time and reason null for a live test.
        QSqlQuery q =
            Run(QSqlDatabase::database(FConnection, false),
                QStringLiteral("SELECT %1, %2, s.winding_temperature, s.ambient_temperature, s.data, "
                               "s.data_sha256, n.uuid, n.json, n.sha256, s.verdicts, s.stored_utc, "
                               "b.deleted_utc, b.reason "
                               "FROM tests s JOIN transformers t ON t.id = s.transformer_id "
                               "JOIN nameplates n ON n.id = s.nameplate_id "
                               "LEFT JOIN tombstones b ON b.test_uuid = s.uuid WHERE s.uuid = ?")
                    .arg(EntryColumns, TransformerColumns),
                {uuid});
        if (!q.next())
            return std::nullopt;
        TTest test;
        test.Entry = TakeEntry(q);
        test.Transformer = TakeTransformer(q, EntryColumnCount);
        // 13 + 7 = 20, the first column after the transformer block.
        int column = EntryColumnCount + 7;
        test.WindingTemperature = Optional(q.value(column++));
        test.AmbientTemperature = Optional(q.value(column++));
        test.Data = q.value(column++).toByteArray();
        test.DataSha256 = q.value(column++).toString();
        test.NameplateUuid = q.value(column++).toString();
        test.NameplateJson = q.value(column++).toByteArray();
        test.NameplateSha256 = q.value(column++).toString();
        test.Verdicts = q.value(column++).toString().toUtf8();
        test.Stored = Utc(q.value(column++));
        test.DeletedAt = Utc(q.value(column++));
        test.DeleteReason = q.value(column++).toString();
        return test;
    } catch (const TSqlFailure&) {
    }
    return std::nullopt;
}

QByteArray TArchive::CurrentNameplate(const QString& transformerUuid) const
{
    try {
        // The newest nameplate by stored time, with ties going to the higher id. Empty when there
        // is none or the read fails.
        return Value(QSqlDatabase::database(FConnection, false),
                     QStringLiteral(
                         "SELECT n.json FROM nameplates n JOIN transformers t ON t.id = n.transformer_id "
                         "WHERE t.uuid = ? ORDER BY n.stored_utc DESC, n.id DESC LIMIT 1"),
                     {transformerUuid})
            .toByteArray();
    } catch (const TSqlFailure&) {
    }
    return {};
}

// Returns empty on success or the reason otherwise. The test row stays, and only a tombstone marks
// it deleted.
QString TArchive::Delete(const QString& uuid, const QString& reason)
{
    if (FStatus.Access != TAccess::ReadWrite)
        return texts::NotWritable;
    const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    try {
        TWriteTransaction transaction(db);
        // Both checks run inside the transaction, so another program cannot delete the same test
        // between the check and the insert.
        if (!Value(db, QStringLiteral("SELECT 1 FROM tests WHERE uuid = ?"), {uuid}).isValid())
            return texts::NoSuchTest;
        if (Value(db, QStringLiteral("SELECT 1 FROM tombstones WHERE test_uuid = ?"), {uuid}).isValid())
            return texts::AlreadyDeleted;
        Run(db, QStringLiteral("INSERT INTO tombstones (test_uuid, deleted_utc, reason) VALUES (?, ?, ?)"),
            {uuid, NowUtc(), Text(reason)});
        transaction.Commit();
        return {};
    } catch (const TSqlFailure& failure) {
        return Reason(failure.Error);
    }
}

TCheckReport TArchive::Check() const
{
    TCheckReport report;
    // A refused archive reports only its refusal. A read-only one is still checked in full.
    if (FStatus.Access == TAccess::Refused) {
        report.Problems << FStatus.Message;
        return report;
    }
    const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    try {
        // SQLite returns a single "ok" row when the file is sound. Every other row is a problem.
        QSqlQuery integrity = Run(db, QStringLiteral("PRAGMA integrity_check"));
        while (integrity.next())
            if (const QString line = integrity.value(0).toString(); line != QLatin1String("ok"))
                report.Problems << QStringLiteral("база данных: %1").arg(line);
        // Each row names the table, the row id and the parent table it points to without a match.
        QSqlQuery keys = Run(db, QStringLiteral("PRAGMA foreign_key_check"));
        while (keys.next())
            report.Problems << QStringLiteral(
                                   "таблица %1, запись %2: нет записи в таблице %3, на которую она ссылается")
                                   .arg(keys.value(0).toString(), keys.value(1).toString(),
                                        keys.value(2).toString());
        QSqlQuery tests =
            Run(db, QStringLiteral("SELECT uuid, kind, data, data_sha256 FROM tests ORDER BY id"));
        while (tests.next()) {
            // Every test row is counted, deleted tests included.
            ++report.Tests;
            const QString uuid = tests.value(0).toString();
            const auto kind = KindFromName(tests.value(1).toString());
            const QByteArray data = tests.value(2).toByteArray();
            if (!kind)
                report.Problems << QStringLiteral("испытание %1: неизвестный прибор").arg(uuid);
            else if (const QString wrong = CheckData(*kind, data); !wrong.isEmpty())
                report.Problems << QStringLiteral("испытание %1: %2").arg(uuid, wrong);
            // The hash is compared even for a test whose kind is unknown.
            if (Sha256(data) != tests.value(3).toString())
                report.Problems
                    << QStringLiteral("испытание %1: контрольная сумма файла данных не совпадает").arg(uuid);
        }
        QSqlQuery plates = Run(db, QStringLiteral("SELECT uuid, json, sha256 FROM nameplates ORDER BY id"));
        while (plates.next())
            if (Sha256(plates.value(1).toByteArray()) != plates.value(2).toString())
                report.Problems << QStringLiteral("паспорт %1: контрольная сумма не совпадает")
                                       .arg(plates.value(0).toString());
    } catch (const TSqlFailure& failure) {
        // One SQL failure ends the check, keeping the problems found before it.
        report.Problems << Reason(failure.Error);
    }
    return report;
}

} // namespace archive
