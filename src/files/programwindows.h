#pragma once

#include "fileentries.h"
#include "shell/programparts.h"

#include <QPointer>

#include <memory>

namespace files {

// What a program keeps while the shared start-up sequence runs: the link values its window works
// over, the window, and the file window that serves the window's side menu. The sequence makes
// and destroys them through the parts.
template <class TWindow, class TLinkValues>
class TProgramWindows
{
public:
    TWindow* MainForm() const { return FMainForm; }
    TFileForm* FileForm() const { return FFileForm; }

protected:
    // `makeWindow(link)` makes the window over the link values; `commands()` the file window's
    // commands, once the window exists.
    template <class TMakeWindow, class TMakeCommands>
    shell::TProgramParts MakeParts(TMakeWindow makeWindow, TMakeCommands commands)
    {
        shell::TProgramParts parts = shell::LinkedWindowParts(FLink, FMainForm, std::move(makeWindow));
        parts.createFileForm = [this, commands]() -> std::unique_ptr<QObject> {
            return CreateFileForm(commands(), FMainForm.data(), FFileForm);
        };
        return parts;
    }

    QPointer<TWindow> FMainForm;
    QPointer<TFileForm> FFileForm;

private:
    std::weak_ptr<TLinkValues> FLink;
};

} // namespace files
