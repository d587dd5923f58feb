// What the office tool reads: the nameplate and the two instruments' data files, each refused with
// a reason the user can act on.
#pragma once

#include "testset/results.h"
#include "meter/resistance.h"
#include "testobject/nameplate.h"

#include <QString>

#include <optional>

namespace protocoltool {

// The tool's exit codes; scripts tell the failures apart by them.
enum class TExit {
    Done = 0,
    Usage = 1,        // options wrong or missing
    Missing = 2,      // an input file is not there or cannot be read
    Damaged = 3,      // an input file is not what it should be
    WrongKind = 4,    // one instrument's data file given for the other's
    Unwritable = 5,   // the protocol could not be written
};

struct TFailure
{
    TExit Exit;
    QString Message;
};

template <class T>
struct TRead
{
    std::optional<T> Value;
    TFailure Failure{TExit::Done, {}};
};

// The nameplate's own file (JSON) or the simulator's "key = value" file, told apart by content.
TRead<testobject::TNameplate> ReadNameplate(const QString& fileName);
// The test set's data file (.d5) into the records, as M712 loads it.
TRead<testset::TResults> ReadTestSetFile(const QString& fileName);
// The resistance meter's data file (.r5) into its table, as M712R loads it.
TRead<meter::TResistanceTable> ReadMeterFile(const QString& fileName);

} // namespace protocoltool
