// Where the shared archive's server is and how to reach it. Empty fields leave libpq its own
// defaults, so PGHOST, PGSERVICE, .pgpass and PGPASSWORD keep working.
#pragma once

#include <QString>

namespace server {

struct TServerSettings
{
    QString Host;
    int Port = 0; // 0: libpq's default
    QString Database;
    QString User;
    QString Service; // a service of pg_service.conf
    // TLS is required unless the administrator turns it off for a local network.
    bool Tls = true;
    // Given for one connection only; nothing of ours ever writes it anywhere.
    QString Password;
};

// Why these settings cannot be used; empty when they can.
QString CheckSettings(const TServerSettings& settings);
// libpq's connection options beyond host, port, database, user and password.
QString ConnectOptions(const TServerSettings& settings);
// The server as the messages name it: "host:port/database", or the service.
QString ServerName(const TServerSettings& settings);

} // namespace server
