// Today's results against an earlier test, item kind by item kind, with numbers worked by hand.
#include "comparison/comparison.h"
#include "comparison/partners.h"
#include "testobject/judgementfixture.h"

#include <QtTest>

using namespace comparison;
using fixture::Same;
using testobject::TVerdict;

// Lets QTest columns and QFETCH carry optional temperatures. An empty one marks an unknown winding
// temperature.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Notes name the earlier test by this date, shown as 12.05.2019; today's test is called "this
// test".
const QDate Earlier(2019, 5, 12);
const QDate Today(2026, 12, 13);

// The 630 kVA plate with its winding temperature replaced. nullopt gives the "no winding
// temperature" notes.
testobject::TNameplate PlateAt(std::optional<double> windingTemperature)
{
    testobject::TNameplate plate = fixture::Plate630();
    plate.WindingTemperature = windingTemperature;
    return plate;
}

// A copy: the comparison is often a temporary.
std::optional<TComparedItem> Find(const TComparison& comparison, const QString& title, const QString& item)
{
    // Scans the tests in order and returns the first item whose test title and item name both
    // match. It returns nullopt when none does, so callers verify before dereferencing.
    for (const TComparedTest& test : comparison.Tests)
        if (test.Title == title)
            for (const TComparedItem& i : test.Items)
                if (i.Item == item)
                    return i;
    return std::nullopt;
}

// The item's verdict, and its note where the row gives one.
void Check(const std::optional<TComparedItem>& item, TVerdict verdict, const QString& note)
{
    QVERIFY(item);
    QCOMPARE(item->Verdict, verdict);
    // An empty note in a row means only the verdict is checked.
    if (!note.isEmpty())
        QCOMPARE(item->Note, note);
}

// Counts items across all compared tests. This proves that cells or taps measured on neither side
// produce no item.
int ItemCount(const TComparison& comparison)
{
    int count = 0;
    for (const TComparedTest& test : comparison.Tests)
        count += int(test.Items.size());
    return count;
}

// The grid starts empty. Going by the item names looked up, row 0 is the low-voltage winding, row
// n is tap n of the high-voltage one, and columns 0, 1 and 3 are AB, BC and AN.
TMeterTest MeterTest(std::optional<double> temperature, const QDate& date)
{
    return {PlateAt(temperature), {}, date};
}

// A short-circuit test at rated current (36.373 A on tap 3 of the 630 kVA plate).
testobject::TThreePhaseValues ShortCircuit(double lineVolts, double watts)
{
    const double current = 630000 / (std::sqrt(3.0) * 10000);
    return {Same(lineVolts), Same(current), watts};
}

// 15 A in each phase. Only the voltage and the watts change between rows.
testobject::TThreePhaseValues NoLoad(double lineVolts, double watts)
{
    return {Same(lineVolts), Same(15), watts};
}

TTestSetTest TestSetTest(std::optional<double> temperature, const QDate& date)
{
    return {PlateAt(temperature), {}, std::nullopt, date};
}

} // namespace

class TestComparison : public QObject
{
    Q_OBJECT

private slots:
    // One resistance cell on both sides with its winding temperature, and the expected verdict and
    // note. The limit is ±2 %.
    void resistance_data()
    {
        QTest::addColumn<std::optional<double>>("earlierTemperature");
        QTest::addColumn<double>("earlierOhms");
        QTest::addColumn<std::optional<double>>("todayTemperature");
        QTest::addColumn<double>("todayOhms");
        QTest::addColumn<TVerdict>("verdict");
        QTest::addColumn<QString>("note");
        const std::optional<double> t20 = 20.0;
        // Copper: 1 Ω at 20 °C is 1.21569 Ω at 75 °C, and so is 1.058824 Ω at 35 °C (× 310/270).
        QTest::newRow("20 °C then 35 °C, the same at 75 °C") << t20 << 1.0 << std::optional(35.0) << 1.058824
                                                             << TVerdict::Pass << "";
        // At the same temperature a 2.5 % rise exceeds ±2 %.
        QTest::newRow("2.5 % up") << t20 << 1.0 << t20 << 1.025 << TVerdict::Fail << "";
        QTest::newRow("1.9 % down") << t20 << 1.0 << t20 << 0.981 << TVerdict::Pass << "";
        // At 75 °C the earlier value is 1 × 310/255 and today's is 1.025 × 310/261. Their ratio is
        // 1.025 × 255/261 = 1.0014, only 0.14 % up.
        QTest::newRow("2.5 % up, hidden by a warmer winding") << t20 << 1.0 << std::optional(26.0) << 1.025
                                                              << TVerdict::Pass << "";
        QTest::newRow("today's temperature unknown")
            << t20 << 1.0 << std::optional<double>() << 1.0 << TVerdict::NotJudged
            << "не сравнивается: в этом испытании не приведено к температуре приведения: нет температуры обмоток";
        // When the earlier side lacks the temperature, the note names that test by its date
        // instead of "this test".
        QTest::newRow("earlier temperature unknown")
            << std::optional<double>() << 1.0 << t20 << 1.0 << TVerdict::NotJudged
            << "не сравнивается: в испытании от 12.05.2019 не приведено к температуре приведения: нет "
               "температуры обмоток";
        // 1.2 mΩ shows as 0.0012: one digit is 8.3 %, 0.0013 one of 7.7 %; 8.3 % up is no change.
        QTest::newRow("within the meter's last digit") << t20 << 0.0012 << t20 << 0.0013 << TVerdict::Pass
                                                       << "при 75 °C; в пределах разрешения приборов (16.03 %)";
        // 0.0015 against 0.0012 is 25 % up, beyond the 16.03 % allowance.
        QTest::newRow("beyond the meter's last digit") << t20 << 0.0012 << t20 << 0.0015 << TVerdict::Fail << "";
    }

    void resistance()
    {
        QFETCH(std::optional<double>, earlierTemperature);
        QFETCH(double, earlierOhms);
        QFETCH(std::optional<double>, todayTemperature);
        QFETCH(double, todayOhms);
        QFETCH(TVerdict, verdict);
        QFETCH(QString, note);
        TMeterTest earlier = MeterTest(earlierTemperature, Earlier);
        TMeterTest today = MeterTest(todayTemperature, Today);
        // Only cell [2][1], "ВН отв. 2, BC", is set on either side, so exactly one item results.
        earlier.Grid[2][1] = earlierOhms;
        today.Grid[2][1] = todayOhms;
        const TComparison comparison = CompareResistances(earlier, today);
        QCOMPARE(ItemCount(comparison), 1);
        const auto item = Find(comparison, QStringLiteral("Сопротивление обмоток"), QStringLiteral("ВН отв. 2, BC"));
        Check(item, verdict, note);
        // Neither plate sets a resistance tolerance, so the limit is ±2 % on the FieldPractice
        // basis. limitsAreTodaysPlates shows the plate's own figure taking over.
        QCOMPARE(item->Limit, QStringLiteral("±2 %"));
        QCOMPARE(item->Basis, FieldPractice);
        QCOMPARE(Overall(comparison), verdict);
        // A judged item must not carry the not-compared prefix.
        if (verdict != TVerdict::NotJudged)
            QCOMPARE(item->Note.startsWith(QStringLiteral("не сравнивается")), false);
    }

    // A cell measured on only one side still yields an item, NotJudged, whose note names the side
    // that lacks it.
    void resistanceCellsOnOneSideOnly()
    {
        TMeterTest earlier = MeterTest(20, Earlier);
        TMeterTest today = MeterTest(20, Today);
        earlier.Grid[0][0] = 0.002; // only earlier
        today.Grid[1][3] = 1.5;     // only today
        const TComparison comparison = CompareResistances(earlier, today);
        QCOMPARE(ItemCount(comparison), 2); // the 64 cells measured in neither are left out
        const auto lowOnly = Find(comparison, QStringLiteral("Сопротивление обмоток"), QStringLiteral("НН, AB"));
        QVERIFY(lowOnly);
        QCOMPARE(lowOnly->Note, QStringLiteral("не сравнивается: нет измерения в этом испытании"));
        QCOMPARE(lowOnly->Quantity, QStringLiteral("R, мОм"));
        // 0.002 Ω at 20 °C is 2 mΩ × 310/255 = 2.431 mΩ at 75 °C, reported in mΩ.
        QVERIFY(lowOnly->Earlier && std::fabs(*lowOnly->Earlier - 2 * 310.0 / 255) < 1e-9);
        const auto highOnly = Find(comparison, QStringLiteral("Сопротивление обмоток"), QStringLiteral("ВН отв. 1, AN"));
        QVERIFY(highOnly);
        QCOMPARE(highOnly->Note, QStringLiteral("не сравнивается: нет измерения в испытании от 12.05.2019"));
        QCOMPARE(highOnly->Verdict, TVerdict::NotJudged);
    }

    void limitsAreTodaysPlates()
    {
        TMeterTest earlier = MeterTest(20, Earlier);
        TMeterTest today = MeterTest(20, Today);
        earlier.Grid[1][0] = 1.0;
        today.Grid[1][0] = 1.025;
        // Only today's plate widens the limit. The earlier plate keeps the default, yet the 2.5 %
        // rise passes against ±3 %.
        today.Nameplate.Comparison.ResistancePercent = 3;
        const auto item = Find(CompareResistances(earlier, today), QStringLiteral("Сопротивление обмоток"),
                                QStringLiteral("ВН отв. 1, AB"));
        QVERIFY(item);
        QCOMPARE(item->Verdict, TVerdict::Pass);
        QCOMPARE(item->Limit, QStringLiteral("±3 %"));
        QCOMPARE(item->Basis, testobject::OwnTolerance);
    }

    // The earlier ratio is 25 in every phase, and today only phase BC changes. The limit is ±0.5
    // %.
    void ratio_data()
    {
        QTest::addColumn<double>("today");
        QTest::addColumn<TVerdict>("verdict");
        QTest::newRow("0.6 % up") << 25 * 1.006 << TVerdict::Fail;
        QTest::newRow("0.6 % down") << 25 * 0.994 << TVerdict::Fail;
        QTest::newRow("0.4 % up") << 25 * 1.004 << TVerdict::Pass;
        QTest::newRow("the same") << 25.0 << TVerdict::Pass;
    }

    void ratio()
    {
        QFETCH(double, today);
        QFETCH(TVerdict, verdict);
        TTestSetTest earlier = TestSetTest(20, Earlier);
        TTestSetTest now = TestSetTest(20, Today);
        // Index 2 is reported as "Отв. 3", so taps are counted from zero here.
        earlier.Values.Ratio[2] = testobject::TRatioValues{Same(25), {11, 11, 11}};
        now.Values.Ratio[2] = testobject::TRatioValues{{25, today, 25}, {11, 11, 11}};
        // Tap 4 exists only today, so its three phases come out NotJudged.
        now.Values.Ratio[3] = testobject::TRatioValues{Same(24.375), {11, 11, 11}};
        const TComparison comparison = CompareTestSets(earlier, now);
        const auto item = Find(comparison, QStringLiteral("Коэффициент трансформации"), QStringLiteral("Отв. 3, BC"));
        QVERIFY(item);
        QCOMPARE(item->Verdict, verdict);
        QCOMPARE(item->Limit, QStringLiteral("±0.5 %"));
        // The change is today/25 − 1 in percent. For example, 25 × 1.006 gives 0.6 %.
        QVERIFY(std::fabs(*item->ChangePercent - (today / 25 - 1) * 100) < 1e-9);
        QCOMPARE(Find(comparison, QStringLiteral("Коэффициент трансформации"), QStringLiteral("Отв. 3, AB"))->Verdict,
                 TVerdict::Pass);
        const auto tap4 = Find(comparison, QStringLiteral("Коэффициент трансформации"), QStringLiteral("Отв. 4, CA"));
        QVERIFY(tap4);
        QCOMPARE(tap4->Verdict, TVerdict::NotJudged);
        // Three phases on tap 3 plus three on tap 4; the test set's other values stay empty and
        // give no items.
        QCOMPARE(ItemCount(comparison), 6); // no other test, no other tap
    }

    void lowVoltageLoss_data()
    {
        QTest::addColumn<double>("todayVolts");
        QTest::addColumn<double>("todayWatts");
        QTest::addColumn<TVerdict>("verdict");
        QTest::addColumn<QString>("note");
        // 100 W at 380 V is 108.16 W at 395.2 V (4 % up) by the square law.
        QTest::newRow("4 % apart, the same core") << 395.2 << 108.16 << TVerdict::Pass
                                                  << "предыдущее приведено к 395.2 В (измерено при 380 В): P × (U/U₀)²; "
                                                     "в пределах разрешения приборов (0.03 %)";
        // 108.16 × 1.12 is 12 % over the converted earlier loss, beyond +10 %.
        QTest::newRow("4 % apart, 12 % more loss") << 395.2 << 108.16 * 1.12 << TVerdict::Fail << "";
        // 402.8 V is 6 % above 380 V, past the 5 % within which the square-law conversion is used.
        QTest::newRow("6 % apart") << 402.8 << 112.36 << TVerdict::NotJudged
                                   << "не сравнивается: напряжения испытаний 380 В и 402.8 В различаются больше чем на 5 %";
        // At equal voltage there is no conversion, and 9 % more loss stays inside the one-sided
        // +10 %.
        QTest::newRow("the same voltage, 9 % more") << 380.0 << 109.0 << TVerdict::Pass << "";
    }

    void lowVoltageLoss()
    {
        QFETCH(double, todayVolts);
        QFETCH(double, todayWatts);
        QFETCH(TVerdict, verdict);
        QFETCH(QString, note);
        TTestSetTest earlier = TestSetTest(20, Earlier);
        TTestSetTest today = TestSetTest(20, Today);
        // The window's total is half the sum of the three pairs: 200/3 W each is 100 W.
        earlier.Values.LowVoltage = testobject::TLowVoltageValues{Same(380), Same(0.1), Same(200.0 / 3)};
        // Each pair gets two thirds of todayWatts, so the window's total equals todayWatts.
        today.Values.LowVoltage =
            testobject::TLowVoltageValues{Same(todayVolts), Same(0.1), Same(todayWatts * 2 / 3)};
        const auto item =
            Find(CompareTestSets(earlier, today), QStringLiteral("Холостой ход при малом напряжении"), QStringLiteral("Потери ХХ"));
        Check(item, verdict, note);
        QCOMPARE(item->Limit, QStringLiteral("+10 %"));
    }

    void noLoadAtRatedVoltage_data()
    {
        QTest::addColumn<double>("todayVolts");
        QTest::addColumn<double>("todayWatts");
        QTest::addColumn<TVerdict>("verdict");
        QTest::addColumn<QString>("note");
        // 1000 W at 400 V measured at 390 V is 1000 × 0.950625 = 950.6 W. Once converted back to
        // 400 V it is unchanged.
        QTest::newRow("at 390 V, the same at 400 V") << 390.0 << 1000 * (390.0 / 400) * (390.0 / 400) << TVerdict::Pass << "";
        QTest::newRow("12 % more") << 400.0 << 1120.0 << TVerdict::Fail << "";
        // 300 V is 25 % below the rated 400 V, more than the 10 % allowed for conversion to rated
        // voltage.
        QTest::newRow("far from rated voltage")
            << 300.0 << 600.0 << TVerdict::NotJudged
            << "не сравнивается: в этом испытании не приведено к номинальному напряжению: измерено при 300 В, Uном = "
               "400 В: отличие больше 10 %, пересчёт к номинальному напряжению недостоверен";
    }

    void noLoadAtRatedVoltage()
    {
        QFETCH(double, todayVolts);
        QFETCH(double, todayWatts);
        QFETCH(TVerdict, verdict);
        QFETCH(QString, note);
        TTestSetTest earlier = TestSetTest(20, Earlier);
        TTestSetTest today = TestSetTest(20, Today);
        // The earlier test is at the rated 400 V, so only today's reading needs converting.
        earlier.Values.NoLoad = NoLoad(400, 1000);
        today.Values.NoLoad = NoLoad(todayVolts, todayWatts);
        Check(Find(CompareTestSets(earlier, today), QStringLiteral("Холостой ход"), QStringLiteral("Потери ХХ")), verdict,
              note);
    }

    // Both sides at the 75 °C reference temperature need no conversion. Pk has a one-sided +5 %
    // limit, uk ±3 %.
    void loadAtReferenceTemperature_data()
    {
        QTest::addColumn<double>("ukFactor");
        QTest::addColumn<double>("lossFactor");
        QTest::addColumn<std::optional<double>>("todayTemperature");
        QTest::addColumn<TVerdict>("lossVerdict");
        QTest::addColumn<TVerdict>("ukVerdict");
        const std::optional<double> reference = 75.0;
        QTest::newRow("the same") << 1.0 << 1.0 << reference << TVerdict::Pass << TVerdict::Pass;
        // Pk 6 % over +5 % and uk 3.5 % over ±3 % both fail.
        QTest::newRow("Pk 6 % up, uk 3.5 % up") << 1.035 << 1.06 << reference << TVerdict::Fail << TVerdict::Fail;
        QTest::newRow("Pk 4 % up, uk 2.5 % down") << 0.975 << 1.04 << reference << TVerdict::Pass << TVerdict::Pass;
        // Without today's winding temperature uk at 75 °C lies within -1.0 … +1.8 % of the reading.
        QTest::newRow("unknown temperature, the same uk") << 1.0 << 1.0 << std::optional<double>() << TVerdict::NotJudged
                                                          << TVerdict::Pass;
        // 1.02 × (0.99 … 1.018) gives +0.98 … +3.84 %. That range straddles +3 %, so uk cannot be
        // judged.
        QTest::newRow("unknown temperature, uk 2 % up: the limit inside the range")
            << 1.02 << 1.0 << std::optional<double>() << TVerdict::NotJudged << TVerdict::NotJudged;
        // 1.06 × (0.99 … 1.018) gives +4.94 … +7.9 %, entirely beyond +3 %, so uk fails even
        // without the temperature.
        QTest::newRow("unknown temperature, uk 6 % up") << 1.06 << 1.0 << std::optional<double>() << TVerdict::NotJudged
                                                        << TVerdict::Fail;
    }

    void loadAtReferenceTemperature()
    {
        QFETCH(double, ukFactor);
        QFETCH(double, lossFactor);
        QFETCH(std::optional<double>, todayTemperature);
        QFETCH(TVerdict, lossVerdict);
        QFETCH(TVerdict, ukVerdict);
        // The earlier test is at the reference temperature, so only today's temperature decides
        // whether Pk can be converted.
        TTestSetTest earlier = TestSetTest(75, Earlier);
        TTestSetTest today = TestSetTest(todayTemperature, Today);
        earlier.Values.ShortCircuit = ShortCircuit(550, 7600);
        today.Values.ShortCircuit = ShortCircuit(550 * ukFactor, 7600 * lossFactor);
        const TComparison comparison = CompareTestSets(earlier, today);
        const auto loss = Find(comparison, QStringLiteral("Короткое замыкание"), QStringLiteral("Потери КЗ"));
        const auto uk = Find(comparison, QStringLiteral("Короткое замыкание"), QStringLiteral("Напряжение КЗ"));
        QVERIFY(loss && uk);
        QCOMPARE(loss->Verdict, lossVerdict);
        QCOMPARE(uk->Verdict, ukVerdict);
        QCOMPARE(loss->Limit, QStringLiteral("+5 %"));
        QCOMPARE(uk->Limit, QStringLiteral("±3 %"));
        if (!todayTemperature)
            QVERIFY2(loss->Note.startsWith(QStringLiteral("не сравнивается: в этом испытании не приведено к температуре "
                                                          "приведения")),
                     qPrintable(loss->Note));
    }

    void loadOnAnotherTap()
    {
        TTestSetTest earlier = TestSetTest(75, Earlier);
        TTestSetTest today = TestSetTest(75, Today);
        earlier.Values.ShortCircuit = today.Values.ShortCircuit = ShortCircuit(550, 7600);
        // Today's plate moves the load test to tap 4 while the earlier one stays on tap 3, so the
        // losses are not compared.
        today.Nameplate.Judgement.LoadTap = 4;
        const auto loss =
            Find(CompareTestSets(earlier, today), QStringLiteral("Короткое замыкание"), QStringLiteral("Потери КЗ"));
        QVERIFY(loss);
        QCOMPARE(loss->Note, QStringLiteral("не сравнивается: опыты на разных отводах: 3 и 4"));
    }

    // Each row gives a stored history and the expected factory and previous partners, with an
    // empty string for none. The fourth field of a stored test marks it as the factory test.
    void partners_data()
    {
        using T = TStoredTest;
        // 1 June, 10:00 UTC, of the given year.
        const auto at = [](int year) { return QDateTime(QDate(year, 6, 1), QTime(10, 0), Qt::UTC); };
        QTest::addColumn<std::vector<TStoredTest>>("history");
        QTest::addColumn<QString>("factory");
        QTest::addColumn<QString>("previous");
        const T factory{"f", TInstrument::TestSet, at(2010), true};
        const T y2015{"a", TInstrument::TestSet, at(2015)};
        const T y2020{"b", TInstrument::TestSet, at(2020)};
        T replaced{"c", TInstrument::TestSet, at(2022)};
        replaced.Replaced = true;
        T deleted{"d", TInstrument::TestSet, at(2023)};
        deleted.Deleted = true;
        const T meter{"m", TInstrument::Meter, at(2024)};
        const T later{"z", TInstrument::TestSet, at(2030)};
        // Unsorted input still yields the latest earlier test, 2020, as previous.
        QTest::newRow("factory and previous") << std::vector{y2015, factory, y2020} << "f" << "b";
        // Replaced, deleted, meter tests and the 2030 test after today are all passed over,
        // leaving 2020 as previous.
        QTest::newRow("replaced, deleted, other instrument and later ones skipped")
            << std::vector{factory, y2020, replaced, deleted, meter, later} << "f" << "b";
        // The factory test alone is not also taken as the previous one.
        QTest::newRow("only the factory test") << std::vector{factory} << "f" << "";
        QTest::newRow("no factory test") << std::vector{y2020, y2015} << "" << "b";
        // Only a later test and one of another instrument remain, so neither partner is found.
        QTest::newRow("nothing earlier") << std::vector{later, meter} << "" << "";
    }

    void partners()
    {
        QFETCH(std::vector<TStoredTest>, history);
        QFETCH(QString, factory);
        QFETCH(QString, previous);
        // Today is 13 December 2026, 09:00 UTC, so the 2030 row counts as later.
        const TStoredTest today{"t", TInstrument::TestSet, QDateTime(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC)};
        history.push_back(today); // today's own record is never its partner
        const TPartners partners = ComparisonPartners(history, today);
        // value_or maps nullopt to the empty string the rows use for "none".
        QCOMPARE(partners.Factory.value_or(QString()), factory);
        QCOMPARE(partners.Previous.value_or(QString()), previous);
    }
};

QTEST_GUILESS_MAIN(TestComparison)
#include "tst_comparison.moc"
