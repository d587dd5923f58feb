#pragma once

// Waiting in a widget test: the window in front, or a condition met while events are served.
#include <QTest>
#include <QWidget>

#include <functional>

namespace testing {

// Shown and active, so that function keys reach the window's actions.
inline bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// True once `done` holds; false when it still does not after `timeoutMs`.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

} // namespace testing
