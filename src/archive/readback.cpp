/*
 * Turns a stored test back into values the rest of the program works on: the data file's bytes are
 * parsed into a meter's resistance grid or a test set's values, a test is read with the plate it
 * was judged by, and a meter test is picked for a given day. ReadBack and DayResistances both
 * fetch through TArchive::Test and give empty on any failure.
 */
#include "readback.h"

#include "archive.h"

#include "meter/fileimage.h"
#include "meter/judging.h"
#include "testobject/nameplatefile.h"
#include "testset/fileimage.h"
#include "testset/judging.h"

#include <span>

namespace archive {

namespace {

std::span<const std::uint8_t> Span(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

} // namespace

std::optional<testobject::TResistanceGrid> ResistanceGrid(const QByteArray& data)
{
    // The meter image is taken into a table started from the empty one; a false return gives no
    // grid.
    meter::TResistanceTable table = meter::TResistanceData::EmptyTable();
    if (!meter::TakeFileImage(table, Span(data)))
        return std::nullopt;
    return meter::ResistanceGrid(table);
}

std::optional<testobject::TTestSetValues> TestSetValues(const QByteArray& data)
{
    testset::TResults results;
    if (!testset::TakeFileImage(results, Span(data)))
        return std::nullopt;
    return testset::TestSetValues(results);
}

bool Usable(const THistoryEntry& entry)
{
    return entry.ReplacedBy.isEmpty() && !entry.Deleted;
}

std::optional<TReadBack> ReadBack(const TArchive& archive, const QString& uuid)
{
    std::optional<TTest> test = archive.Test(uuid);
    if (!test)
        return std::nullopt;
    QString why;
    std::optional<testobject::TNameplate> plate = testobject::LoadNameplate(test->NameplateJson, why);
    if (!plate)
        return std::nullopt;
    // The winding temperature stored with the test overrides the plate's; when none was stored the
    // plate's own value stays.
    if (test->WindingTemperature)
        plate->WindingTemperature = test->WindingTemperature;
    return TReadBack{std::move(*test), std::move(*plate)};
}

std::optional<testobject::TResistanceGrid> DayResistances(const TArchive& archive,
                                                          const std::vector<THistoryEntry>& history,
                                                          const QDateTime& when)
{
    const THistoryEntry* best = nullptr;
    // Only calendar dates are compared, so with meter tests on 3 May 09:00 and 5 May 08:00 and
    // `when` 5 May 07:00, the 5 May test is chosen; with equal times the later one in `history`
    // wins.
    for (const THistoryEntry& entry : history)
        if (entry.Kind == TInstrumentKind::Meter && Usable(entry) && entry.Time.date() <= when.date() &&
            (!best || best->Time <= entry.Time))
            best = &entry;
    if (!best)
        return std::nullopt;
    const std::optional<TTest> test = archive.Test(best->Uuid);
    // When the chosen test cannot be read, the result is empty; no earlier test is tried.
    return test ? ResistanceGrid(test->Data) : std::nullopt;
}

} // namespace archive
