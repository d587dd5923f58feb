#pragma once

#include "shellvalues.h"

#include <QApplication>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace shell {

class TSystemCritical;

// Qt's own dialogs and buttons ("Cancel", "Look in") in the programs' Russian: Qt's translations
// from where Qt keeps them, else from "translations" beside the program (a Windows installation).
// False when none were found; the programs then go on in Qt's English.
bool LoadQtTranslations(QCoreApplication& application);

// The application object, named after the product. A program creates it first and destroys it
// last: the desktop's sleep inhibitor is reached over D-Bus, which needs it at both ends.
class TApplication : public QApplication
{
public:
    // Also names the desktop entry ("ru.m712.m712"), so docks match the window to its menu entry,
    // and loads Qt's own Russian texts.
    TApplication(int& argc, char** argv, const QString& product);
};

// Steps a test replaces; left empty, the real ones run.
struct TSessionSeams
{
    std::function<std::unique_ptr<TSystemCritical>()> createSystemCritical;
    // Runs until the main window is closed; the real one is QApplication::exec.
    std::function<int(QWidget& mainWindow)> runEventLoop;
};

// The shell's part of a program's life. Created: sleep prevention made; the product folders, the
// settings read, the decimal point forced, sleep prevention on. Destroyed: the settings written,
// sleep prevention off, then released. A program creates its link values and windows after the
// session and destroys them before it.
class TSession
{
public:
    explicit TSession(const QString& product, TSessionSeams seams = {});
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // Shows the main window, runs `whenShown` (a question the program asks at start) and runs until
    // the window is closed. A loop that ends otherwise (a quit from elsewhere) closes the window, so
    // its close handler still ends the run and saves the placement.
    int Run(QWidget& mainWindow, const std::function<void()>& whenShown = {});

private:
    // Makes the session's TSystemCritical the program-wide instance while the session lasts.
    struct TCriticalInstance
    {
        explicit TCriticalInstance(std::unique_ptr<TSystemCritical> instance);
        ~TCriticalInstance();
        std::unique_ptr<TSystemCritical> Instance;
    };

    TSessionSeams FSeams;
    TCriticalInstance FCritical;
    TShellValues FValues;
};

} // namespace shell
