/*
 * Zero-fills each result record with memset, reserved bytes included; the zero status word then
 * reads as holding no data.
 */
#include "records.h"

namespace testset {

void ClearLowVoltageResult(TLowVoltageResult& record) { std::memset(&record, 0, sizeof record); }
void ClearThreePhaseResult(TThreePhaseResult& record) { std::memset(&record, 0, sizeof record); }
void ClearRatioResult(TRatioResult& record) { std::memset(&record, 0, sizeof record); }

} // namespace testset
