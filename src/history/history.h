// A test against the earlier tests of its transformer in the archive: the partners picked (the
// factory test, the previous test of the same instrument), their stored bytes and plates read back
// into values, and the comparison run on them.
#pragma once

#include "archive/records.h"
#include "comparison/earlier.h"
#include "testobject/judgement.h"
#include "testobject/nameplate.h"
#include "trendplot/series.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace archive {
class TArchive;
}

namespace history {

// The test being looked at, as the window or the archive holds it.
struct TToday
{
    archive::TInstrumentKind Kind = archive::TInstrumentKind::TestSet;
    QByteArray Data;                 // the .d5 or .r5 file's bytes
    testobject::TNameplate Nameplate; // the plate it is judged by; its serial number and type name the transformer
    QString Maker;                   // with them, who the transformer is
    QDateTime Time;                  // when it was made; a stored test's own time wins
    QString Uuid;                    // when it is a stored test, so it is never its own partner
    // The test set's load loss is corrected with these, as its judgement does; without them, with
    // the transformer's stored meter test of that day or the latest before it.
    std::optional<testobject::TResistanceGrid> Resistances;
};

// At most two comparisons: with the factory test, with the previous test. Without an earlier test,
// a serial number or a readable archive, none and one line on why.
comparison::TComparisons CompareWithEarlier(const archive::TArchive& archive, const TToday& today);

// The trends of the items `comparisons` flag for today's instrument, today's test plotted with the
// stored ones whether the archive holds it yet or not; none when nothing flags. The low-voltage
// no-load loss has no trend: its tests are at voltages too far apart to plot as one line.
std::vector<trendplot::TSeries> FlaggedTrends(const archive::TArchive& archive, const TToday& today,
                                              const comparison::TComparisons& comparisons);

} // namespace history
