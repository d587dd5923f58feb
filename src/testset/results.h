#pragma once

#include "records.h"
#include "tables.h"

#include <array>

namespace testset {

inline constexpr int TapCount = 10;

// The results of the four test modes, their saved copies, the external transformers' ratios
// and the result texts: one set for the program run, created at start-up.
struct TResults
{
    TLowVoltageResult LowVoltageData{};
    TLowVoltageResult LowVoltageSaved{};
    TThreePhaseResult NoLoadData{};
    TThreePhaseResult NoLoadSaved{};
    TThreePhaseResult ShortCircuitData{};
    TThreePhaseResult ShortCircuitSaved{};
    std::array<TRatioResult, TapCount> RatioData{};
    std::array<TRatioResult, TapCount> RatioSaved{};

    // Set from the window at the start of a nominal-voltage run; not kept in the data file.
    float VoltageRatio = 1.0f;
    float CurrentRatio = 1.0f;

    TTextTable LowVoltageTable = MakeTextTable(LowVoltageRows);
    TTextTable NoLoadTable = MakeTextTable(ThreePhaseRows);
    TTextTable ShortCircuitTable = MakeTextTable(ThreePhaseRows);
    std::array<TTextTable, TapCount> RatioTable = MakeRatioTables();

    // Before a run: the current records, of the ratio mode only tap `tap`, into the saved copies;
    // after a cancelled or failed run, back. A tap outside 0 to 9 takes no ratio record along.
    void SaveRecords(int tap);
    void RestoreRecords(int tap);

    // "Очистить все данные": every current record, all taps; the saved copies stay.
    void ClearAll();

    // The text table of one tap from its record; a tap outside 0 to 9 changes nothing.
    void FillRatioTable(int tap);
    // Every table, all taps: what the export writes.
    void FillAllTables();

private:
    static std::array<TTextTable, TapCount> MakeRatioTables();
};

bool IsTap(int tap);

} // namespace testset
