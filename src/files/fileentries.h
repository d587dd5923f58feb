#pragma once

#include "fileform.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace files {

// The side menu's file commands; the program hands them to the file window.
struct TFileEntries
{
    std::function<void()> OpenDataFile;
    std::function<void()> SaveDataFile;
    std::function<void()> ExportFile;
};

// Runs an entry; one the program has not handed over yet does nothing.
inline void RunEntry(const std::function<void()>& entry)
{
    if (entry)
        entry();
}

// Entries that reach the file window for as long as it exists, and do nothing after.
TFileEntries EntriesOf(const QPointer<TFileForm>& form);

// The file window over `commands`, also kept in `made`. With a main window its dialogs open over
// that window and the window's side menu gets the file entries.
template <class TWindow>
std::unique_ptr<TFileForm> CreateFileForm(TFileCommands commands, TWindow* window, QPointer<TFileForm>& made)
{
    auto form = std::make_unique<TFileForm>(std::move(commands));
    made = form.get();
    if (window) {
        form->SetDialogParent(window);
        window->SetFileEntries(EntriesOf(form.get()));
    }
    return form;
}

} // namespace files
