/*
 * Keeps TResults' records in step around a run. Current records are copied to their saved twins
 * and back with CopyRecord, so every byte survives. They are also cleared in place and turned into
 * the text tables that the grids and the export read. Ratio records and tables are indexed by tap.
 * IsTap guards each tap index, so a tap out of range skips only the ratio part and the other three
 * modes are still handled.
 */
#include "results.h"

namespace testset {

// Taps run from 0 to TapCount - 1; for example -1 and 10 both fail.
bool IsTap(int tap) { return tap >= 0 && tap < TapCount; }

std::array<TTextTable, TapCount> TResults::MakeRatioTables()
{
    std::array<TTextTable, TapCount> tables;
    // Every tap starts with its own table of RatioRows empty texts per column.
    tables.fill(MakeTextTable(RatioRows));
    return tables;
}

void TResults::SaveRecords(int tap)
{
    CopyRecord(LowVoltageSaved, LowVoltageData);
    CopyRecord(NoLoadSaved, NoLoadData);
    CopyRecord(ShortCircuitSaved, ShortCircuitData);
    if (IsTap(tap))
        CopyRecord(RatioSaved[std::size_t(tap)], RatioData[std::size_t(tap)]);
}

void TResults::RestoreRecords(int tap)
{
    CopyRecord(LowVoltageData, LowVoltageSaved);
    CopyRecord(NoLoadData, NoLoadSaved);
    CopyRecord(ShortCircuitData, ShortCircuitSaved);
    if (IsTap(tap))
        CopyRecord(RatioData[std::size_t(tap)], RatioSaved[std::size_t(tap)]);
}

void TResults::ClearAll()
{
    ClearLowVoltageResult(LowVoltageData);
    ClearThreePhaseResult(NoLoadData);
    ClearThreePhaseResult(ShortCircuitData);
    for (TRatioResult& record : RatioData)
        ClearRatioResult(record);
}

void TResults::FillRatioTable(int tap)
{
    if (IsTap(tap))
        testset::FillRatioTable(RatioData[std::size_t(tap)], RatioTable[std::size_t(tap)]);
}

void TResults::FillAllTables()
{
    FillLowVoltageTable(LowVoltageData, LowVoltageTable);
    FillThreePhaseTable(NoLoadData, NoLoadTable);
    FillThreePhaseTable(ShortCircuitData, ShortCircuitTable);
    for (int tap = 0; tap < TapCount; ++tap)
        FillRatioTable(tap);
}

} // namespace testset
