// The comparison held against the simulator's truth: the transformer tested years ago without its
// faults and today with them, each measured through M712's own computations and its resistances as
// the meter reads them, must flag exactly what `m712-sim --print-truth` says: compared directly, and
// through the archive, both visits stored as their data files and compared as the programs do.
#include "archive/archive.h"
#include "comparison/comparison.h"
#include "compare.h"
#include "history/history.h"
#include "meter/fileimage.h"
#include "sim/modelrun.h"
#include "sim/productplate.h"
#include "testset/fileimage.h"
#include "testset/judging.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace testing;

Q_DECLARE_METATYPE(sim::TTransformerFaults)

namespace {

const QString Decided = QStringLiteral(" marginal");

// "ВН отв. 3, AB" -> "3 AB", "НН, AN" -> "0 AN", "Отв. 3, AB" -> "3 AB".
QString CellKey(const QString& item)
{
    QString key = item;
    key.replace(QStringLiteral("ВН отв. "), QString()).replace(QStringLiteral("НН"), QStringLiteral("0"));
    return key.remove(QStringLiteral("Отв. ")).remove(QLatin1Char(','));
}

QString ItemKey(const QString& title, const comparison::TComparedItem& item)
{
    if (title == QStringLiteral("Коэффициент трансформации"))
        return QStringLiteral("ratio ") + CellKey(item.Item);
    if (title == QStringLiteral("Сопротивление обмоток"))
        return QStringLiteral("resistance ") + CellKey(item.Item);
    if (title == QStringLiteral("Холостой ход при малом напряжении"))
        return QStringLiteral("low-voltage-loss");
    if (item.Quantity.startsWith(QStringLiteral("P0")))
        return QStringLiteral("no-load-loss");
    if (item.Quantity.startsWith(QStringLiteral("i0")))
        return QStringLiteral("no-load-current");
    return item.Quantity.startsWith(QStringLiteral("Pк")) ? QStringLiteral("load-loss") : QStringLiteral("impedance");
}

// The comparison in the truth's words; an item not compared says so instead of a verdict.
QStringList ComparisonLines(const comparison::TComparison& c)
{
    QStringList lines;
    for (const auto& test : c.Tests)
        for (const auto& item : test.Items)
            lines << QStringLiteral("compare %1 %2")
                         .arg(ItemKey(test.Title, item),
                              item.Verdict == testobject::TVerdict::Fail   ? QStringLiteral("flag")
                              : item.Verdict == testobject::TVerdict::Pass ? QStringLiteral("same")
                                                                           : QStringLiteral("not compared: ") + item.Note);
    return lines;
}

struct TVisit
{
    comparison::TTestSetTest TestSet;
    comparison::TMeterTest Meter;
    testset::TResults Results;
};

// One visit to the transformer: both instruments, the plate with that day's winding temperature.
TVisit Visit(const sim::TModelOptions& base, const sim::TTransformerFaults& faults, const QDate& date)
{
    sim::TModelOptions options = base;
    options.TransformerFaults = faults;
    const sim::TTransformer t(options.Nameplate, faults);
    const auto plate = ProductPlate(options.Nameplate, t.WindingTemperature());
    const testobject::TResistanceGrid grid = MeterGrid(t);
    const testset::TResults results = MeasuredResults(options, {});
    return {{plate, testset::TestSetValues(results), grid, date}, {plate, grid, date}, results};
}

template <std::size_t N> QByteArray Bytes(const std::array<std::uint8_t, N>& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(N));
}

// The meter's data file of the grid, each value as the meter keeps it.
QByteArray MeterBytes(const testobject::TResistanceGrid& grid)
{
    meter::TResistanceTable table = meter::TResistanceData::EmptyTable();
    for (int row = 0; row < meter::RowCount; ++row)
        for (int column = 0; column < meter::ColumnCount; ++column)
            if (const auto value = grid[std::size_t(row)][std::size_t(column)])
                table[std::size_t(meter::EntryIndex(row, column))] = float(*value);
    return Bytes(meter::FileImage(table));
}

// Both instruments' tests of the visit stored under one serial number; their UUIDs.
std::array<QString, 2> Store(archive::TArchive& archive, const TVisit& visit)
{
    std::array<QString, 2> uuids;
    for (const archive::TInstrumentKind kind : {archive::TInstrumentKind::TestSet, archive::TInstrumentKind::Meter}) {
        archive::TNewTest test;
        test.Kind = kind;
        const bool testSet = kind == archive::TInstrumentKind::TestSet;
        test.Data = testSet ? Bytes(testset::FileImage(visit.Results)) : MeterBytes(visit.Meter.Grid);
        test.Nameplate = visit.Meter.Nameplate;
        test.Nameplate.SerialNumber = QStringLiteral("SIM-630");
        test.Time = QDateTime(visit.Meter.Date, QTime(10, 0));
        uuids[testSet ? 0 : 1] = archive.Store(test).Uuid;
    }
    return uuids;
}

// Each visit's tests through the archive, as the programs compare them, and the truth for them. The
// same bytes twice are one test to the archive: an instrument that measured the same at both visits
// has nothing to compare there, and its truth is left out.
QStringList ArchiveLines(const TVisit& before, const TVisit& now, QStringList& truth)
{
    QTemporaryDir dir;
    archive::TArchive archive(dir.filePath(QStringLiteral("sim.sqlite")));
    const std::array<QString, 2> earlier = Store(archive, before);
    const std::array<QString, 2> today = Store(archive, now);
    QStringList lines;
    for (std::size_t i = 0; i < today.size(); ++i) {
        if (today[i] == earlier[i]) {
            const bool meter = i == 1;
            truth.removeIf([meter](const QString& line) { return line.startsWith(QStringLiteral("compare resistance ")) == meter; });
            continue;
        }
        const auto test = archive.Test(today[i]);
        if (!test)
            return {QStringLiteral("not stored")};
        history::TToday t{test->Entry.Kind, test->Data, now.Meter.Nameplate, {}, test->Entry.Time, today[i], std::nullopt};
        t.Nameplate.SerialNumber = QStringLiteral("SIM-630");
        const comparison::TComparisons c = history::CompareWithEarlier(archive, t);
        if (c.Earlier.size() != 1)
            return {QStringLiteral("earlier tests: %1 (%2)").arg(c.Earlier.size()).arg(c.Absent)};
        lines << ComparisonLines(c.Earlier.front().Comparison);
    }
    return lines;
}

// The lines that disagree with the truth; an item the truth calls marginal may go either way.
QStringList Disagreeing(const QStringList& truth, const QStringList& compared)
{
    QStringList wrong;
    for (const QString& line : truth)
        if (!line.endsWith(Decided) && !compared.contains(line))
            wrong << QStringLiteral("truth: ") + line;
    for (const QString& line : compared)
        if (!truth.contains(line) && !truth.contains(line.section(QLatin1Char(' '), 0, -2) + Decided))
            wrong << QStringLiteral("compared: ") + line;
    return wrong;
}

} // namespace

class TestComparisonSim : public QObject
{
    Q_OBJECT

private slots:
    void flagsAsTheTruthSays_data()
    {
        QTest::addColumn<sim::TTransformerFaults>("earlier");
        QTest::addColumn<sim::TTransformerFaults>("today");
        QTest::addColumn<QStringList>("flagged"); // the truth's flags, as a cross-check of the row
        const sim::TTransformerFaults sound;
        QTest::newRow("sound both times") << sound << sound << QStringList{};
        sim::TTransformerFaults cold;
        cold.WindingTemperature = 12;
        sim::TTransformerFaults warm;
        warm.WindingTemperature = 41;
        QTest::newRow("12 °C then 41 °C") << cold << warm << QStringList{};
        sim::TTransformerFaults shorted;
        shorted.ShortedTurn = sim::TPhaseFault{0, 2};
        QStringList ratios;
        for (int tap = 1; tap <= sim::TapCount; ++tap)
            ratios << QStringLiteral("ratio %1 AB").arg(tap) << QStringLiteral("ratio %1 CA").arg(tap);
        QTest::newRow("shorted turn A 2 %") << sound << shorted << ratios;
        sim::TTransformerFaults contact;
        contact.Contact = sim::TContactFault{3, 150};
        contact.WindingTemperature = 30;
        QStringList cells;
        for (const char* pair : {"AB", "BC", "CA"})
            cells << QStringLiteral("resistance 3 %1").arg(QLatin1String(pair));
        QTest::newRow("contact at tap 3, windings at 30 °C") << cold << contact << cells;
        sim::TTransformerFaults imbalance;
        imbalance.Imbalance = sim::TPhaseFault{1, 10};
        // The delta's pair BC carries phase B's winding alone (+6.5 %), AB and CA only in parallel
        // (+1.6 %); the low-voltage star's milliohms move less than the meter's last digit.
        QStringList phaseB;
        for (int row = 1; row < sim::MeterRows; ++row)
            phaseB << QStringLiteral("resistance %1 BC").arg(row);
        QTest::newRow("phase B 10 % up") << sound << imbalance << phaseB;
    }

    void flagsAsTheTruthSays()
    {
        QFETCH(sim::TTransformerFaults, earlier);
        QFETCH(sim::TTransformerFaults, today);
        QFETCH(QStringList, flagged);
        const sim::TModelOptions options = Model(QStringLiteral("630-dyn11"));
        const QStringList truth = sim::ExpectedComparisons(sim::TTransformer(options.Nameplate, today));
        QStringList truthFlags;
        for (const QString& line : truth)
            if (line.endsWith(QStringLiteral(" flag")))
                truthFlags << line.section(QLatin1Char(' '), 1, -2);
        std::sort(truthFlags.begin(), truthFlags.end());
        std::sort(flagged.begin(), flagged.end());
        QCOMPARE(truthFlags, flagged);

        const TVisit before = Visit(options, earlier, QDate(2019, 5, 12));
        const TVisit now = Visit(options, today, QDate(2026, 12, 13));
        QStringList compared = ComparisonLines(comparison::CompareTestSets(before.TestSet, now.TestSet));
        compared << ComparisonLines(comparison::CompareResistances(before.Meter, now.Meter));
        QStringList wrong = Disagreeing(truth, compared);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        QStringList archiveTruth = truth;
        const QStringList viaArchive = ArchiveLines(before, now, archiveTruth);
        wrong = Disagreeing(archiveTruth, viaArchive);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("through the archive:\n") + wrong.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestComparisonSim)
#include "tst_comparison_sim.moc"
