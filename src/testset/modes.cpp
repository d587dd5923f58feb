/*
 * Holds the rules of the four test modes as one table indexed by TMode, so callers reach them only
 * through ModeRules. Each entry gives the configuration code, three flags, the regulation policy
 * and four function pointers: clear the entry about to be measured, fold a reading into it,
 * rebuild the shown table, and clear the whole mode. A run is expected to clear the entry before
 * folding readings into it, and the grid then shows what Fill returns.
 */
#include "modes.h"

#include "fillers.h"

#include <array>

namespace testset {

namespace {

void ClearWinding(TResults& results, const TEntryChoice& choice)
{
    // A winding outside the record's slots is ignored; a zero status marks the winding as holding
    // no data.
    if (choice.Winding >= 0 && choice.Winding < int(results.LowVoltageData.Status.size()))
        results.LowVoltageData.Status[std::size_t(choice.Winding)] = 0;
}

void ClearTap(TResults& results, const TEntryChoice& choice)
{
    // A tap that IsTap rejects is ignored here, in FoldTap and in FillTap alike.
    if (IsTap(choice.Tap))
        results.RatioData[std::size_t(choice.Tap)].Status = 0;
}

void FoldTap(TResults& results, const TMeasurementBlock& block, const TEntryChoice& choice)
{
    if (IsTap(choice.Tap))
        CopyRatioBlock(results.RatioData[std::size_t(choice.Tap)], block);
}

// The returned pointer points into `results` and stays valid only as long as that object lives.
const TTextTable* FillTap(TResults& results, int tap)
{
    if (!IsTap(tap))
        return nullptr;
    results.FillRatioTable(tap);
    return &results.RatioTable[std::size_t(tap)];
}

void ClearAllTaps(TResults& results)
{
    for (TRatioResult& record : results.RatioData)
        ClearRatioResult(record);
}

// The entry order must match TMode's order, because ModeRules indexes this array by the enum
// value. The fields are config code, ReadsRatios, HighLowInputs, ShowsPhaseOrder, Regulation, then
// the four functions. No-load and short-circuit share code 2 and differ only in the record and
// table they use.
const std::array<TModeRules, ModeCount> Rules{{
    {1, false, false, false, TRegulation::InternalSource, ClearWinding,
     [](TResults& r, const TMeasurementBlock& block, const TEntryChoice& choice) {
         ComputeLowVoltage(r.LowVoltageData, block, choice.Winding, choice.Scheme);
     },
     [](TResults& r, int) -> const TTextTable* {
         FillLowVoltageTable(r.LowVoltageData, r.LowVoltageTable);
         return &r.LowVoltageTable;
     },
     [](TResults& r) { ClearLowVoltageResult(r.LowVoltageData); }},
    {2, true, false, true, TRegulation::Never, [](TResults& r, const TEntryChoice&) { r.NoLoadData.Status = 0; },
     [](TResults& r, const TMeasurementBlock& block, const TEntryChoice&) {
         ApplyRatios(r.NoLoadData, block, r.VoltageRatio, r.CurrentRatio);
     },
     [](TResults& r, int) -> const TTextTable* {
         FillThreePhaseTable(r.NoLoadData, r.NoLoadTable);
         return &r.NoLoadTable;
     },
     [](TResults& r) { ClearThreePhaseResult(r.NoLoadData); }},
    {2, true, false, true, TRegulation::Never,
     [](TResults& r, const TEntryChoice&) { r.ShortCircuitData.Status = 0; },
     [](TResults& r, const TMeasurementBlock& block, const TEntryChoice&) {
         ApplyRatios(r.ShortCircuitData, block, r.VoltageRatio, r.CurrentRatio);
     },
     [](TResults& r, int) -> const TTextTable* {
         FillThreePhaseTable(r.ShortCircuitData, r.ShortCircuitTable);
         return &r.ShortCircuitTable;
     },
     [](TResults& r) { ClearThreePhaseResult(r.ShortCircuitData); }},
    {3, false, true, true, TRegulation::Always, ClearTap, FoldTap, FillTap, ClearAllTaps},
}};

} // namespace

std::optional<TMode> ModeAt(int index)
{
    if (index < 0 || index >= ModeCount)
        return std::nullopt;
    return TMode(index);
}

const TModeRules& ModeRules(TMode mode)
{
    // There is no range check here, so `mode` must be one of the enum's four values, such as
    // ModeAt returns.
    return Rules[std::size_t(mode)];
}

bool Regulates(TMode mode, int source)
{
    switch (ModeRules(mode).Regulation) {
    case TRegulation::Never:
        return false;
    case TRegulation::InternalSource:
        // The low-voltage mode regulates only when the source list index is 0.
        return source == InternalSource;
    case TRegulation::Always:
        return true;
    }
    // Reached only for a Regulation value outside the enum.
    return false;
}

} // namespace testset
