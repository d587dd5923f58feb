#include "schema.h"

namespace archive::schema {

namespace {

// Version 1. Times are milliseconds since 1970 in UTC; SHA-256 sums are lower-case hex.
const QStringList Version1{
    QStringLiteral(R"(CREATE TABLE transformers (
        id INTEGER PRIMARY KEY,
        uuid TEXT NOT NULL UNIQUE,
        serial TEXT NOT NULL CHECK (serial <> ''),
        maker TEXT NOT NULL,
        type TEXT NOT NULL,
        place TEXT NOT NULL,
        search_key TEXT NOT NULL, -- serial, type and place in lower case: SQLite folds ASCII only
        last_test_utc INTEGER,
        created_utc INTEGER NOT NULL,
        UNIQUE (serial, maker, type)))"),
    QStringLiteral("CREATE INDEX transformers_by_last_test ON transformers (last_test_utc DESC)"),
    QStringLiteral(R"(CREATE TABLE nameplates (
        id INTEGER PRIMARY KEY,
        uuid TEXT NOT NULL UNIQUE,
        transformer_id INTEGER NOT NULL REFERENCES transformers (id),
        json BLOB NOT NULL,
        sha256 TEXT NOT NULL,
        stored_utc INTEGER NOT NULL,
        UNIQUE (transformer_id, sha256)))"),
    QStringLiteral(R"(CREATE TABLE tests (
        id INTEGER PRIMARY KEY,
        uuid TEXT NOT NULL UNIQUE,
        transformer_id INTEGER NOT NULL REFERENCES transformers (id),
        kind TEXT NOT NULL CHECK (kind IN ('test-set', 'meter')),
        instrument TEXT NOT NULL,
        test_utc INTEGER NOT NULL,
        utc_offset INTEGER NOT NULL,
        operator TEXT NOT NULL,
        place TEXT NOT NULL,
        winding_temperature REAL,
        ambient_temperature REAL,
        data BLOB NOT NULL CHECK (length(data) = CASE kind WHEN 'test-set' THEN 973 ELSE 269 END),
        data_sha256 TEXT NOT NULL,
        nameplate_id INTEGER NOT NULL REFERENCES nameplates (id),
        note TEXT NOT NULL,
        factory INTEGER NOT NULL CHECK (factory IN (0, 1)),
        verdict TEXT NOT NULL CHECK (verdict IN ('pass', 'fail', 'not-judged')),
        verdicts TEXT NOT NULL,
        replaces TEXT REFERENCES tests (uuid),
        stored_utc INTEGER NOT NULL))"),
    // The same bytes of the same transformer are one test; a correction may keep the bytes and
    // mend what was said about them, and a test is corrected once (a later correction corrects
    // the correction).
    QStringLiteral("CREATE UNIQUE INDEX tests_same_data ON tests (transformer_id, data_sha256) "
                   "WHERE replaces IS NULL"),
    QStringLiteral("CREATE UNIQUE INDEX tests_one_correction ON tests (replaces) WHERE replaces IS NOT NULL"),
    QStringLiteral("CREATE INDEX tests_by_transformer ON tests (transformer_id, test_utc)"),
    QStringLiteral(R"(CREATE TABLE tombstones (
        test_uuid TEXT PRIMARY KEY REFERENCES tests (uuid),
        deleted_utc INTEGER NOT NULL,
        reason TEXT NOT NULL))"),
    // A stored test, a plate version and a tombstone are records: nothing changes or removes them.
    QStringLiteral("CREATE TRIGGER tests_kept BEFORE UPDATE ON tests "
                   "BEGIN SELECT RAISE(ABORT, 'a stored test is never changed'); END"),
    QStringLiteral("CREATE TRIGGER tests_not_deleted BEFORE DELETE ON tests "
                   "BEGIN SELECT RAISE(ABORT, 'a stored test is deleted by a tombstone'); END"),
    QStringLiteral("CREATE TRIGGER nameplates_kept BEFORE UPDATE ON nameplates "
                   "BEGIN SELECT RAISE(ABORT, 'a nameplate version is never changed'); END"),
    QStringLiteral("CREATE TRIGGER nameplates_not_deleted BEFORE DELETE ON nameplates "
                   "BEGIN SELECT RAISE(ABORT, 'a nameplate version is kept'); END"),
    QStringLiteral("CREATE TRIGGER tombstones_kept BEFORE UPDATE ON tombstones "
                   "BEGIN SELECT RAISE(ABORT, 'a tombstone is never changed'); END"),
    QStringLiteral("CREATE TRIGGER tombstones_not_deleted BEFORE DELETE ON tombstones "
                   "BEGIN SELECT RAISE(ABORT, 'a tombstone is kept'); END"),
};

// Version 2: what each server (by the UUID it names itself with) is known to hold, so that a
// synchronisation sends only what is new and the archive can tell what has not reached a server.
// These are notes about the records, not records: they may be added to and replaced.
const QStringList Version2{
    // A test or tombstone here that the server holds; a test's UUID may also be the server's test
    // of the same bytes as one here, which is then not fetched again.
    QStringLiteral(R"(CREATE TABLE server_known (
        server TEXT NOT NULL,
        kind TEXT NOT NULL CHECK (kind IN ('test', 'tombstone')),
        uuid TEXT NOT NULL,
        PRIMARY KEY (server, kind, uuid)) WITHOUT ROWID)"),
    QStringLiteral("CREATE INDEX server_known_by_uuid ON server_known (uuid)"),
    QStringLiteral(R"(CREATE TABLE server_syncs (
        server TEXT NOT NULL,
        transformer_id INTEGER NOT NULL REFERENCES transformers (id),
        synced_utc INTEGER NOT NULL,
        PRIMARY KEY (server, transformer_id)))"),
};

} // namespace

const std::vector<QStringList>& Steps()
{
    static const std::vector<QStringList> steps{Version1, Version2};
    return steps;
}

} // namespace archive::schema
