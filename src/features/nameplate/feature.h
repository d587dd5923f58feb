#pragma once

#include "nameplatekeeper.h"
#include "window/feature.h"

namespace features::nameplate {

// The side menu's nameplate and judgement: the plate in use, shown under its entry, and the view
// of the window's results judged against it, which follows them while it shows.
class TNameplateFeature final : public window::IFeature
{
public:
    // `judge` judges the program's current results; `readsResistances`: it wants the meter's grid
    // from the file the plate names.
    TNameplateFeature(QWidget* window, TJudge judge, bool readsResistances);

    TNameplateKeeper& Keeper() { return FKeeper; }

    std::vector<window::TFeatureEntry> Entries() override;
    void Added(const std::vector<window::TMenuEntry*>& entries) override;
    void ResultsShown() override { FKeeper.Refresh(); }
    void WindowClosing() override { FKeeper.HideJudgement(); }

private:
    TNameplateKeeper FKeeper;
};

} // namespace features::nameplate
