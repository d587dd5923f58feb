#pragma once

#include <QString>

namespace shell {

struct TProductFolders
{
    QString Settings; // machine-wide application data, for application.ini
    QString Data;     // machine-wide documents
};

// The product's folders, not yet created. Windows: the common application-data and common
// documents folders. Elsewhere no machine-wide folder is writable by an ordinary user, so the
// user's own configuration and documents folders stand in for them.
TProductFolders ProductFolders(const QString& product);

} // namespace shell
