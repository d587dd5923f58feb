#pragma once

#include "measurement.h"
#include "results.h"

#include <cstdint>
#include <optional>

// The four tests of M712 as data: what each sends, where a reading goes, how its table is made
// and cleared, and when it regulates the source.
namespace testset {

// The position in the mode list.
enum class TMode { LowVoltage, NoLoad, ShortCircuit, Ratio };
inline constexpr int ModeCount = 4;

// The list index as a mode; an index outside the list is none.
std::optional<TMode> ModeAt(int index);

// Where the entry of a run goes within its mode's record.
struct TEntryChoice
{
    int Winding = 0; // the low-voltage test's winding
    int Scheme = 0;  // the connection scheme sent with the run
    int Tap = 0;     // the ratio test's tap
};

// Whether the test set regulates its source in a mode.
enum class TRegulation { Never, InternalSource, Always };
inline constexpr int InternalSource = 0;

struct TModeRules
{
    std::uint8_t ConfigCode;   // the configuration's first byte
    bool ReadsRatios;          // the transformer ratio boxes apply
    bool HighLowInputs;        // the inputs are the high and low sides, not current and voltage
    bool ShowsPhaseOrder;
    TRegulation Regulation;
    // Empties the entry a run is about to measure.
    void (*ClearEntry)(TResults& results, const TEntryChoice& choice);
    // Puts a reading into the entry.
    void (*Fold)(TResults& results, const TMeasurementBlock& block, const TEntryChoice& choice);
    // Rebuilds the table the grid shows; none for a tap outside the list.
    const TTextTable* (*Fill)(TResults& results, int tap);
    // Clears the whole mode ("Очистить данные режима").
    void (*Clear)(TResults& results);
};

const TModeRules& ModeRules(TMode mode);

// True when `mode` regulates the source with the given source list index.
bool Regulates(TMode mode, int source);

} // namespace testset
