#pragma once

#include "results.h"

#include "testobject/judgement.h"

// The test set's records in physical units, as the judgements take them: only what the result
// tables would show, every other value empty.
namespace testset {

testobject::TTestSetValues TestSetValues(const TResults& results);

} // namespace testset
