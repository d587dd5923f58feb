#pragma once

// Which items a comparison with an earlier test must flag: the transformer with its faults tested
// today against the same transformer without them years ago, both at the reference temperature (a
// winding temperature of its own at either test is corrected away and flags nothing).
#include "transformer.h"

#include <QStringList>

namespace sim {

// One line per compared item, "compare <item> <arguments...> flag|same|marginal", in the order ratio,
// resistance, low-voltage-loss, no-load-loss, no-load-current, load-loss, impedance. "flag": the change
// exceeds the default comparison limit and the two readings' last digits shown; "marginal": so near
// that edge that the instruments' noise decides.
QStringList ExpectedComparisons(const TTransformer& transformer);

} // namespace sim
