#pragma once

// A program's start-up sequence run in a test: the desktop left alone, the file dialogs answered
// from a queue, and the test's steps in place of the event loop.
#include "files/fileform.h"
#include "shell/application.h"
#include "shell/systemcritical.h"

#include <QFileDialog>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace testing {

// Points HOME and the settings folder into `home`, so the sessions' settings stay out of the user's.
inline void UseHome(const QTemporaryDir& home)
{
    qputenv("HOME", home.filePath("home").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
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

// Runs the start-up sequence of `program` with `drive` in place of the event loop; the window
// closes after it.
template <class TProgram, class TWindow>
int RunProgramSession(const QString& product, TProgram& program,
                      const std::function<void(TWindow&, files::TFileForm&)>& drive)
{
    shell::TSessionSeams seams;
    seams.createSystemCritical = [] { return std::make_unique<TQuietCritical>(); };
    seams.runEventLoop = [&program, &drive](QWidget& window) {
        if (program.MainForm() == &window && program.FileForm())
            drive(*program.MainForm(), *program.FileForm());
        window.close();
        return 0;
    };
    return shell::RunSession(product, program.Parts(), seams);
}

} // namespace testing
