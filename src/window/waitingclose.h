#pragma once

#include <QCloseEvent>

namespace window {

// The close of a window that first waits for its work to end. A second close while the first
// still waits is refused; the first one ends the window.
class TWaitingClose
{
public:
    bool Closing() const { return FClosing; }
    bool Closed() const { return FClosed; }
    // Closing without a close event, as when the window is destroyed.
    void Begin() { FClosing = true; }

    // For the window's closeEvent: `close` runs on the first close only.
    template <class TClose> void Handle(QCloseEvent* event, TClose close)
    {
        if (FClosing) {
            event->setAccepted(FClosed);
            return;
        }
        FClosing = true;
        close();
        FClosed = true;
        event->accept();
    }

private:
    bool FClosing = false;
    bool FClosed = false;
};

} // namespace window
