#pragma once

// The verdicts the programs should reach on a transformer, worked out from its true values with the
// tolerances of IEC 60076-1 that the programs judge by: what an end-to-end test holds their judgement
// view against.
#include "transformer.h"

#include <QStringList>

namespace sim {

// One line per judged item, "judge <item> <arguments...> pass|fail|marginal", in the order ratio, group,
// no-load-loss, no-load-current, load-loss, impedance, imbalance, trend. "marginal": the true value
// lies so near the limit that the instruments' noise may carry it either way. reversedPhases: the
// ratio test is made with the supply's phases A-C-B, which mirrors the angles it shows.
QStringList ExpectedJudgements(const TTransformer& transformer, bool reversedPhases = false);

} // namespace sim
