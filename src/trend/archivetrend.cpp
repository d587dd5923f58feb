#include "trend/archivetrend.h"

#include "trend/values.h"

#include "archive/archive.h"
#include "meter/fileimage.h"
#include "meter/judging.h"
#include "testobject/nameplatefile.h"
#include "testset/fileimage.h"
#include "testset/judging.h"

#include <span>

namespace trend {

namespace {

using ::archive::TInstrumentKind;

std::span<const std::uint8_t> Span(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// A stored test read back: its plate with the winding temperature it was stored with.
struct TReadBack
{
    ::archive::TTest Test;
    testobject::TNameplate Nameplate;
};

std::vector<TReadBack> ReadTests(const ::archive::TArchive& archive, const QString& transformerUuid,
                                 TInstrumentKind kind)
{
    std::vector<TReadBack> tests;
    for (const ::archive::THistoryEntry& entry : archive.History(transformerUuid)) {
        if (entry.Kind != kind || entry.Deleted || !entry.ReplacedBy.isEmpty())
            continue;
        auto test = archive.Test(entry.Uuid);
        if (!test)
            continue;
        QString error;
        auto plate = testobject::LoadNameplate(test->NameplateJson, error);
        if (!plate)
            continue;
        if (test->WindingTemperature)
            plate->WindingTemperature = test->WindingTemperature;
        tests.push_back({std::move(*test), std::move(*plate)});
    }
    return tests;
}

std::vector<TMeterSample> MeterSamples(const std::vector<TReadBack>& tests)
{
    std::vector<TMeterSample> samples;
    for (const TReadBack& t : tests) {
        meter::TResistanceTable table = meter::TResistanceData::EmptyTable();
        if (meter::TakeFileImage(table, Span(t.Test.Data)))
            samples.push_back(
                {t.Test.Entry.Time, t.Test.Entry.Factory, t.Nameplate, meter::ResistanceGrid(table)});
    }
    return samples;
}

// The meter's grid of the test set's day, else of the latest day before it.
std::optional<testobject::TResistanceGrid> Resistances(const std::vector<TMeterSample>& meterTests,
                                                       const QDateTime& time)
{
    const TMeterSample* chosen = nullptr;
    for (const TMeterSample& m : meterTests)
        if (m.Time.date() <= time.date() && (!chosen || chosen->Time <= m.Time))
            chosen = &m;
    return chosen ? std::optional(chosen->Grid) : std::nullopt;
}

} // namespace

std::vector<TSeries> TransformerTrend(const ::archive::TArchive& archive, const QString& transformerUuid,
                                      TInstrumentKind kind)
{
    const auto meterTests = MeterSamples(ReadTests(archive, transformerUuid, TInstrumentKind::Meter));
    if (kind == TInstrumentKind::Meter)
        return MeterTrend(meterTests);
    std::vector<TTestSetSample> samples;
    for (const TReadBack& t : ReadTests(archive, transformerUuid, TInstrumentKind::TestSet)) {
        testset::TResults results;
        if (testset::TakeFileImage(results, Span(t.Test.Data)))
            samples.push_back({t.Test.Entry.Time, t.Test.Entry.Factory, t.Nameplate,
                               testset::TestSetValues(results), Resistances(meterTests, t.Test.Entry.Time)});
    }
    return TestSetTrend(std::move(samples));
}

bool HasTests(const std::vector<::archive::THistoryEntry>& history, TInstrumentKind kind)
{
    return std::any_of(history.begin(), history.end(), [kind](const ::archive::THistoryEntry& e) {
        return e.Kind == kind && !e.Deleted && e.ReplacedBy.isEmpty();
    });
}

} // namespace trend
