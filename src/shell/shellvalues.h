#pragma once

#include "folders.h"
#include "inifile.h"

#include <QChar>
#include <QString>

#include <memory>

namespace shell {

// The shell's program-wide values. Creating them is the shell's start-up: the product folders,
// the settings file read into memory, the point forced as decimal separator, sleep prevention on.
// Destroying them is its shut-down: the settings file written back if anything was written,
// sleep prevention off. One set exists at a time; it is reachable through the functions below.
class TShellValues
{
public:
    explicit TShellValues(const TProductFolders& folders);
    ~TShellValues();
    TShellValues(const TShellValues&) = delete;
    TShellValues& operator=(const TShellValues&) = delete;

    QString SettingsDir;
    QString DataDir;
    QString SettingsFileName;
    std::unique_ptr<TIniFile> Settings;
};

// Empty, or null, while no set of shell values exists.
QString SettingsDir();
QString DataDir();
QString SettingsFileName();
TIniFile* Settings();

// The decimal separator of the operating system's regional settings.
QChar LocaleDecimalSeparator();

} // namespace shell
