#include "history/history.h"

#include "archive/archive.h"
#include "meter/fileimage.h"
#include "meter/judging.h"
#include "testobject/nameplatefile.h"
#include "testset/fileimage.h"
#include "testset/judging.h"

#include <QCryptographicHash>

#include <span>

namespace history {

using archive::TInstrumentKind;
using comparison::TComparisons;

namespace {

std::span<const std::uint8_t> Span(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

comparison::TInstrument Instrument(TInstrumentKind kind)
{
    return kind == TInstrumentKind::TestSet ? comparison::TInstrument::TestSet : comparison::TInstrument::Meter;
}

bool Usable(const archive::THistoryEntry& entry)
{
    return entry.ReplacedBy.isEmpty() && !entry.Deleted;
}

// A stored test as it was judged: its plate, with the winding temperature measured at the test when
// one was stored with it.
struct TStoredValues
{
    testobject::TNameplate Nameplate;
    QByteArray Data;
    QDateTime Time;
};

std::optional<TStoredValues> ReadStored(const archive::TArchive& archive, const QString& uuid)
{
    const std::optional<archive::TTest> test = archive.Test(uuid);
    if (!test)
        return std::nullopt;
    QString why;
    std::optional<testobject::TNameplate> plate = testobject::LoadNameplate(test->NameplateJson, why);
    if (!plate)
        return std::nullopt;
    if (test->WindingTemperature)
        plate->WindingTemperature = test->WindingTemperature;
    return TStoredValues{*plate, test->Data, test->Entry.Time};
}

std::optional<testobject::TResistanceGrid> Grid(const QByteArray& bytes)
{
    meter::TResistanceTable table = meter::TResistanceData::EmptyTable();
    if (!meter::TakeFileImage(table, Span(bytes)))
        return std::nullopt;
    return meter::ResistanceGrid(table);
}

std::optional<testobject::TTestSetValues> TestSetValues(const QByteArray& bytes)
{
    testset::TResults results;
    if (!testset::TakeFileImage(results, Span(bytes)))
        return std::nullopt;
    return testset::TestSetValues(results);
}

// The meter's grid the load loss of a test set's test made at `when` is corrected with: the
// transformer's meter test of that day, or the latest before it. An engineer measures the
// resistances on the day of the load test; an older grid is still nearer the truth than none.
std::optional<testobject::TResistanceGrid> ResistancesFor(const archive::TArchive& archive,
                                                          const std::vector<archive::THistoryEntry>& history,
                                                          const QDateTime& when)
{
    const archive::THistoryEntry* best = nullptr;
    for (const archive::THistoryEntry& entry : history)
        if (entry.Kind == TInstrumentKind::Meter && Usable(entry) && entry.Time.date() <= when.date() &&
            (!best || best->Time < entry.Time))
            best = &entry;
    if (!best)
        return std::nullopt;
    const std::optional<archive::TTest> test = archive.Test(best->Uuid);
    return test ? Grid(test->Data) : std::nullopt;
}

struct TFound
{
    QString TransformerUuid;
    QString TodayUuid;
    QDateTime TodayTime;
};

// The transformer by its identity, and today's test among its stored ones: by its UUID, else by its
// bytes, as a protocol of results stored a moment ago finds them.
std::optional<TFound> FindToday(const archive::TArchive& archive, const TToday& today, QString& absent)
{
    if (!today.Uuid.isEmpty())
        if (const std::optional<archive::TTest> test = archive.Test(today.Uuid))
            return TFound{test->Transformer.Uuid, today.Uuid, test->Entry.Time};
    const QString serial = today.Nameplate.SerialNumber.trimmed();
    if (serial.isEmpty()) {
        absent = QStringLiteral("Заводской номер трансформатора не задан: сравнивать не с чем.");
        return std::nullopt;
    }
    for (const archive::TTransformer& transformer : archive.TransformersBySerial(serial)) {
        if (transformer.Maker != today.Maker.trimmed() || transformer.Type != today.Nameplate.Description.trimmed())
            continue;
        TFound found{transformer.Uuid, {}, today.Time.isValid() ? today.Time : QDateTime::currentDateTime()};
        const QByteArray sha = QCryptographicHash::hash(today.Data, QCryptographicHash::Sha256).toHex();
        for (const archive::THistoryEntry& entry : archive.History(transformer.Uuid))
            if (entry.Kind == today.Kind && entry.ReplacedBy.isEmpty())
                if (const auto test = archive.Test(entry.Uuid); test && test->DataSha256.toLatin1() == sha) {
                    found.TodayUuid = entry.Uuid;
                    found.TodayTime = entry.Time;
                }
        return found;
    }
    absent = comparison::NoEarlierTests;
    return std::nullopt;
}

std::optional<comparison::TComparison> Compare(const archive::TArchive& archive,
                                               const std::vector<archive::THistoryEntry>& history,
                                               const TToday& today, const QDateTime& todayTime,
                                               const TStoredValues& earlier)
{
    if (today.Kind == TInstrumentKind::Meter) {
        const auto e = Grid(earlier.Data);
        const auto t = Grid(today.Data);
        if (!e || !t)
            return std::nullopt;
        return comparison::CompareResistances({earlier.Nameplate, *e, earlier.Time.date()},
                                              {today.Nameplate, *t, todayTime.date()});
    }
    const auto e = TestSetValues(earlier.Data);
    const auto t = TestSetValues(today.Data);
    if (!e || !t)
        return std::nullopt;
    const auto todayResistances = today.Resistances ? today.Resistances : ResistancesFor(archive, history, todayTime);
    return comparison::CompareTestSets({earlier.Nameplate, *e, ResistancesFor(archive, history, earlier.Time), earlier.Time.date()},
                                       {today.Nameplate, *t, todayResistances, todayTime.date()});
}

} // namespace

TComparisons CompareWithEarlier(const archive::TArchive& archive, const TToday& today)
{
    TComparisons result;
    if (archive.Status().Access == archive::TAccess::Refused) {
        result.Absent = QStringLiteral("Архив испытаний недоступен: %1").arg(archive.Status().Message);
        return result;
    }
    const std::optional<TFound> found = FindToday(archive, today, result.Absent);
    if (!found)
        return result;
    const std::vector<archive::THistoryEntry> history = archive.History(found->TransformerUuid);
    std::vector<comparison::TStoredTest> stored;
    for (const archive::THistoryEntry& entry : history)
        stored.push_back({entry.Uuid, Instrument(entry.Kind), entry.Time, entry.Factory, !entry.ReplacedBy.isEmpty(),
                          entry.Deleted});
    const comparison::TPartners partners = comparison::ComparisonPartners(
        stored, {found->TodayUuid, Instrument(today.Kind), found->TodayTime, false, false, false});
    for (const auto& [uuid, factory] : {std::pair{partners.Factory, true}, std::pair{partners.Previous, false}}) {
        if (!uuid)
            continue;
        const std::optional<TStoredValues> earlier = ReadStored(archive, *uuid);
        if (!earlier)
            continue;
        if (auto compared = Compare(archive, history, today, found->TodayTime, *earlier))
            result.Earlier.push_back({*uuid, earlier->Time, factory, Instrument(today.Kind), std::move(*compared)});
    }
    if (result.Earlier.empty())
        result.Absent = comparison::NoEarlierTests;
    return result;
}

} // namespace history
