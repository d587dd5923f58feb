// The side menu's clearing command.
#include "mainform.h"

#include "shell/dialogs.h"
#include "texts.h"

namespace m712r {

void TMainForm::AClearDataExecute()
{
    HideMenu();
    if (shell::Confirm(text::AskClearData, this))
        ClearResistanceTable();
}

} // namespace m712r
