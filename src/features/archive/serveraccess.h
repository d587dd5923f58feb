// How the archive's window reaches the shared archive's server: the settings both programs keep in
// one file of the user's, and the password in the system's keyring, never in that file.
#pragma once

#include "server/settings.h"

#include <QString>

#include <memory>
#include <optional>

namespace features::archive {

// "m712/server.ini" in the user's configuration folder: M712 and M712R share it as they share the
// archive.
QString DefaultServerSettingsPath();
// Missing or unreadable: libpq's defaults with TLS required.
server::TServerSettings LoadServerSettings(const QString& path);
// Whether a server is named at all: in the settings file, or by libpq's PGSERVICE or PGHOST.
bool ServerNamed(const QString& path);
// Everything but the password; false when the file could not be written.
bool SaveServerSettings(const QString& path, const server::TServerSettings& settings);

// The name a password is kept under: the user at the server.
QString PasswordAccount(const server::TServerSettings& settings);

// The system's keyring, behind a seam: the tests must not depend on one running.
class IKeyring
{
public:
    virtual ~IKeyring() = default;
    // The password kept for `account`, empty when none is; none when no keyring answered.
    virtual std::optional<QString> Read(const QString& account) = 0;
    // An empty password forgets the account's. False when no keyring took it.
    virtual bool Write(const QString& account, const QString& password) = 0;
};

// The Secret Service on Linux, the credential store on Windows (QtKeychain).
std::shared_ptr<IKeyring> SystemKeyring();

struct TServerAccess
{
    QString SettingsPath = DefaultServerSettingsPath();
    std::shared_ptr<IKeyring> Keyring = SystemKeyring();
};

} // namespace features::archive
