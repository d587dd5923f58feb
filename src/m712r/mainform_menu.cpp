// The side menu's clearing command.
#include "mainform.h"

#include "texts.h"

#include "shell/dialogs.h"

namespace m712r {

using namespace meter;

void TMainForm::AClearDataExecute()
{
    HideMenu();
    if (!shell::Confirm(text::AskClearData, this))
        return;
    ClearResistanceTable();
    emit ResultsChanged();
}

} // namespace m712r
