/*
 * Decides at a run's end whether its results stay; any error is shown first and wins over `keep`.
 */
#include "runend.h"

#include "shell/dialogs.h"

namespace window {

bool KeepRunResults(QString error, bool keep, QWidget* parent)
{
    if (!error.isEmpty()) {
        shell::ShowError(error, parent);
        return false;
    }
    return keep;
}

} // namespace window
