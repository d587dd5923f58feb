#pragma once

#include "mainform.h"

#include "features/menufeatures.h"

namespace m712r {

// What M712R's side menu's features need of it: its current results and the instrument of its last run.
features::TProgramParts FeatureParts(const meter::TResistanceData& data, const TLinkValues& link);

} // namespace m712r
