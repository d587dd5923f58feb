/*
 * Reads what a PostgreSQL database holds for the M712 archive, and creates or upgrades that
 * archive. ReadSchema checks the system catalogue first, then reads m712.schema_info, and sorts
 * the database as ours, empty, foreign or unusable. SyncRefusal turns that state into the reason a
 * sync must stop, and returns empty when the versions match. ServerInit works in one transaction
 * under an advisory lock: it reads the state, runs each step of Steps() from the version found up
 * to the current one, stamps the new version, reapplies the role grants and commits. Version1 also
 * installs triggers that make each stored row refuse UPDATE, DELETE and TRUNCATE.
 */
#include "serverschema.h"

#include "connection.h"

#include <QSqlQuery>
#include <QVariant>

namespace server {

namespace schema {

namespace {

// Version 1: the records as the laptops' archives hold them, a transformer by its identity
// (serial, maker, type) and each record with who sent it and when. Times of the tests are
// milliseconds since 1970 in UTC, as the laptops keep them; SHA-256 sums are lower-case hex.
const QStringList Version1{
    QStringLiteral("CREATE SCHEMA IF NOT EXISTS m712"),
    QStringLiteral(R"(CREATE TABLE m712.schema_info (
        one boolean PRIMARY KEY DEFAULT true CHECK (one),
        application text NOT NULL,
        version integer NOT NULL,
        server_uuid uuid NOT NULL DEFAULT gen_random_uuid(),
        created timestamptz NOT NULL DEFAULT now()))"),
    QStringLiteral("INSERT INTO m712.schema_info (application, version) VALUES ('M712', 0)"),
    QStringLiteral(R"(CREATE TABLE m712.transformers (
        id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
        serial text NOT NULL CHECK (serial <> ''),
        maker text NOT NULL,
        type text NOT NULL,
        arrived timestamptz NOT NULL DEFAULT now(),
        arrived_by text NOT NULL DEFAULT session_user,
        UNIQUE (serial, maker, type)))"),
    QStringLiteral(R"(CREATE TABLE m712.nameplates (
        id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
        uuid uuid NOT NULL UNIQUE,
        transformer_id bigint NOT NULL REFERENCES m712.transformers (id),
        json bytea NOT NULL,
        sha256 text NOT NULL,
        stored_utc bigint NOT NULL,
        arrived timestamptz NOT NULL DEFAULT now(),
        arrived_by text NOT NULL DEFAULT session_user,
        UNIQUE (transformer_id, sha256)))"),
    QStringLiteral(R"(CREATE TABLE m712.tests (
        id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
        uuid uuid NOT NULL UNIQUE,
        transformer_id bigint NOT NULL REFERENCES m712.transformers (id),
        kind text NOT NULL CHECK (kind IN ('test-set', 'meter')),
        instrument text NOT NULL,
        test_utc bigint NOT NULL,
        utc_offset integer NOT NULL,
        operator text NOT NULL,
        place text NOT NULL,
        winding_temperature double precision,
        ambient_temperature double precision,
        data bytea NOT NULL CHECK (length(data) = CASE kind WHEN 'test-set' THEN 973 ELSE 269 END),
        data_sha256 text NOT NULL,
        nameplate_id bigint NOT NULL REFERENCES m712.nameplates (id),
        note text NOT NULL,
        factory boolean NOT NULL,
        verdict text NOT NULL CHECK (verdict IN ('pass', 'fail', 'not-judged')),
        verdicts text NOT NULL,
        replaces uuid REFERENCES m712.tests (uuid),
        stored_utc bigint NOT NULL,
        arrived timestamptz NOT NULL DEFAULT now(),
        arrived_by text NOT NULL DEFAULT session_user))"),
    // As on the laptops: the same bytes of one transformer are one test, a test is corrected once.
    QStringLiteral("CREATE UNIQUE INDEX tests_same_data ON m712.tests (transformer_id, data_sha256) "
                   "WHERE replaces IS NULL"),
    QStringLiteral("CREATE UNIQUE INDEX tests_one_correction ON m712.tests (replaces) WHERE replaces IS NOT NULL"),
    QStringLiteral("CREATE INDEX tests_by_transformer ON m712.tests (transformer_id, test_utc)"),
    QStringLiteral(R"(CREATE TABLE m712.tombstones (
        test_uuid uuid PRIMARY KEY REFERENCES m712.tests (uuid),
        deleted_utc bigint NOT NULL,
        reason text NOT NULL,
        arrived timestamptz NOT NULL DEFAULT now(),
        arrived_by text NOT NULL DEFAULT session_user))"),
    // Even the owner's UPDATE or DELETE is refused: a record once shared is a record for good.
    QStringLiteral(R"(CREATE FUNCTION m712.refuse_change() RETURNS trigger LANGUAGE plpgsql AS $$
        BEGIN
            RAISE EXCEPTION 'M712: % on % refused: a record of the test archive is never changed or removed',
                TG_OP, TG_TABLE_NAME USING ERRCODE = 'insufficient_privilege';
        END $$)"),
    QStringLiteral("CREATE TRIGGER kept BEFORE UPDATE OR DELETE ON m712.transformers "
                   "FOR EACH ROW EXECUTE FUNCTION m712.refuse_change()"),
    QStringLiteral("CREATE TRIGGER kept BEFORE UPDATE OR DELETE ON m712.nameplates "
                   "FOR EACH ROW EXECUTE FUNCTION m712.refuse_change()"),
    QStringLiteral("CREATE TRIGGER kept BEFORE UPDATE OR DELETE ON m712.tests "
                   "FOR EACH ROW EXECUTE FUNCTION m712.refuse_change()"),
    QStringLiteral("CREATE TRIGGER kept BEFORE UPDATE OR DELETE ON m712.tombstones "
                   "FOR EACH ROW EXECUTE FUNCTION m712.refuse_change()"),
    QStringLiteral("CREATE TRIGGER not_truncated BEFORE TRUNCATE ON m712.transformers "
                   "FOR EACH STATEMENT EXECUTE FUNCTION m712.refuse_change()"),
    QStringLiteral("CREATE TRIGGER not_truncated BEFORE TRUNCATE ON m712.nameplates "
                   "FOR EACH STATEMENT EXECUTE FUNCTION m712.refuse_change()"),
    QStringLiteral("CREATE TRIGGER not_truncated BEFORE TRUNCATE ON m712.tests "
                   "FOR EACH STATEMENT EXECUTE FUNCTION m712.refuse_change()"),
    QStringLiteral("CREATE TRIGGER not_truncated BEFORE TRUNCATE ON m712.tombstones "
                   "FOR EACH STATEMENT EXECUTE FUNCTION m712.refuse_change()"),
};

} // namespace

// The vector is a function-local static built on the first call, so every caller gets the same
// steps. CurrentVersion is its size, now 1. ServerInit therefore runs Version1 once on an empty
// database and runs no step on one already at version 1.
const std::vector<QStringList>& Steps()
{
    static const std::vector<QStringList> steps{Version1};
    return steps;
}

} // namespace schema

namespace {

// The roles and what they may do, set anew at every server-init so a hand-made grant is undone.
const QStringList Roles{
    QStringLiteral(R"(DO $$ BEGIN
        IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'm712_crew') THEN
            CREATE ROLE m712_crew NOLOGIN;
        END IF;
        IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'm712_viewer') THEN
            CREATE ROLE m712_viewer NOLOGIN;
        END IF;
    END $$)"),
    QStringLiteral("REVOKE ALL ON SCHEMA m712 FROM PUBLIC"),
    QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA m712 FROM PUBLIC, m712_crew, m712_viewer"),
    QStringLiteral("GRANT USAGE ON SCHEMA m712 TO m712_crew, m712_viewer"),
    QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA m712 TO m712_crew, m712_viewer"),
    QStringLiteral("GRANT INSERT ON m712.transformers, m712.nameplates, m712.tests, m712.tombstones TO m712_crew"),
};

// Runs sql and returns the first column of the first row, or an invalid QVariant when no row comes
// back. A failed exec becomes a TServerFailure that carries the driver's error, which ReadSchema's
// catch then sorts by SQLSTATE.
QVariant Value(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw TServerFailure{query.lastError()};
    return query.next() ? query.value(0) : QVariant();
}

// Used on three paths of ReadSchema: tables without the schema_info mark, a schema_info whose
// application is not M712, and a schema_info that cannot be read as ours.
const QString NotOurs = QStringLiteral(
    "это база данных другой программы (в ней есть таблицы, но нет отметки архива M712); она не тронута");

} // namespace

// Works in three steps: is m712.schema_info in the catalogue; if not, are there any relations
// outside the system schemas; if so, read its single row. Every TServerFailure is caught here and
// turned into a state, so callers get a Kind and a Message instead of that exception.
TSchemaState ReadSchema(const QSqlDatabase& db)
{
    TSchemaState state;
    try {
        // The catalogue is readable by every role, our tables perhaps not.
        const bool marked =
            Value(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                     "c.relnamespace WHERE n.nspname = 'm712' AND c.relname = 'schema_info')"))
                .toBool();
        // Without the mark, any relation outside pg_catalog, information_schema and the toast and
        // temp schemas is counted, including indexes, views and sequences. So a database holding
        // one unrelated view is Foreign, not Empty.
        if (!marked) {
            const int tables =
                Value(db, QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                         "c.relnamespace WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') "
                                         "AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp%'"))
                    .toInt();
            state.Kind = tables == 0 ? TSchemaKind::Empty : TSchemaKind::Foreign;
            state.Message = tables == 0 ? QStringLiteral("на сервере нет архива M712: база данных пуста; "
                                                         "администратор создаёт архив командой server-init")
                                        : NotOurs;
            return state;
        }
        // has_table_privilege is asked for the connected user. CanInsert is true when that user
        // may insert into m712.tests, which the crew role grants and the viewer role does not, so
        // Synchronise can skip sending instead of failing on the first INSERT.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT application, version, server_uuid, "
                                   "has_table_privilege('m712.tests', 'INSERT') FROM m712.schema_info")))
            throw TServerFailure{q.lastError()};
        // schema_info holds at most one row, because its primary key column may only be true. No
        // row, or another application's name in it, means the schema is not ours.
        if (!q.next() || q.value(0).toString() != QLatin1String("M712")) {
            state.Kind = TSchemaKind::Foreign;
            state.Message = NotOurs;
            return state;
        }
        state.Kind = TSchemaKind::Ours;
        // The version is taken as stored, even when it is above CurrentVersion; SyncRefusal and
        // ServerInit refuse that case later.
        state.Version = q.value(1).toInt();
        state.ServerUuid = q.value(2).toString();
        state.CanInsert = q.value(3).toBool();
    } catch (const TServerFailure& failure) {
        // SQLSTATE class 42 includes undefined tables and columns, which a same-named schema_info
        // with another layout raises, so it means Foreign. 42501 is the exception: it is missing
        // privilege on our own tables, so it gives Unusable with a message naming both roles. Any
        // other error, such as a lost connection, gives Unusable with the driver's reason.
        const QString code = failure.Error.nativeErrorCode();
        // A table of our name without our columns: someone else's.
        if (code.startsWith(QLatin1String("42")) && code != QLatin1String("42501")) {
            state.Kind = TSchemaKind::Foreign;
            state.Message = NotOurs;
            return state;
        }
        state.Kind = TSchemaKind::Unusable;
        state.Message = code == QLatin1String("42501")
                            ? QStringLiteral("у пользователя нет доступа к архиву на сервере: администратор "
                                             "включает его в роль %1 или %2")
                                  .arg(CrewRole, ViewerRole)
                            : Reason(failure.Error);
    }
    return state;
}

// Only Ours at exactly CurrentVersion passes. Empty, Foreign and Unusable refuse with ReadSchema's
// message. Example: a server at version 2 against a program at 1 gives the newer-version refusal,
// filled with 2 and 1; a server at 0 with the mark gives the older one.
QString SyncRefusal(const TSchemaState& state)
{
    if (state.Kind != TSchemaKind::Ours)
        return state.Message;
    if (state.Version > schema::CurrentVersion())
        return QStringLiteral("архив на сервере более новой версии (%1), чем знает эта программа (%2): "
                              "обновите программу; ничего не записано")
            .arg(state.Version)
            .arg(schema::CurrentVersion());
    if (state.Version < schema::CurrentVersion())
        return QStringLiteral("архив на сервере старой версии (%1): администратор обновляет его командой "
                              "server-init; ничего не записано")
            .arg(state.Version);
    return {};
}

// Done becomes true only after Commit. Every earlier return, and the catch, leaves Done false with
// Message set.
TInitResult ServerInit(const TServerSettings& settings)
{
    TInitResult result;
    // To is set before connecting, so even a failed result reports the target version.
    result.To = schema::CurrentVersion();
    const TConnection connection(settings);
    if (!connection.Failure().isEmpty()) {
        result.Message = connection.Failure();
        return result;
    }
    const QSqlDatabase db = connection.Db();
    try {
        // Every statement below runs in this transaction. The advisory lock taken next is
        // transaction-scoped, so a second server-init waits on it and then reads a schema the
        // first one has already brought to the current version.
        TTransaction transaction(db);
        // Two administrators at once: the second finds the first one's work done.
        Exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(712712)"));
        // The schema is read only after the lock is held, so a waiting run sees the first run's
        // committed work.
        const TSchemaState state = ReadSchema(db);
        if (state.Kind == TSchemaKind::Foreign || state.Kind == TSchemaKind::Unusable) {
            result.Message = state.Message;
            return result;
        }
        // Empty counts as version 0, so every step runs. Ours at the current version runs no step
        // but still restamps the version and reapplies the roles.
        result.From = state.Kind == TSchemaKind::Ours ? state.Version : 0;
        // A schema newer than this program is refused before any statement runs, never downgraded.
        if (result.From > schema::CurrentVersion()) {
            result.Message = SyncRefusal(state);
            return result;
        }
        // Example: From 0 and CurrentVersion 1 run Steps()[0], which is Version1; it creates
        // schema_info holding version 0, and the UPDATE below sets it to 1.
        for (int step = result.From; step < schema::CurrentVersion(); ++step)
            for (const QString& statement : schema::Steps()[std::size_t(step)])
                Exec(db, statement);
        Exec(db, QStringLiteral("UPDATE m712.schema_info SET version = %1").arg(schema::CurrentVersion()));
        // Roles runs after the steps because it grants on tables the steps have just created. Its
        // REVOKE before the GRANTs is what removes hand-made privileges on every run.
        for (const QString& statement : Roles)
            Exec(db, statement);
        transaction.Commit();
        result.Done = true;
        // Three messages: created from version 0, upgraded from an older version, or already
        // current, in which case only the version stamp and the role grants were rewritten.
        result.Message =
            result.From == 0
                ? QStringLiteral("архив создан на сервере «%1» (версия %2); роли %3 и %4")
                      .arg(ServerName(settings))
                      .arg(result.To)
                      .arg(CrewRole, ViewerRole)
            : result.From < result.To
                ? QStringLiteral("архив на сервере «%1» обновлён с версии %2 до %3")
                      .arg(ServerName(settings))
                      .arg(result.From)
                      .arg(result.To)
                : QStringLiteral("архив на сервере «%1» уже текущей версии %2; права ролей %3 и %4 проверены")
                      .arg(ServerName(settings))
                      .arg(result.To)
                      .arg(CrewRole, ViewerRole);
    } catch (const TServerFailure& failure) {
        // Any failing statement throws before Commit, so Done stays false and the message carries
        // the driver's reason.
        result.Message = QStringLiteral("архив на сервере не создан: %1").arg(Reason(failure.Error));
    }
    return result;
}

} // namespace server
