#include "feature.h"

#include "texts.h"
#include "window/menuentry.h"

namespace features::nameplate {

TNameplateFeature::TNameplateFeature(QWidget* window, TJudge judge, bool readsResistances) : FKeeper(window)
{
    FKeeper.SetJudge(std::move(judge), readsResistances);
}

std::vector<window::TFeatureEntry> TNameplateFeature::Entries()
{
    return {{"ANameplate", text::Nameplate, [this] { FKeeper.EditNameplate(); }},
            {"AJudgement", text::Judgement, [this] { FKeeper.ShowJudgement(); }}};
}

// The window's caption and title row are the program's own; the plate in use shows under its entry.
void TNameplateFeature::Added(const std::vector<window::TMenuEntry*>& entries)
{
    window::TMenuEntry* entry = entries.front();
    FKeeper.WhenChanged([this, entry] { entry->SetNote(FKeeper.Caption()); });
}

} // namespace features::nameplate
