#pragma once

#include "mainform.h"

#include "features/menufeatures.h"

namespace m712 {

// What M712's side menu's features need of it: its current results and the instrument of its last run.
features::TProgramParts FeatureParts(const testset::TResults& results, const TLinkValues& link);

} // namespace m712
