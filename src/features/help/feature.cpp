/*
 * Builds the help view on the first Show and reuses it, bringing it to the front each time;
 * closing the window only hides it.
 */
#include "feature.h"

namespace features::help {

void THelpFeature::Show()
{
    if (!FView)
        FView = new THelpView(FFacts, FWindow);
    FView->show();
    FView->raise();
    FView->activateWindow();
}

std::vector<window::TFeatureEntry> THelpFeature::Entries()
{
    return {{"AHelp", Caption, [this] { Show(); }}};
}

void THelpFeature::WindowClosing()
{
    if (FView)
        FView->hide();
}

} // namespace features::help
