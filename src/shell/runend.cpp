/*
 * An error is shown and drops the run's results; otherwise `keep` decides.
 */
#include "runend.h"

#include "dialogs.h"

namespace shell {

bool KeepRunResults(QString error, bool keep, QWidget* parent)
{
    if (!error.isEmpty()) {
        ShowError(error, parent);
        return false;
    }
    return keep;
}

} // namespace shell
