#pragma once

#include "resistance.h"

#include "testobject/judgement.h"

// The resistance table as the judgements take it: ohms, every cell without a value empty.
namespace meter {

testobject::TResistanceGrid ResistanceGrid(const TResistanceTable& table);

} // namespace meter
