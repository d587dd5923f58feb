#include "shellvalues.h"

#include "numberformat.h"
#include "systemcritical.h"

#include <QDir>
#include <QLocale>

namespace shell {
namespace {

TShellValues* Current = nullptr;

// Failure is left to show later: without the folder the settings are not kept, nothing more.
void MakeFolder(const QString& path)
{
    if (!path.isEmpty())
        QDir().mkpath(path);
}

} // namespace

TShellValues::TShellValues(const TProductFolders& folders)
    : SettingsDir(folders.Settings), DataDir(folders.Data)
{
    MakeFolder(SettingsDir);
    MakeFolder(DataDir);
    if (!SettingsDir.isEmpty())
        SettingsFileName = QDir(SettingsDir).filePath(QStringLiteral("application.ini"));
    Settings = std::make_unique<TIniFile>(SettingsFileName);
    Settings->SetAutoSave(true);
    SetSystemDecimalSeparator(LocaleDecimalSeparator());
    SetDecimalSeparator(QLatin1Char('.'));
    // The machine stays awake for as long as the program runs, not only during a test.
    PreventSleep();
    Current = this;
}

TShellValues::~TShellValues()
{
    Current = nullptr;
    Settings.reset(); // writes application.ini when a value was written
    AllowSleep();
    SettingsDir.clear();
    DataDir.clear();
    SettingsFileName.clear();
}

QString SettingsDir()
{
    return Current ? Current->SettingsDir : QString();
}

QString DataDir()
{
    return Current ? Current->DataDir : QString();
}

QString SettingsFileName()
{
    return Current ? Current->SettingsFileName : QString();
}

TIniFile* Settings()
{
    return Current ? Current->Settings.get() : nullptr;
}

QChar LocaleDecimalSeparator()
{
    const QString separator = QLocale::system().decimalPoint();
    return separator.isEmpty() ? QLatin1Char('.') : separator.front();
}

} // namespace shell
