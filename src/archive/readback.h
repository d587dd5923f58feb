// A stored test read back into the values the judgements, the comparison and the trend work on.
#pragma once

#include "records.h"

#include "testobject/judgement.h"
#include "testobject/nameplate.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>
#include <vector>

namespace archive {

class TArchive;

// The data file's bytes as values; empty when they are not a whole file of the kind.
std::optional<testobject::TResistanceGrid> ResistanceGrid(const QByteArray& data);
std::optional<testobject::TTestSetValues> TestSetValues(const QByteArray& data);

// A test neither replaced by a correction nor deleted.
bool Usable(const THistoryEntry& entry);

// A stored test with the plate it was judged by, the plate carrying the winding temperature
// measured at the test when one was stored with it.
struct TReadBack
{
    TTest Test;
    testobject::TNameplate Nameplate;
};

// Empty when there is no such test or its plate cannot be read.
std::optional<TReadBack> ReadBack(const TArchive& archive, const QString& uuid);

// The resistances a test set's load loss measured at `when` is corrected with: the meter test of
// that day in the transformer's `history`, else the latest before it. An engineer measures them on
// the day of the load test; an older grid is still nearer the truth than none.
std::optional<testobject::TResistanceGrid> DayResistances(const TArchive& archive,
                                                          const std::vector<THistoryEntry>& history,
                                                          const QDateTime& when);

} // namespace archive
