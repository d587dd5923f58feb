// The trend of one transformer from the archive: its stored tests of one instrument, read back with
// the plate each was judged by.
#pragma once

#include "trend/series.h"

#include "archive/records.h"

#include <vector>

namespace archive {
class TArchive;
}

namespace trend {

// Replaced and deleted tests are left out, and so is a test whose bytes or plate cannot be read.
// The test set's load loss is corrected with the transformer's meter test of that day or the
// latest before it, as an engineer pairs them.
std::vector<TSeries> TransformerTrend(const ::archive::TArchive& archive, const QString& transformerUuid,
                                      ::archive::TInstrumentKind kind);

// Whether the transformer has a test of the kind to plot.
bool HasTests(const std::vector<::archive::THistoryEntry>& history, ::archive::TInstrumentKind kind);

} // namespace trend
