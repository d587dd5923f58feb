/*
 * Turns the file window's three commands into callables that keep a guarded pointer and do nothing
 * once the window is gone.
 */
#include "fileentries.h"

namespace files {

TFileEntries EntriesOf(const QPointer<TFileForm>& form)
{
    const auto call = [form](void (TFileForm::*command)()) {
        return [form, command] {
            if (form)
                (form.data()->*command)();
        };
    };
    return {call(&TFileForm::OpenDataFile), call(&TFileForm::SaveDataFile), call(&TFileForm::ExportFile)};
}

} // namespace files
