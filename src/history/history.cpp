/*
 * Compares today's test with the transformer's earlier ones in the archive and picks the trends of
 * what failed. Both public functions first locate the transformer and today's stored entry through
 * FindToday. CompareWithEarlier then reads back the factory and the previous test chosen by
 * ComparisonPartners and compares each by instrument kind; FlaggedTrends builds the transformer's
 * trend with today's data and keeps only series that plot a failed item of those comparisons. A
 * refused archive yields a message or no trends instead.
 */
#include "history/history.h"

#include "archive/archive.h"
#include "archive/readback.h"
#include "trend/archivetrend.h"

#include <QCryptographicHash>

#include <algorithm>

namespace history {

using archive::TInstrumentKind;
using comparison::TComparisons;

namespace {

// Any kind other than TestSet is taken as the meter.
comparison::TInstrument Instrument(TInstrumentKind kind)
{
    return kind == TInstrumentKind::TestSet ? comparison::TInstrument::TestSet : comparison::TInstrument::Meter;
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
    // A UUID the archive does not know falls through to the search by serial number.
    if (!today.Uuid.isEmpty())
        if (const std::optional<archive::TTest> test = archive.Test(today.Uuid))
            return TFound{test->Transformer.Uuid, today.Uuid, test->Entry.Time};
    const QString serial = today.Nameplate.SerialNumber.trimmed();
    if (serial.isEmpty()) {
        absent = QStringLiteral("Заводской номер трансформатора не задан: сравнивать не с чем.");
        return std::nullopt;
    }
    // The first transformer whose maker and type match, after trimming, is used; it is returned
    // even when none of its tests matches today's bytes, with TodayUuid empty and today's time or
    // the current one.
    for (const archive::TTransformer& transformer : archive.TransformersBySerial(serial)) {
        if (transformer.Maker != today.Maker.trimmed() || transformer.Type != today.Nameplate.Description.trimmed())
            continue;
        TFound found{transformer.Uuid, {}, today.Time.isValid() ? today.Time : QDateTime::currentDateTime()};
        // Only live entries of today's kind are checked, against the stored hex SHA-256 of their
        // data; should several match, the last in history order wins.
        const QByteArray sha = QCryptographicHash::hash(today.Data, QCryptographicHash::Sha256).toHex();
        for (const archive::THistoryEntry& entry : archive.History(transformer.Uuid))
            if (entry.Kind == today.Kind && entry.ReplacedBy.isEmpty())
                if (const auto test = archive.Test(entry.Uuid); test && test->DataSha256.toLatin1() == sha) {
                    found.TodayUuid = entry.Uuid;
                    found.TodayTime = entry.Time;
                }
        return found;
    }
    // A serial with no matching maker and type reads the same as having no earlier tests.
    absent = comparison::NoEarlierTests;
    return std::nullopt;
}

std::optional<comparison::TComparison> Compare(const archive::TArchive& archive,
                                               const std::vector<archive::THistoryEntry>& history,
                                               const TToday& today, const QDateTime& todayTime,
                                               const archive::TReadBack& earlier)
{
    const QDateTime& earlierTime = earlier.Test.Entry.Time;
    // Meter tests compare resistance grids; any other kind compares test-set values together with
    // the resistances stored for each test's day. Unreadable data on either side gives no
    // comparison.
    if (today.Kind == TInstrumentKind::Meter) {
        const auto e = archive::ResistanceGrid(earlier.Test.Data);
        const auto t = archive::ResistanceGrid(today.Data);
        if (!e || !t)
            return std::nullopt;
        return comparison::CompareResistances({earlier.Nameplate, *e, earlierTime.date()},
                                              {today.Nameplate, *t, todayTime.date()});
    }
    const auto e = archive::TestSetValues(earlier.Test.Data);
    const auto t = archive::TestSetValues(today.Data);
    if (!e || !t)
        return std::nullopt;
    // Resistances given with today's test take precedence over those the archive holds for today.
    const auto todayResistances =
        today.Resistances ? today.Resistances : archive::DayResistances(archive, history, todayTime);
    return comparison::CompareTestSets(
        {earlier.Nameplate, *e, archive::DayResistances(archive, history, earlierTime), earlierTime.date()},
        {today.Nameplate, *t, todayResistances, todayTime.date()});
}

// The trend that plots a compared item: the same names, but for the ratio, plotted as its deviation
// from the plate, and the load test's items, plotted per tap.
bool Plots(const trendplot::TSeries& series, const QString& test, const QString& item,
           const std::optional<int>& loadTap)
{
    if (test == QStringLiteral("Коэффициент трансформации"))
        return series.Group == QStringLiteral("Отклонение Кт от паспорта") && series.Item == item;
    if (series.Group != test)
        return false;
    // With item "X" and load tap 3, only the series item "X, отв. 3" matches.
    if (test == QStringLiteral("Короткое замыкание") && loadTap)
        return series.Item == QStringLiteral("%1, отв. %2").arg(item).arg(*loadTap);
    return series.Item == item;
}

// True when any failed item of a comparison for this instrument is plotted by the series.
bool Flagged(const trendplot::TSeries& series, const comparison::TComparisons& comparisons,
             comparison::TInstrument instrument, const std::optional<int>& loadTap)
{
    for (const comparison::TEarlierComparison& earlier : comparisons.Earlier)
        if (earlier.Instrument == instrument)
            for (const comparison::TComparedTest& test : earlier.Comparison.Tests)
                for (const comparison::TComparedItem& item : test.Items)
                    if (item.Verdict == testobject::TVerdict::Fail && Plots(series, test.Title, item.Item, loadTap))
                        return true;
    return false;
}

bool AnyFlagged(const comparison::TComparisons& comparisons, comparison::TInstrument instrument)
{
    return std::any_of(comparisons.Earlier.begin(), comparisons.Earlier.end(), [&](const auto& earlier) {
        return earlier.Instrument == instrument &&
               comparison::Overall(earlier.Comparison) == testobject::TVerdict::Fail;
    });
}

} // namespace

std::vector<trendplot::TSeries> FlaggedTrends(const archive::TArchive& archive, const TToday& today,
                                              const comparison::TComparisons& comparisons)
{
    const comparison::TInstrument instrument = Instrument(today.Kind);
    // Without an overall failure for this instrument there is nothing to plot, so the archive is
    // not searched; FindToday's message is not needed here and is dropped.
    if (!AnyFlagged(comparisons, instrument) || archive.Status().Access == archive::TAccess::Refused)
        return {};
    QString absent;
    const std::optional<TFound> found = FindToday(archive, today, absent);
    if (!found)
        return {};
    std::vector<trendplot::TSeries> all = trend::TransformerTrend(
        archive, found->TransformerUuid, today.Kind,
        trend::TUnstored{today.Data, today.Nameplate, found->TodayTime, today.Resistances, found->TodayUuid});
    const std::optional<int> loadTap = testobject::LoadTestTap(today.Nameplate);
    std::vector<trendplot::TSeries> flagged;
    // Matching series are moved out of the full set, which is not used afterwards.
    for (trendplot::TSeries& series : all)
        if (Flagged(series, comparisons, instrument, loadTap))
            flagged.push_back(std::move(series));
    return flagged;
}

TComparisons CompareWithEarlier(const archive::TArchive& archive, const TToday& today)
{
    TComparisons result;
    // A refused archive puts its own message into Absent and nothing is compared.
    if (archive.Status().Access == archive::TAccess::Refused) {
        result.Absent = QStringLiteral("Архив испытаний недоступен: %1").arg(archive.Status().Message);
        return result;
    }
    const std::optional<TFound> found = FindToday(archive, today, result.Absent);
    if (!found)
        return result;
    const std::vector<archive::THistoryEntry> history = archive.History(found->TransformerUuid);
    std::vector<comparison::TStoredTest> stored;
    // Every history entry, replaced and deleted ones included, is offered with those flags.
    for (const archive::THistoryEntry& entry : history)
        stored.push_back({entry.Uuid, Instrument(entry.Kind), entry.Time, entry.Factory, !entry.ReplacedBy.isEmpty(),
                          entry.Deleted});
    // Today goes in with its stored UUID, empty when its bytes were not found, and as neither
    // factory, replaced nor deleted.
    const comparison::TPartners partners = comparison::ComparisonPartners(
        stored, {found->TodayUuid, Instrument(today.Kind), found->TodayTime, false, false, false});
    // The factory test is compared before the previous one; a partner that is missing, cannot be
    // read back or has unparsable data is skipped without a message.
    for (const auto& [uuid, factory] : {std::pair{partners.Factory, true}, std::pair{partners.Previous, false}}) {
        if (!uuid)
            continue;
        const std::optional<archive::TReadBack> earlier = archive::ReadBack(archive, *uuid);
        if (!earlier)
            continue;
        if (auto compared = Compare(archive, history, today, found->TodayTime, *earlier))
            result.Earlier.push_back(
                {*uuid, earlier->Test.Entry.Time, factory, Instrument(today.Kind), std::move(*compared)});
    }
    // Only when neither comparison was made does Absent say there were no earlier tests.
    if (result.Earlier.empty())
        result.Absent = comparison::NoEarlierTests;
    return result;
}

} // namespace history
