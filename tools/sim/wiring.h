#pragma once

// How a vector group's windings sit on the core's three limbs, as phasors: what the test set's ratio
// pairs see when one limb's turns are not what they should be.
#include "nameplate.h"

#include <array>
#include <complex>

namespace sim {

using TPhasorTriple = std::array<std::complex<double>, 3>;

// The low-voltage line voltages of the pairs AB, BC, CA under a balanced high-voltage supply when each
// limb's low-voltage winding gives limbScale times its healthy voltage, relative to a healthy
// transformer of the group: 1 for a pair the limbs leave alone.
TPhasorTriple PairFactors(const TVectorGroup& group, const std::array<double, 3>& limbScale);

} // namespace sim
