#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace shell {

class TSystemCritical;

// What each program brings to the shared start-up sequence. The shell calls them in this order
// after its own start-up and destroys what they return in the reverse order.
struct TProgramParts
{
    // The instrument link's values (CommLock and the rest); destroyed after both windows.
    std::function<std::shared_ptr<void>()> createLinkValues;
    // The main window: sets its default size and calls LoadFormPlacement. Its close handler ends
    // any test run and calls SaveFormPlacement. It must not delete itself on close.
    std::function<std::unique_ptr<QWidget>()> createMainWindow;
    // The file window, never shown; owner of the file dialogs.
    std::function<std::unique_ptr<QObject>()> createFileForm;
};

// Steps a test replaces; left empty, the real ones run.
struct TSessionSeams
{
    std::function<std::unique_ptr<TSystemCritical>()> createSystemCritical;
    // Runs until the main window is closed; the real one is QApplication::exec.
    std::function<int(QWidget& mainWindow)> runEventLoop;
};

// Start-up, event loop and shut-down with an application object that already exists:
// sleep prevention created; product folders, settings, decimal separator, sleep prevention on;
// link values; main window; file window; event loop. Then, in reverse: file window, main window,
// link values, settings written, sleep prevention off, sleep prevention released.
int RunSession(const QString& product, const TProgramParts& parts, const TSessionSeams& seams = {});

// The whole program: the application object, then RunSession. The application object comes
// first because the desktop's sleep inhibitor is reached over D-Bus, which needs it, and it is
// destroyed last for the same reason.
int RunApplication(int& argc, char** argv, const QString& product, const TProgramParts& parts);

} // namespace shell
