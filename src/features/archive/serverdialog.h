#pragma once

#include "serveraccess.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace features::archive {

// The server's connection settings as the user sets them: host, port, database, user, TLS, and a
// password that goes to the system's keyring only. An empty field leaves libpq its own (PGSERVICE,
// .pgpass); the password field left empty keeps the kept one.
class TServerDialog : public QDialog
{
    Q_OBJECT

public:
    TServerDialog(const TServerAccess& access, QWidget* parent = nullptr);

    // Writes the settings and keeps the password; says what could not be kept. False when the
    // settings file could not be written.
    bool Save();

    QLineEdit* HostEdit = nullptr;
    QSpinBox* PortEdit = nullptr;
    QLineEdit* DatabaseEdit = nullptr;
    QLineEdit* UserEdit = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QCheckBox* TlsCheck = nullptr;

private:
    TServerAccess FAccess;
};

} // namespace features::archive
