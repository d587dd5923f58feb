#pragma once

#include <QChar>

// The process-wide number format. Every number the programs show, type or export goes through
// here, so nothing depends on the C locale of the machine.
namespace shell {

// The separator in force: "." in the windows, the system's own during an export.
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

// The operating system's separator as it was before start-up forced ".".
QChar SystemDecimalSeparator();
void SetSystemDecimalSeparator(QChar separator);

// Puts the system's separator in force for one export and restores the previous one after.
class ScopedSystemSeparator
{
public:
    ScopedSystemSeparator();
    ~ScopedSystemSeparator();
    ScopedSystemSeparator(const ScopedSystemSeparator&) = delete;
    ScopedSystemSeparator& operator=(const ScopedSystemSeparator&) = delete;

private:
    QChar FRemembered;
};

} // namespace shell
