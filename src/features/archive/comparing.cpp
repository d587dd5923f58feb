/*
 * Compares today's results of both instruments with the earlier tests in the archive, and gathers
 * the trend series those comparisons flag. Todays makes one history::TToday for each instrument
 * that has results. Both public functions loop over that list. CompareWithArchive merges the
 * per-instrument comparisons into one result with a single reason for absence.
 * FlaggedTrendsWithArchive needs the comparisons already made and concatenates each instrument's
 * series.
 */
#include "comparing.h"

#include "storing.h"

#include "archive/archive.h"
#include "history/history.h"

namespace features::archive {

using ::archive::TInstrumentKind;

namespace {

// Each instrument's results in `data` as the test today, with the file's bytes.
std::vector<history::TToday> Todays(const instruments::TInstrumentData& data, const testobject::TNameplate& nameplate,
                                    const std::optional<testobject::TResistanceGrid>& resistances,
                                    const QDateTime& time)
{
    std::vector<history::TToday> todays;
    for (const TInstrumentKind kind : {TInstrumentKind::TestSet, TInstrumentKind::Meter}) {
        const bool testSet = kind == TInstrumentKind::TestSet;
        // Empty bytes mean the instrument has no results, and it is left out.
        QByteArray bytes = testSet ? TestSetBytes(data.TestSet) : MeterBytes(data.Meter);
        if (!bytes.isEmpty())
            todays.push_back({kind, std::move(bytes), nameplate, {}, time, {}, testSet ? resistances : std::nullopt});
    }
    return todays;
}

} // namespace

comparison::TComparisons CompareWithArchive(const ::archive::TArchive* archive, const instruments::TInstrumentData& data,
                                            const testobject::TNameplate& nameplate,
                                            const std::optional<testobject::TResistanceGrid>& resistances,
                                            const QDateTime& time)
{
    comparison::TComparisons all;
    for (const history::TToday& today : Todays(data, nameplate, resistances, time)) {
        // With no archive, each instrument with results gives the no-earlier-tests reason.
        if (!archive) {
            all.Absent = comparison::NoEarlierTests;
            continue;
        }
        comparison::TComparisons one = history::CompareWithEarlier(*archive, today);
        for (comparison::TEarlierComparison& earlier : one.Earlier)
            all.Earlier.push_back(std::move(earlier));
        // The first reason given is kept, since later ones do not replace it.
        if (all.Absent.isEmpty())
            all.Absent = one.Absent;
    }
    // Any earlier comparison clears the reason. With none and no reason, as when neither
    // instrument has results, NoResultsToCompare is given.
    if (!all.Earlier.empty())
        all.Absent.clear();
    else if (all.Absent.isEmpty())
        all.Absent = NoResultsToCompare;
    return all;
}

std::vector<trendplot::TSeries> FlaggedTrendsWithArchive(const ::archive::TArchive& archive,
                                                         const instruments::TInstrumentData& data,
                                                         const testobject::TNameplate& nameplate,
                                                         const std::optional<testobject::TResistanceGrid>& resistances,
                                                         const QDateTime& time,
                                                         const comparison::TComparisons& comparisons)
{
    std::vector<trendplot::TSeries> trends;
    // Series are added in instrument order: the test set's first, then the meter's.
    for (const history::TToday& today : Todays(data, nameplate, resistances, time))
        for (trendplot::TSeries& series : history::FlaggedTrends(archive, today, comparisons))
            trends.push_back(std::move(series));
    return trends;
}

} // namespace features::archive
