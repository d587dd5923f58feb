// The shared archive's tables on the server, version by version, and the group roles: crews read
// and add, viewers read; no one changes or removes a stored record (grants and triggers on the
// server, whatever the client does).
#pragma once

#include "settings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace server {

inline const QString CrewRole = QStringLiteral("m712_crew");
inline const QString ViewerRole = QStringLiteral("m712_viewer");

namespace schema {

// Step i takes the server's schema from version i to i + 1; version 0 is an empty database. A new
// version adds a step and never changes an earlier one.
const std::vector<QStringList>& Steps();
inline int CurrentVersion()
{
    return int(Steps().size());
}

} // namespace schema

enum class TSchemaKind {
    Ours,     // our schema, at `Version`
    Empty,    // a database with no tables at all: server-init may make it ours
    Foreign,  // tables of another application
    Unusable, // could not be looked at (no rights, connection lost): `Message` says why
};

struct TSchemaState
{
    TSchemaKind Kind = TSchemaKind::Unusable;
    int Version = 0;
    QString ServerUuid; // the server's name for itself, the same whatever address reaches it
    bool CanInsert = false;
    QString Message; // in Russian, for all but Ours
};

TSchemaState ReadSchema(const QSqlDatabase& db);

// Why the archive cannot be synchronised with this server; empty when it can.
QString SyncRefusal(const TSchemaState& state);

struct TInitResult
{
    bool Done = false;
    int From = 0; // the version found (0: a new schema)
    int To = 0;
    QString Message; // in Russian
};

// Creates or upgrades the schema and the roles in one transaction; running it again changes
// nothing. A newer schema or a database of another application is refused untouched.
TInitResult ServerInit(const TServerSettings& settings);

} // namespace server
