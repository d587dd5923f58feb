#pragma once

// Waiting on the windows without fixed sleeps: a condition with a time-out, and numbers shown on
// screen that must stop moving before a picture is taken.
#include <QList>
#include <QStringList>

#include <functional>

namespace shots {

// Keeps the event loop turning until `done` holds; false when the time ran out first.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

// Numbers in the texts, with the unit of the last digit each shows; texts that are no number are left out.
struct TShownNumber
{
    double Value = 0;
    double Unit = 1;
};
QList<TShownNumber> ShownNumbers(const QStringList& texts);

// Waits until the texts `sample` returns hold still: the means of each number over two neighbouring
// windows differ by no more than `tolerance` of the value, or by one unit of the last digit shown.
// A drifting reading (a slewing source, a winding's time constant) fails this; noise averages out.
// False when the numbers still moved when the time ran out, or the texts changed their count.
bool WaitSettled(const std::function<QStringList()>& sample, double tolerance, int timeoutMs);

} // namespace shots
