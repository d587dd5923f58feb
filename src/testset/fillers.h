#pragma once

#include "measurement.h"
#include "records.h"

// Folding a measurement block into the result record of the running mode.
namespace testset {

// The resistance of the measuring circuit across the voltage, by connection scheme: 0 and 1
// are star connections, 2 and 3 delta.
double ShuntResistance(int scheme);

// Mode code 1: corrects the reading for the measuring circuit's load and stores it as the entry
// of `winding` (0 to 2); the other windings keep theirs. Any other winding stores nothing.
void ComputeLowVoltage(TLowVoltageResult& record, const TMeasurementBlock& block, int winding, int scheme);

// Mode code 2: the block with the external voltage and current transformers' ratios applied.
void ApplyRatios(TThreePhaseResult& record, const TMeasurementBlock& block, float voltageRatio,
                 float currentRatio);

// Mode code 3: the block as it is; the reserved bytes keep their value.
void CopyRatioBlock(TRatioResult& record, const TMeasurementBlock& block);

} // namespace testset
