#pragma once

// What a test can check the programs' results against: the values a transformer gives, one per line as
// "<what> <arguments...> <value>", so that a shell script reads them with awk.
#include "transformer.h"

#include <QString>

namespace sim {

QString TruthText(const TTransformer& transformer);

} // namespace sim
