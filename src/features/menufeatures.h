#pragma once

#include "features/archive/feature.h"
#include "features/help/feature.h"
#include "features/nameplate/feature.h"
#include "features/protocol/feature.h"
#include "window/mainwindow.h"

namespace features {

// What a program gives its side menu's features: how its current results are judged and put into a
// protocol, and what its help page says.
struct TProgramParts
{
    nameplate::TJudge Judge;
    bool ReadsResistances = false; // the judge wants the meter's grid from the file the plate names
    protocol::TProtocolBuilder Protocol;
    window::TDataFileKind OtherFile = window::TDataFileKind::TestSet; // the other program's data file
    help::THelpFacts Help;
    ::archive::TInstrumentKind Own =
        ::archive::TInstrumentKind::TestSet; // the tests it opens from the archive
};

// The side menu's features a program adds to its window, in the menu's order: the nameplate with
// the judgement of the results, their protocol, the test archive (which also keeps every protocol's
// tests), and the help page. Made after the window and gone before it.
struct TMenuFeatures
{
    TMenuFeatures(window::TMainWindow& window, TProgramParts parts);

    nameplate::TNameplateFeature Nameplate;
    protocol::TProtocolFeature Protocol;
    archive::TArchiveFeature Archive;
    help::THelpFeature Help;
};

} // namespace features
