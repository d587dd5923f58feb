// A test against the earlier tests of its transformer, through a real archive in a temporary
// folder: the partners picked (the factory test, the previous test, a replaced or deleted one
// skipped, never the test itself), the stored bytes and plates read back, and the items that moved.
#include "archive/archivefixture.h"

#include "archive/archive.h"
#include "history/history.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using archive::TInstrumentKind;
using comparison::TComparisons;
using testobject::TVerdict;

namespace {

QDateTime Year(int year)
{
    return QDateTime(QDate(year, 6, 1), QTime(10, 0), QTimeZone(3 * 3600));
}

// The records' test set with the ratio of tap 3, AB moved by `percent`.
QByteArray TestSetBytes(double ratioPercent, int variant = 0)
{
    testset::TResults r = records::TestSet();
    r.RatioData[2].HighLineVoltage[0] = float(2500 * (1 + ratioPercent / 100));
    r.NoLoadData.Power[0] += float(variant) / 1000;
    return fixture::Bytes(testset::FileImage(r));
}

// The records' grid with tap 1, BC moved by `percent`.
QByteArray MeterBytes(double percent)
{
    meter::TResistanceTable t = records::Meter();
    auto& cell = t[std::size_t(meter::EntryIndex(1, 1))];
    cell = float(cell * (1 + percent / 100));
    return fixture::Bytes(meter::FileImage(t));
}

archive::TNewTest Test(TInstrumentKind kind, const QByteArray& bytes, const QDateTime& when, bool factory = false)
{
    archive::TNewTest test = fixture::NewTest(kind);
    test.Data = bytes;
    test.Time = when;
    test.Factory = factory;
    return test;
}

history::TToday Today(TInstrumentKind kind, const QByteArray& bytes, const QDateTime& when, const QString& uuid = {})
{
    const archive::TNewTest t = fixture::NewTest(kind);
    return {kind, bytes, t.Nameplate, t.Maker, when, uuid, std::nullopt};
}

const comparison::TComparedItem* Find(const comparison::TComparison& c, const QString& item, const QString& quantity)
{
    for (const auto& test : c.Tests)
        for (const auto& i : test.Items)
            if (i.Item == item && i.Quantity == quantity)
                return &i;
    return nullptr;
}

// The items that fail, as "item (quantity)".
QStringList Flagged(const comparison::TComparison& c)
{
    QStringList flagged;
    for (const auto& test : c.Tests)
        for (const auto& i : test.Items)
            if (i.Verdict == TVerdict::Fail)
                flagged << QStringLiteral("%1 (%2)").arg(i.Item, i.Quantity);
    return flagged;
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;

    QString Store(archive::TArchive& archive, const archive::TNewTest& test)
    {
        const archive::TStored stored = archive.Store(test);
        [&] { QCOMPARE(int(stored.Outcome), int(archive::TStoreOutcome::Stored)); }();
        return stored.Uuid;
    }

private slots:
    // Factory 2015, 2019 replaced by its correction, 2021 deleted: today (2024) with the ratio of
    // tap 3, AB 1 % up is compared with the factory test and the correction, and both flag it.
    void testSetPartners()
    {
        archive::TArchive archive(FDir.filePath("partners.sqlite"));
        const QString factory = Store(archive, Test(TInstrumentKind::TestSet, TestSetBytes(0), Year(2015), true));
        const QString wrong = Store(archive, Test(TInstrumentKind::TestSet, TestSetBytes(0, 1), Year(2019)));
        archive::TNewTest correction = Test(TInstrumentKind::TestSet, TestSetBytes(0, 2), Year(2019).addSecs(60));
        correction.Replaces = wrong;
        const QString corrected = Store(archive, correction);
        const QString deleted = Store(archive, Test(TInstrumentKind::TestSet, TestSetBytes(0, 3), Year(2021)));
        QVERIFY(archive.Delete(deleted, QStringLiteral("ошибка оператора")).isEmpty());
        // The meter's test of another instrument never counts as a partner.
        Store(archive, Test(TInstrumentKind::Meter, MeterBytes(0), Year(2022)));

        const TComparisons result =
            history::CompareWithEarlier(archive, Today(TInstrumentKind::TestSet, TestSetBytes(1), Year(2024)));
        QVERIFY2(result.Absent.isEmpty(), qPrintable(result.Absent));
        QCOMPARE(int(result.Earlier.size()), 2);
        QCOMPARE(result.Earlier[0].EarlierUuid, factory);
        QVERIFY(result.Earlier[0].Factory);
        QCOMPARE(result.Earlier[1].EarlierUuid, corrected);
        QVERIFY(!result.Earlier[1].Factory);
        QCOMPARE(result.Earlier[1].EarlierTime, Year(2019).addSecs(60));
        for (const auto& earlier : result.Earlier) {
            QCOMPARE(Flagged(earlier.Comparison), QStringList{"Отв. 3, AB (Кт)"});
            const auto* ratio = Find(earlier.Comparison, "Отв. 3, AB", "Кт");
            QVERIFY(ratio && ratio->ChangePercent);
            QVERIFY(std::abs(*ratio->ChangePercent - 1) < 0.01);
            QCOMPARE(Find(earlier.Comparison, "Отв. 3, BC", "Кт")->Verdict, TVerdict::Pass);
        }
        QCOMPARE(comparison::EarlierTitle(result.Earlier[0]),
                 QStringLiteral("Заводское испытание от 01.06.2015 (испытательная установка): не норма"));
    }

    // The load loss of each test is corrected with the transformer's meter test of that day or
    // the latest before; without one it is not corrected, and so not compared.
    void loadLossWithStoredResistances()
    {
        archive::TArchive archive(FDir.filePath("resistances.sqlite"));
        Store(archive, Test(TInstrumentKind::TestSet, TestSetBytes(0), Year(2018)));
        const TComparisons without =
            history::CompareWithEarlier(archive, Today(TInstrumentKind::TestSet, TestSetBytes(0, 1), Year(2024)));
        QCOMPARE(int(without.Earlier.size()), 1);
        const auto* pk = Find(without.Earlier[0].Comparison, "Потери КЗ", "Pк, Вт");
        QVERIFY(pk);
        QVERIFY2(pk->Note.startsWith("не сравнивается"), qPrintable(pk->Note));

        Store(archive, Test(TInstrumentKind::Meter, MeterBytes(0), Year(2017)));
        const TComparisons with =
            history::CompareWithEarlier(archive, Today(TInstrumentKind::TestSet, TestSetBytes(0, 1), Year(2024)));
        pk = Find(with.Earlier[0].Comparison, "Потери КЗ", "Pк, Вт");
        QVERIFY(pk);
        QCOMPARE(pk->Verdict, TVerdict::Pass);
    }

    // The meter's grid: tap 1, BC 3 % up flags, the rest do not; a stored test is compared with
    // those before it, never with itself, whether named by its UUID or found by its bytes.
    void meterAndItself()
    {
        archive::TArchive archive(FDir.filePath("meter.sqlite"));
        const QString earlier = Store(archive, Test(TInstrumentKind::Meter, MeterBytes(0), Year(2020)));
        const QString today = Store(archive, Test(TInstrumentKind::Meter, MeterBytes(3), Year(2024)));
        for (const QString& uuid : {today, QString()}) {
            const TComparisons result = history::CompareWithEarlier(
                archive, Today(TInstrumentKind::Meter, MeterBytes(3), QDateTime::currentDateTime(), uuid));
            QCOMPARE(int(result.Earlier.size()), 1);
            QCOMPARE(result.Earlier[0].EarlierUuid, earlier);
            QCOMPARE(Flagged(result.Earlier[0].Comparison), QStringList{"ВН отв. 1, BC (R, Ом)"});
        }
        const TComparisons first =
            history::CompareWithEarlier(archive, Today(TInstrumentKind::Meter, MeterBytes(0), {}, earlier));
        QVERIFY(first.Earlier.empty());
        QCOMPARE(first.Absent, comparison::NoEarlierTests);
    }

    // The protocol's trends: only the flagged items, today's test the last point whether the archive
    // holds it yet or not, and never twice.
    void flaggedTrends()
    {
        archive::TArchive archive(FDir.filePath("trends.sqlite"));
        Store(archive, Test(TInstrumentKind::TestSet, TestSetBytes(0), Year(2015), true));
        Store(archive, Test(TInstrumentKind::TestSet, TestSetBytes(0, 1), Year(2019)));
        const auto titles = [](const std::vector<trendplot::TSeries>& series) {
            QStringList t;
            for (const auto& s : series)
                t << QStringLiteral("%1 (%2 точки)").arg(s.Title()).arg(s.Points.size());
            return t;
        };
        const history::TToday ratio = Today(TInstrumentKind::TestSet, TestSetBytes(1), Year(2024));
        const auto trends = history::FlaggedTrends(archive, ratio, history::CompareWithEarlier(archive, ratio));
        QCOMPARE(titles(trends), QStringList{"Отклонение Кт от паспорта: Отв. 3, AB (3 точки)"});
        QCOMPARE(trends[0].Points.back().Time, Year(2024));
        QVERIFY(trends[0].Points.back().Value && *trends[0].Points.back().Value > 0.9);

        const history::TToday same = Today(TInstrumentKind::TestSet, TestSetBytes(0, 2), Year(2024));
        QVERIFY(history::FlaggedTrends(archive, same, history::CompareWithEarlier(archive, same)).empty());

        Store(archive, Test(TInstrumentKind::Meter, MeterBytes(0), Year(2020)));
        const QString stored = Store(archive, Test(TInstrumentKind::Meter, MeterBytes(3), Year(2024)));
        const history::TToday meter = Today(TInstrumentKind::Meter, MeterBytes(3), Year(2024), stored);
        QCOMPARE(titles(history::FlaggedTrends(archive, meter, history::CompareWithEarlier(archive, meter))),
                 QStringList{"Сопротивление обмоток: ВН отв. 1, BC (2 точки)"});
    }

    void nothingToCompare_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("absent");
        QTest::newRow("no serial number") << "" << "МЭТЗ" << "Заводской номер трансформатора не задан: сравнивать не с чем.";
        QTest::newRow("unknown transformer") << "ТМ-9999" << "МЭТЗ" << comparison::NoEarlierTests;
        QTest::newRow("another maker's") << "ТМ-2718" << "ХЭТЗ" << comparison::NoEarlierTests;
    }

    void nothingToCompare()
    {
        QFETCH(QString, serial);
        QFETCH(QString, maker);
        QFETCH(QString, absent);
        archive::TArchive archive(FDir.filePath("nothing.sqlite"));
        if (archive.Transformers().empty())
            Store(archive, Test(TInstrumentKind::TestSet, TestSetBytes(0), Year(2015)));
        history::TToday today = Today(TInstrumentKind::TestSet, TestSetBytes(1), Year(2024));
        today.Nameplate.SerialNumber = serial;
        today.Maker = maker;
        const TComparisons result = history::CompareWithEarlier(archive, today);
        QVERIFY(result.Earlier.empty());
        QCOMPARE(result.Absent, absent);
    }

    void initTestCase() { QVERIFY(FDir.isValid()); }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
