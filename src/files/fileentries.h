#pragma once

#include "fileform.h"

#include <QPointer>

#include <functional>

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

// Lets `form` serve `window`: its dialogs open over the window, and the window's side menu gets
// the file entries.
template <class TWindow>
void ServeWindow(TFileForm& form, TWindow& window)
{
    form.SetDialogParent(&window);
    window.SetFileEntries(EntriesOf(&form));
}

} // namespace files
