// The trend's series from a real archive in a temporary folder: each test corrected with its own
// winding temperature, gaps where a test gave nothing usable, replaced and deleted tests left out.
#include "archive/archivefixture.h"

#include "archive/archive.h"
#include "trend/archivetrend.h"

#include <QTemporaryDir>
#include <QtTest>

using archive::TInstrumentKind;

namespace {

// The meter's file with a few cells, ohms; every other cell empty.
QByteArray MeterFile(const std::vector<std::pair<std::pair<int, int>, float>>& cells)
{
    meter::TResistanceTable t = meter::TResistanceData::EmptyTable();
    for (const auto& [cell, value] : cells)
        t[std::size_t(meter::EntryIndex(cell.first, cell.second))] = value;
    return fixture::Bytes(meter::FileImage(t));
}

archive::TNewTest MeterTest(QDate date, std::optional<double> winding, const QByteArray& data)
{
    archive::TNewTest t = fixture::NewTest(TInstrumentKind::Meter);
    t.Data = data;
    t.Time = QDateTime(date, QTime(11, 0), QTimeZone(3 * 3600));
    t.Nameplate.WindingTemperature = std::nullopt;
    t.WindingTemperature = winding;
    return t;
}

const trendplot::TSeries* Find(const std::vector<trendplot::TSeries>& series, const QString& item)
{
    for (const trendplot::TSeries& s : series)
        if (s.Item == item)
            return &s;
    return nullptr;
}

QString Stored(archive::TArchive& archive, const archive::TNewTest& test)
{
    const archive::TStored stored = archive.Store(test);
    if (stored.Outcome != archive::TStoreOutcome::Stored)
        qWarning() << stored.Message;
    return stored.Uuid;
}

} // namespace

class TTrendSeriesTest : public QObject
{
    Q_OBJECT

private slots:
    // Copper: R(θ) = R75 (235 + θ) / 310, so 2.04 Ω at 20 °C, 2.2 Ω at 40 °C and 2.48 Ω at 75 °C are
    // the same winding. A test without a winding temperature is a gap; a replaced test gives way to
    // its correction, a deleted one is gone.
    void ResistanceAtReferenceTemperature()
    {
        QTemporaryDir dir;
        archive::TArchive archive(dir.filePath(QStringLiteral("archive.sqlite")));
        const std::pair hv{1, 0};
        const std::pair lv{0, 0};

        auto factory = MeterTest({2019, 5, 14}, 20, MeterFile({{hv, 2.04f}, {lv, 0.00164f}}));
        factory.Factory = true;
        Stored(archive, factory);
        Stored(archive, MeterTest({2022, 6, 1}, 40, MeterFile({{hv, 2.2f}})));
        const QString wrong = Stored(archive, MeterTest({2024, 4, 2}, 20, MeterFile({{hv, 3.1f}})));
        auto mended = MeterTest({2024, 4, 2}, 20, MeterFile({{hv, 2.04f}, {{1, 1}, 2.04f}}));
        mended.Replaces = wrong;
        Stored(archive, mended);
        Stored(archive, MeterTest({2025, 7, 9}, 75, MeterFile({{hv, 2.48f}})));
        const QString deleted = Stored(archive, MeterTest({2025, 8, 1}, 20, MeterFile({{hv, 9.9f}})));
        QCOMPARE(archive.Delete(deleted, QStringLiteral("ошибка")), QString());
        Stored(archive, MeterTest({2026, 1, 20}, std::nullopt, MeterFile({{hv, 2.3f}})));

        const QString transformer = archive.Transformers().front().Uuid;
        const auto series = trend::TransformerTrend(archive, transformer, TInstrumentKind::Meter);
        const trendplot::TSeries* r = Find(series, QStringLiteral("ВН отв. 1, AB"));
        QVERIFY(r);
        QCOMPARE(r->Quantity, QStringLiteral("R, Ом"));
        QCOMPARE(r->Points.size(), std::size_t(5));
        const QDate dates[] = {{2019, 5, 14}, {2022, 6, 1}, {2024, 4, 2}, {2025, 7, 9}, {2026, 1, 20}};
        for (std::size_t i = 0; i < 4; ++i) {
            QCOMPARE(r->Points[i].Time.date(), dates[i]);
            QVERIFY(r->Points[i].Value);
            QVERIFY2(std::abs(*r->Points[i].Value - 2.48) < 2e-6,
                     qPrintable(QString::number(*r->Points[i].Value, 'g', 10)));
        }
        QCOMPARE(r->Points[4].Time.date(), dates[4]);
        QVERIFY(!r->Points[4].Value);
        QVERIFY(r->Points[0].Factory && !r->Points[1].Factory);
        // The band is the comparison's ±2 % around the factory value.
        QVERIFY(r->Band);
        QVERIFY(std::abs(r->Band->Low - 2.48 * 0.98) < 1e-5 && std::abs(r->Band->High - 2.48 * 1.02) < 1e-5);
        QVERIFY(r->Band->Text.contains(QStringLiteral("±2 %")) &&
                r->Band->Text.contains(QStringLiteral("завод")));

        // The low-voltage winding's milliohms; a cell only the correction gave has its band
        // around its first value.
        const trendplot::TSeries* low = Find(series, QStringLiteral("НН, AB"));
        QVERIFY(low);
        QCOMPARE(low->Quantity, QStringLiteral("R, мОм"));
        QVERIFY(std::abs(*low->Points[0].Value - 1.64 * 310 / 255) < 1e-5);
        QVERIFY(!low->Points[1].Value);
        const trendplot::TSeries* bc = Find(series, QStringLiteral("ВН отв. 1, BC"));
        QVERIFY(bc && bc->Band && bc->Band->Text.contains(QStringLiteral("первого")));
        QVERIFY(!Find(series, QStringLiteral("ВН отв. 2, AB")));

        // The test set's trend of a transformer with meter tests only has nothing to plot.
        QVERIFY(trend::TransformerTrend(archive, transformer, TInstrumentKind::TestSet).empty());
    }

    // The ratio's deviation from the plate, its band the ratio's ±0.5 %; the load loss corrected to
    // the reference temperature only where a meter test of that day or before gives the
    // resistances, a gap before.
    void TestSetItems()
    {
        QTemporaryDir dir;
        archive::TArchive archive(dir.filePath(QStringLiteral("archive.sqlite")));
        auto early = fixture::NewTest(TInstrumentKind::TestSet, 0);
        early.Time = QDateTime(QDate(2020, 3, 1), QTime(10, 0), QTimeZone(3 * 3600));
        Stored(archive, early);
        auto meterTest = fixture::NewTest(TInstrumentKind::Meter, 0);
        meterTest.Time = QDateTime(QDate(2023, 3, 1), QTime(9, 0), QTimeZone(3 * 3600));
        Stored(archive, meterTest);
        auto late = fixture::NewTest(TInstrumentKind::TestSet, 1);
        late.Time = QDateTime(QDate(2023, 3, 1), QTime(15, 0), QTimeZone(3 * 3600));
        Stored(archive, late);

        const auto series =
            trend::TransformerTrend(archive, archive.Transformers().front().Uuid, TInstrumentKind::TestSet);
        const trendplot::TSeries* ca = Find(series, QStringLiteral("Отв. 3, CA"));
        QVERIFY(ca);
        QCOMPARE(ca->Quantity, QStringLiteral("δКт, %"));
        QCOMPARE(ca->Points.size(), std::size_t(2));
        QVERIFY(std::abs(*ca->Points[0].Value - 2) < 1e-3);
        QVERIFY(std::abs(ca->Band->Low - (1.02 * 0.995 - 1) * 100) < 1e-3);
        QVERIFY(std::abs(ca->Band->High - (1.02 * 1.005 - 1) * 100) < 1e-3);
        QVERIFY(!Find(series, QStringLiteral("Отв. 1, BC"))); // no test gave it
        QStringList items;
        for (const trendplot::TSeries& s : series)
            items << s.Item;
        QCOMPARE(items.mid(0, 5),
                 (QStringList{"Отв. 1, AB", "Отв. 1, CA", "Отв. 3, AB", "Отв. 3, BC", "Отв. 3, CA"}));

        const trendplot::TSeries* p0 = Find(series, QStringLiteral("Потери ХХ"));
        QVERIFY(p0 && p0->Points[0].Value && p0->Points[1].Value);
        const trendplot::TSeries* pk = Find(series, QStringLiteral("Потери КЗ, отв. 3"));
        QVERIFY(pk);
        QVERIFY(!pk->Points[0].Value);
        QVERIFY(pk->Points[1].Value);
    }
};

QTEST_GUILESS_MAIN(TTrendSeriesTest)
#include "tst_trend.moc"
