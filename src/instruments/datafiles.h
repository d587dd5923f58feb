// The nameplate and the two instruments' data files as the protocol takes them, in either program
// and in the office tool: each refused with a reason the user can act on.
#pragma once

#include "meter/resistance.h"
#include "testset/results.h"
#include "testobject/nameplate.h"

#include <QString>

#include <optional>

namespace instruments {

// Why a file was refused; the office tool's exit code tells them apart.
enum class TFault {
    None,
    Missing,   // not there or cannot be read
    Damaged,   // not what it should be
    WrongKind, // one instrument's data file given for the other's
};

struct TFailure
{
    TFault Fault = TFault::None;
    QString Message; // "Ошибка при чтении файла «name»: reason"
    QString Reason;
};

template <class T>
struct TRead
{
    std::optional<T> Value;
    TFailure Failure;
};

// The nameplate's own file (JSON) or the simulator's "key = value" file, told apart by content.
TRead<testobject::TNameplate> ReadNameplate(const QString& fileName);
// The test set's data file (.d5) into the records, as M712 loads it.
TRead<testset::TResults> ReadTestSetFile(const QString& fileName);
// The resistance meter's data file (.r5) into its table, as M712R loads it.
TRead<meter::TResistanceTable> ReadMeterFile(const QString& fileName);

} // namespace instruments
