/*
 * Builds the trend series of one transformer from its archive history. ReadTests gathers the
 * stored tests of one instrument kind, each read back with its plate. TransformerTrend turns each
 * of them into a sample, adds today's unstored test when one is given, and passes the samples to
 * MeterTrend or TestSetTrend, which sort and judge them. Today's test is left out of the stored
 * ones by its StoredAs UUID, so it is not plotted twice.
 */
#include "trend/archivetrend.h"

#include "trend/values.h"

#include "archive/archive.h"
#include "archive/readback.h"

#include <algorithm>

namespace trend {

using trendplot::TBand;
using trendplot::TPoint;
using trendplot::TSeries;

namespace {

using ::archive::TInstrumentKind;

std::vector<::archive::TReadBack> ReadTests(const ::archive::TArchive& archive,
                                            const std::vector<::archive::THistoryEntry>& history,
                                            TInstrumentKind kind, const QString& leftOut)
{
    std::vector<::archive::TReadBack> tests;
    // Skips entries of another kind, ones archive::Usable rejects, today's stored copy and tests
    // that fail to read back; the rest keep the history's order.
    for (const ::archive::THistoryEntry& entry : history)
        if (entry.Kind == kind && ::archive::Usable(entry) && entry.Uuid != leftOut)
            if (auto test = ::archive::ReadBack(archive, entry.Uuid))
                tests.push_back(std::move(*test));
    return tests;
}

} // namespace

std::vector<TSeries> TransformerTrend(const ::archive::TArchive& archive, const QString& transformerUuid,
                                      TInstrumentKind kind, const std::optional<TUnstored>& today)
{
    const std::vector<::archive::THistoryEntry> history = archive.History(transformerUuid);
    // With no test of today there is nothing to leave out by UUID.
    const QString leftOut = today ? today->StoredAs : QString();
    if (kind == TInstrumentKind::Meter) {
        std::vector<TMeterSample> samples;
        for (const ::archive::TReadBack& t : ReadTests(archive, history, kind, leftOut))
            if (auto grid = ::archive::ResistanceGrid(t.Test.Data))
                samples.push_back({t.Test.Entry.Time, t.Test.Entry.Factory, t.Nameplate, std::move(*grid)});
        if (today)
            if (auto grid = ::archive::ResistanceGrid(today->Data))
                samples.push_back({today->Time, false, today->Nameplate, std::move(*grid)});
        return MeterTrend(std::move(samples));
    }
    std::vector<TTestSetSample> samples;
    for (const ::archive::TReadBack& t : ReadTests(archive, history, kind, leftOut))
        if (auto values = ::archive::TestSetValues(t.Test.Data))
            samples.push_back({t.Test.Entry.Time, t.Test.Entry.Factory, t.Nameplate, std::move(*values),
                               ::archive::DayResistances(archive, history, t.Test.Entry.Time)});
    if (today)
        if (auto values = ::archive::TestSetValues(today->Data))
            samples.push_back({today->Time, false, today->Nameplate, std::move(*values),
                               today->Resistances ? today->Resistances
                                                  : ::archive::DayResistances(archive, history, today->Time)});
    return TestSetTrend(std::move(samples));
}

bool HasTests(const std::vector<::archive::THistoryEntry>& history, TInstrumentKind kind)
{
    return std::any_of(history.begin(), history.end(), [kind](const ::archive::THistoryEntry& e) {
        // Reads nothing back, so a test whose bytes or plate fail to read still counts here,
        // though TransformerTrend would leave it out.
        return e.Kind == kind && !e.Deleted && e.ReplacedBy.isEmpty();
    });
}

} // namespace trend
