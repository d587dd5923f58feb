#include "numberformat.h"

#include <atomic>

namespace shell {
namespace {
// Only the UI thread formats numbers; atomics keep a stray reader from another thread defined.
std::atomic<char16_t> CurrentSeparator{u'.'};
std::atomic<char16_t> SystemSeparator{u'.'};
} // namespace

QChar DecimalSeparator() { return QChar(CurrentSeparator.load()); }
void SetDecimalSeparator(QChar separator) { CurrentSeparator = separator.unicode(); }
QChar SystemDecimalSeparator() { return QChar(SystemSeparator.load()); }
void SetSystemDecimalSeparator(QChar separator) { SystemSeparator = separator.unicode(); }

ScopedSystemSeparator::ScopedSystemSeparator() : FRemembered(DecimalSeparator())
{
    SetDecimalSeparator(SystemDecimalSeparator());
}

ScopedSystemSeparator::~ScopedSystemSeparator() { SetDecimalSeparator(FRemembered); }

} // namespace shell
