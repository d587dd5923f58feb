/*
 * Fills the server dialog from the settings file and, on OK, writes its fields back and hands any
 * typed password to the keyring. The password edit always starts empty; the kept password is never
 * read back into it. The dialog closes only when Save returns true, that is once the file is
 * written; a keyring that refuses only produces a warning.
 */
#include "serverdialog.h"

#include "texts.h"

#include "shell/dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace features::archive {

namespace {

QLineEdit* NewEdit(QWidget* parent, const char* name, const QString& value)
{
    auto* edit = new QLineEdit(value, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TServerDialog::TServerDialog(const TServerAccess& access, QWidget* parent) : QDialog(parent), FAccess(access)
{
    setObjectName(QStringLiteral("ServerDialog"));
    setWindowTitle(text::ServerCaption);
    const server::TServerSettings settings = LoadServerSettings(FAccess.SettingsPath);
    HostEdit = NewEdit(this, "HostEdit", settings.Host);
    PortEdit = new QSpinBox(this);
    PortEdit->setObjectName(QStringLiteral("PortEdit"));
    // 0 shows the special text and leaves the port to libpq; 1 to 65535 are ports as given.
    PortEdit->setRange(0, 65535);
    PortEdit->setSpecialValueText(text::DefaultPort);
    PortEdit->setValue(settings.Port);
    DatabaseEdit = NewEdit(this, "DatabaseEdit", settings.Database);
    UserEdit = NewEdit(this, "UserEdit", settings.User);
    PasswordEdit = NewEdit(this, "PasswordEdit", {});
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setPlaceholderText(text::PasswordKept);
    TlsCheck = new QCheckBox(text::Tls, this);
    TlsCheck->setObjectName(QStringLiteral("TlsCheck"));
    TlsCheck->setChecked(settings.Tls);

    auto* form = new QFormLayout(this);
    form->addRow(text::Host, HostEdit);
    form->addRow(text::Port, PortEdit);
    form->addRow(text::Database, DatabaseEdit);
    form->addRow(text::User, UserEdit);
    form->addRow(text::Password, PasswordEdit);
    form->addRow(TlsCheck);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(shell::DialogText::CancelButton.toString());
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TServerDialog::Save()
{
    server::TServerSettings settings;
    settings.Host = HostEdit->text().trimmed();
    settings.Port = PortEdit->value();
    settings.Database = DatabaseEdit->text().trimmed();
    settings.User = UserEdit->text().trimmed();
    settings.Tls = TlsCheck->isChecked();
    // The service has no field in this dialog, so it is read back from the file to survive the
    // save.
    settings.Service = LoadServerSettings(FAccess.SettingsPath).Service;
    // The settings are written before the password, so a failed file write keeps the keyring
    // untouched.
    if (!SaveServerSettings(FAccess.SettingsPath, settings)) {
        shell::ShowError(text::SettingsNotSaved(FAccess.SettingsPath), this);
        return false;
    }
    const QString password = PasswordEdit->text();
    // The edit is cleared whatever follows, so the password does not stay in the widget.
    PasswordEdit->clear();
    // An empty field writes nothing and keeps the kept password. The account comes from the
    // settings just saved, so a changed user or host files the password under the new name. Having
    // no keyring at all also warns.
    if (!password.isEmpty() && !(FAccess.Keyring && FAccess.Keyring->Write(PasswordAccount(settings), password)))
        shell::ShowWarning(text::NoKeyring, this);
    return true;
}

} // namespace features::archive
