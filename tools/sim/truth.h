#pragma once

// What a test can check the programs' results against: the values a transformer gives, one per line as
// "<what> <arguments...> <value>", so that a shell script reads them with awk, and the verdicts the
// programs should reach, "judge <item> <arguments...> <verdict>" (see judge.h), and what a comparison
// with the same transformer tested before its faults must flag, "compare <item> ..." (see compare.h).
#include "transformer.h"

#include <QString>

namespace sim {

// reversedPhases: the ratio test is made with the supply's phases A-C-B.
QString TruthText(const TTransformer& transformer, bool reversedPhases = false);

} // namespace sim
