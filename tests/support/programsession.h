#pragma once

// A program's start-up sequence run in a test: the desktop left alone, the file dialogs answered
// from a queue, and the test's steps in place of the event loop.
#include "files/fileform.h"
#include "shell/application.h"
#include "window/mainwindow.h"
#include "shell/systemcritical.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace testing {

// Points HOME and the settings folder into `home`, so the sessions' settings stay out of the user's.
inline void UseHome(const QTemporaryDir& home)
{
    qputenv("HOME", home.filePath("home").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8()); // the test archive's folder
}

// Sleep prevention that leaves the desktop alone.
class TQuietCritical final : public shell::TSystemCritical
{
protected:
    void ApplyCritical(bool) override {}
};

// Picks the paths queued, one per dialog; an empty entry cancels the dialog.
struct TChooser
{
    std::deque<std::optional<QString>> Paths;
    QStringList Titles; // the title of every dialog shown
    QStringList Seen;   // title, default suffix and filters of every dialog shown

    files::TFileDialogRunner Runner()
    {
        return [this](QFileDialog& dialog) -> std::optional<QString> {
            Titles << dialog.windowTitle();
            Seen << dialog.windowTitle() + " " + dialog.defaultSuffix() + " " +
                        dialog.nameFilters().join(';');
            std::optional<QString> path;
            if (!Paths.empty()) {
                path.swap(Paths.front());
                Paths.pop_front();
            }
            return path;
        };
    }
};

// A program put together in a test, as its main does, with the desktop left alone and the test's
// steps in place of the event loop. The program exists only while Run lasts.
template <class TProgram>
class TProgramSession
{
public:
    explicit TProgramSession(window::TFormSeams seams) : FSeams(std::move(seams)) {}

    // The file the program is started with, as its command line names it; none by default.
    QString NamedFile;

    // The program while it runs.
    TProgram* operator->() const { return FRunning; }
    // The windows of the last run; null once that run has ended.
    auto* MainForm() const { return FMainForm.data(); }
    files::TFileForm* FileForm() const { return FFileForm.data(); }

    // Makes the program, runs `drive` in place of the event loop, closes the window and destroys
    // the program.
    template <class TWindow>
    int Run(const std::function<void(TWindow&, files::TFileForm&)>& drive)
    {
        shell::TSessionSeams seams;
        seams.createSystemCritical = [] { return std::make_unique<TQuietCritical>(); };
        seams.runEventLoop = [this, &drive](QWidget& window) {
            if (FRunning && &FRunning->MainForm == &window)
                drive(FRunning->MainForm, FRunning->FileForm);
            window.close();
            return 0;
        };
        TProgram program(FSeams, std::move(seams));
        FRunning = &program;
        FMainForm = &program.MainForm;
        FFileForm = &program.FileForm;
        const int exitCode = program.Run(NamedFile);
        FRunning = nullptr;
        return exitCode;
    }

private:
    window::TFormSeams FSeams;
    TProgram* FRunning = nullptr;
    QPointer<std::remove_reference_t<decltype(std::declval<TProgram&>().MainForm)>> FMainForm;
    QPointer<files::TFileForm> FFileForm;
};

} // namespace testing
