/*
 * Compares stored tests with the earlier tests of their transformer and prints the result as text
 * lines or as a versioned JSON document. Compare turns its argument into test UUIDs: either the
 * test's own UUID, or the latest live test of each instrument kind for a transformer found by UUID
 * or serial number. Each test is re-read and passed through CompareStored, which rebuilds its
 * nameplate from the stored JSON and hands it to history::CompareWithEarlier. ComparisonText or
 * ComparisonJson then renders the collected list. Failures before printing end through
 * instruments::Fail under the tool's name.
 */
#include "compare.h"

#include "archive/archive.h"
#include "history/history.h"
#include "instruments/officetool.h"
#include "testobject/nameplatefile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace archivetool {

using instruments::TExit;

namespace {

// ComparisonJson writes this beside the format name "m712-archive-comparison", so a reader can
// tell which layout of keys it got.
constexpr int FormatVersion = 1;

// An unknown value becomes null rather than a missing key, so every item object carries all nine
// keys.
QJsonValue OrNull(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QString KindText(archive::TInstrumentKind kind)
{
    return kind == archive::TInstrumentKind::TestSet ? QStringLiteral("испытательная установка")
                                                     : QStringLiteral("измеритель сопротивления");
}

QJsonObject ItemJson(const comparison::TComparedItem& item)
{
    return {{"item", item.Item},
            {"quantity", item.Quantity},
            {"earlier", OrNull(item.Earlier)},
            {"today", OrNull(item.Today)},
            {"change_percent", OrNull(item.ChangePercent)},
            {"limit", item.Limit},
            {"basis", item.Basis},
            {"verdict", archive::VerdictName(item.Verdict)},
            {"note", item.Note}};
}

QJsonObject EarlierJson(const comparison::TEarlierComparison& earlier)
{
    // Tests keep the comparison's order, and items keep each test's order.
    QJsonArray tests;
    for (const comparison::TComparedTest& test : earlier.Comparison.Tests) {
        QJsonArray items;
        for (const comparison::TComparedItem& item : test.Items)
            items.append(ItemJson(item));
        tests.append(QJsonObject{{"title", test.Title}, {"items", items}});
    }
    // The verdict is computed here from the comparison by comparison::Overall; nothing stored is
    // read for it.
    return {{"uuid", earlier.EarlierUuid},
            {"time", earlier.EarlierTime.toString(Qt::ISODate)},
            {"factory", earlier.Factory},
            {"verdict", archive::VerdictName(comparison::Overall(earlier.Comparison))},
            {"tests", tests}};
}

// A transformer's latest test of each instrument, neither replaced nor deleted.
std::vector<QString> LatestTests(const archive::TArchive& archive, const QString& transformerUuid)
{
    // The loop goes over TestSet first, then Meter, so the result has at most two UUIDs, in that
    // order.
    std::vector<QString> latest;
    for (const archive::TInstrumentKind kind : {archive::TInstrumentKind::TestSet, archive::TInstrumentKind::Meter}) {
        const archive::THistoryEntry* last = nullptr;
        // last points into this vector, which lives until the end of the loop body, so the pointer
        // is only read while the vector exists.
        const std::vector<archive::THistoryEntry> history = archive.History(transformerUuid);
        for (const archive::THistoryEntry& entry : history)
            if (entry.Kind == kind && entry.ReplacedBy.isEmpty() && !entry.Deleted && (!last || last->Time <= entry.Time))
                last = &entry;
        if (last)
            latest.push_back(last->Uuid);
    }
    return latest;
}

} // namespace

comparison::TComparisons CompareStored(const archive::TArchive& archive, const archive::TTest& test)
{
    QString why;
    // On failure LoadNameplate leaves its reason in why, and that reason goes into the message
    // returned instead of comparisons.
    std::optional<testobject::TNameplate> plate = testobject::LoadNameplate(test.NameplateJson, why);
    if (!plate)
        return {{}, QStringLiteral("Паспорт испытания не прочитан: %1").arg(why)};
    // The winding temperature recorded with the test overrides the plate's own value, so the
    // comparison uses the conditions of that test.
    if (test.WindingTemperature)
        plate->WindingTemperature = test.WindingTemperature;
    return history::CompareWithEarlier(
        archive, {test.Entry.Kind, test.Data, *plate, test.Transformer.Maker, test.Entry.Time, test.Entry.Uuid, std::nullopt});
}

QString ComparisonText(const std::vector<TComparedTest>& tests)
{
    QStringList lines;
    for (const TComparedTest& t : tests) {
        lines << QStringLiteral("Испытание %1 от %2 (%3), трансформатор зав. № %4")
                     .arg(t.Test.Entry.Uuid, t.Test.Entry.Time.toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                          KindText(t.Test.Entry.Kind), t.Test.Transformer.Serial);
        // When there is no earlier test, the Absent text stands in for the item lines.
        if (t.Comparisons.Earlier.empty())
            lines << t.Comparisons.Absent;
        for (const comparison::TEarlierComparison& earlier : t.Comparisons.Earlier)
            lines << comparison::ItemLines(earlier);
    }
    return lines.join(QLatin1Char('\n'));
}

QByteArray ComparisonJson(const std::vector<TComparedTest>& tests)
{
    QJsonArray array;
    for (const TComparedTest& t : tests) {
        QJsonArray earlier;
        for (const comparison::TEarlierComparison& e : t.Comparisons.Earlier)
            earlier.append(EarlierJson(e));
        array.append(QJsonObject{{"uuid", t.Test.Entry.Uuid},
                                 {"instrument_kind", archive::KindName(t.Test.Entry.Kind)},
                                 {"time", t.Test.Entry.Time.toString(Qt::ISODate)},
                                 {"transformer", t.Test.Transformer.Uuid},
                                 {"serial", t.Test.Transformer.Serial},
                                 {"absent", t.Comparisons.Earlier.empty() ? QJsonValue(t.Comparisons.Absent)
                                                                          : QJsonValue(QJsonValue::Null)},
                                 {"comparisons", earlier}});
    }
    const QJsonObject document{{"format", "m712-archive-comparison"}, {"version", FormatVersion}, {"tests", array}};
    // Indented output, so a person can read the JSON as well as a script.
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

int Compare(const archive::TArchive& archive, const QString& id, bool json)
{
    // Every failure path of the command goes through this lambda, with the tool name and an exit
    // code.
    const auto fail = [](TExit exit, const QString& message) {
        return instruments::Fail(QStringLiteral("m712-archive"), {exit, message});
    };
    std::vector<QString> uuids;
    // A test UUID is tried first, then a transformer UUID, then a serial number.
    if (archive.Test(id)) {
        uuids.push_back(id);
    } else {
        std::vector<archive::TTransformer> found;
        if (auto transformer = archive.Transformer(id))
            found.push_back(*transformer);
        else
            found = archive.TransformersBySerial(id);
        // A serial number shared by several transformers is a usage error; unlike show, the
        // message does not list the candidates.
        if (found.size() > 1)
            return fail(TExit::Usage,
                        QStringLiteral("заводской номер «%1» у нескольких трансформаторов, укажите UUID").arg(id));
        if (!found.empty())
            uuids = LatestTests(archive, found.front().Uuid);
        // Also reached when the transformer exists but has no live test of either kind; both cases
        // give NotFound with the same message.
        if (uuids.empty())
            return fail(TExit::NotFound, QStringLiteral("в архиве нет ни испытания, ни трансформатора «%1»").arg(id));
    }
    std::vector<TComparedTest> tests;
    // Each UUID is read again as a full test; a UUID that does not resolve is skipped without a
    // message.
    for (const QString& uuid : uuids)
        if (const std::optional<archive::TTest> test = archive.Test(uuid))
            tests.push_back({*test, CompareStored(archive, *test)});
    // JSON goes straight to stdout through QTextStream, while text goes through
    // instruments::Print.
    if (json)
        QTextStream(stdout) << ComparisonJson(tests);
    else
        instruments::Print(stdout, ComparisonText(tests));
    // Done is returned even when no earlier test was found, because the Absent text was printed in
    // its place.
    return int(TExit::Done);
}

} // namespace archivetool
