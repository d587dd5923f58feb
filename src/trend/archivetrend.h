// The trend of one transformer from the archive: its stored tests of one instrument, read back with
// the plate each was judged by.
#pragma once

#include "trendplot/series.h"

#include "archive/records.h"
#include "testobject/judgement.h"
#include "testobject/nameplate.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>
#include <vector>

namespace archive {
class TArchive;
}

namespace trend {

// A test plotted with the stored ones though the archive does not hold it (yet): today's, as the
// window holds it when its protocol is made.
struct TUnstored
{
    QByteArray Data;                  // the .d5 or .r5 file's bytes
    testobject::TNameplate Nameplate; // with the winding temperature of the test
    QDateTime Time;
    // What the test set's load loss is corrected with; empty: the transformer's stored meter test.
    std::optional<testobject::TResistanceGrid> Resistances;
    QString StoredAs; // the same test's UUID when the archive holds it after all: left out there
};

// Replaced and deleted tests are left out, and so is a test whose bytes or plate cannot be read.
// The test set's load loss is corrected with the transformer's meter test of that day or the
// latest before it, as an engineer pairs them.
std::vector<trendplot::TSeries> TransformerTrend(const ::archive::TArchive& archive, const QString& transformerUuid,
                                                 ::archive::TInstrumentKind kind,
                                                 const std::optional<TUnstored>& today = std::nullopt);

// Whether the transformer has a test of the kind to plot.
bool HasTests(const std::vector<::archive::THistoryEntry>& history, ::archive::TInstrumentKind kind);

} // namespace trend
