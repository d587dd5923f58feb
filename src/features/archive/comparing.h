#pragma once

#include "comparison/earlier.h"
#include "instruments/protocolparts.h"
#include "testobject/judgement.h"
#include "testobject/nameplate.h"
#include "trendplot/series.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace archive {
class TArchive;
}

namespace features::archive {

inline const QString NoResultsToCompare = QStringLiteral("Нет результатов измерений: сравнивать нечего.");

// Each instrument's results in `data` against the transformer's earlier tests of that instrument, made
// at `time`; the test set's load loss corrected with `resistances`, as its judgement is. No archive:
// nothing earlier to compare with.
comparison::TComparisons CompareWithArchive(const ::archive::TArchive* archive, const instruments::TInstrumentData& data,
                                            const testobject::TNameplate& nameplate,
                                            const std::optional<testobject::TResistanceGrid>& resistances,
                                            const QDateTime& time);

// The trends of the items `comparisons` flag, each instrument's results in `data` plotted with the
// transformer's stored tests.
std::vector<trendplot::TSeries> FlaggedTrendsWithArchive(const ::archive::TArchive& archive,
                                                         const instruments::TInstrumentData& data,
                                                         const testobject::TNameplate& nameplate,
                                                         const std::optional<testobject::TResistanceGrid>& resistances,
                                                         const QDateTime& time,
                                                         const comparison::TComparisons& comparisons);

} // namespace features::archive
