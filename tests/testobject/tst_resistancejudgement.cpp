// The resistance meter's grid judged: temperature correction, phase balance, the taps' trend; and
// its data file as the test set program reads it.
#include "judgementfixture.h"


#include <cmath>
#include <limits>
#include <random>

using namespace fixture;

namespace {

const QString Balance = QStringLiteral("Сопротивление обмоток");
const QString Trend = QStringLiteral("Сопротивление ВН по отводам");

// Ten taps from +11.25 % down by 2.5 %; the tapped turns are part of the winding, so the
// line-to-line resistance falls by about 32 mΩ a tap. Each reading scattered by up to ±`scatter`.
TResistanceGrid TapSeries(std::mt19937& random, double scatter)
{
    std::uniform_real_distribution<double> noise(-scatter, scatter);
    TResistanceGrid grid{};
    for (int tap = 1; tap <= MaxTapCount; ++tap)
        for (int column = 0; column < 3; ++column)
            grid[std::size_t(tap)][std::size_t(column)] =
                1.3 * (1 + (11.25 - 2.5 * (tap - 1)) / 100) * (1 + noise(random));
    return grid;
}

QList<QString> Failed(const TJudgementSheet& sheet)
{
    QList<QString> items;
    for (const TJudgedTest& test : sheet)
        for (const TJudgement& item : test.Items)
            if (item.Verdict == TVerdict::Fail)
                items << item.Item;
    return items;
}

} // namespace

class TestResistanceJudgement : public QObject
{
    Q_OBJECT

private slots:
    void imbalance_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("c");
        QTest::addColumn<double>("imbalance");
        QTest::addColumn<TVerdict>("verdict");
        QTest::newRow("balanced") << 1.00 << 1.01 << 1.02 << 1.980198 << TVerdict::Pass; // 0.02 / 1.01
        QTest::newRow("on the limit") << 0.99 << 1.00 << 1.01 << 2.0 << TVerdict::Pass;
        QTest::newRow("over") << 1.00 << 1.01 << 1.03 << 2.960526 << TVerdict::Fail; // 0.03 / 1.01333
        QTest::newRow("one missing") << 1.00 << 1.01 << -1.0 << -1.0 << TVerdict::NotJudged;
    }

    // The imbalance is a ratio, so it is the same at the measured and at the reference temperature;
    // pairs and phases of a row are judged apart.
    void imbalance()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, c);
        QFETCH(double, imbalance);
        QFETCH(TVerdict, verdict);
        const auto value = [](double v) { return v < 0 ? std::optional<double>() : std::optional<double>(v); };
        TResistanceGrid grid{};
        grid[2] = {value(a), value(b), value(c), 0.5, 0.5, 0.5};
        for (bool temperature : {true, false}) {
            TNameplate plate = Plate630();
            if (!temperature)
                plate.WindingTemperature.reset();
            const auto sheet = JudgeResistances(plate, grid);
            const TJudgement* pairs = Find(sheet, Balance, QStringLiteral("ВН отв. 2, AB/BC/CA"));
            QVERIFY(pairs);
            QCOMPARE(pairs->Verdict, verdict);
            QCOMPARE(pairs->Tolerance, QStringLiteral("≤2 %"));
            QCOMPARE(pairs->Deviation.has_value(), imbalance >= 0);
            if (imbalance >= 0)
                QVERIFY2(qAbs(*pairs->Deviation - imbalance) < 1e-5, qPrintable(QString::number(*pairs->Deviation)));
            QCOMPARE(Find(sheet, Balance, QStringLiteral("ВН отв. 2, AN/BN/CN"))->Verdict, TVerdict::Pass);
        }
    }

    // R_75 = R (235 + 75) / (235 + 20) for copper, (225 + 75) / (225 + 20) for aluminium.
    void temperatureCorrection()
    {
        TNameplate plate = Plate630();
        plate.LowMaterial = TMaterial::Aluminium;
        TResistanceGrid grid{};
        grid[0] = {0.0016, 0.0016, 0.0016, {}, {}, {}};
        grid[1] = {1.4, 1.4, 1.4, {}, {}, {}};
        auto sheet = JudgeResistances(plate, grid);
        // A few milliohms in mΩ, so that their digits show a few percent of imbalance.
        const TJudgement* low = Find(sheet, Balance, QStringLiteral("НН, AB/BC/CA"));
        QCOMPARE(*low->Measured, 1.6 * 300 / 245);
        QCOMPARE(low->Quantity, QStringLiteral("Rср, мОм"));
        QVERIFY2(low->Note.contains(QStringLiteral("мОм: AB 1.959; BC 1.959; CA 1.959")), qPrintable(low->Note));
        const TJudgement* high = Find(sheet, Balance, QStringLiteral("ВН отв. 1, AB/BC/CA"));
        QCOMPARE(*high->Measured, 1.4 * 310 / 255);
        QCOMPARE(high->Quantity, QStringLiteral("Rср, Ом"));
        QVERIFY(high->Note.contains(QStringLiteral("при 75 °C")));
        plate.HighMaterial.reset();
        sheet = JudgeResistances(plate, grid);
        high = Find(sheet, Balance, QStringLiteral("ВН отв. 1, AB/BC/CA"));
        QCOMPARE(*high->Measured, 1.4);
        QVERIFY(high->Note.contains(QStringLiteral("при температуре измерения")));
    }

    // A contact that adds 15 mΩ (about 1 %) to one tap on every phase is found on that tap and
    // nowhere else; a sound winding with a meter's scatter of ±0.1 % is never flagged, whatever the
    // seed (its worst point strays about 0.2 % off the line).
    void trend_data()
    {
        QTest::addColumn<int>("faultyTap"); // 0: a sound winding
        QTest::addColumn<double>("addedOhms");
        QTest::newRow("sound") << 0 << 0.0;
        QTest::newRow("tap 4") << 4 << 0.015;
        QTest::newRow("first tap") << 1 << 0.015;
        QTest::newRow("last tap") << 10 << 0.015;
        // Bigger than a whole step: a local maximum against the falling trend.
        QTest::newRow("tap 6, 50 mΩ") << 6 << 0.050;
    }

    void trend()
    {
        QFETCH(int, faultyTap);
        QFETCH(double, addedOhms);
        for (unsigned seed = 0; seed < 50; ++seed) {
            std::mt19937 random(seed);
            TResistanceGrid grid = TapSeries(random, 0.001);
            if (faultyTap)
                for (int column = 0; column < 3; ++column)
                    *grid[std::size_t(faultyTap)][std::size_t(column)] += addedOhms;
            QList<QString> expected;
            if (faultyTap)
                for (const char* pair : {"AB", "BC", "CA"})
                    expected << QStringLiteral("Отв. %1, %2").arg(faultyTap).arg(QLatin1String(pair));
            const auto failed = Failed(JudgeResistances(Plate630(), grid));
            QVERIFY2(failed == expected, qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(failed.join(", "))));
        }
    }

    void trendItems()
    {
        std::mt19937 random(1);
        TResistanceGrid grid = TapSeries(random, 0);
        *grid[4][0] += 0.010;
        auto sheet = JudgeResistances(Plate630(), grid);
        const TJudgement* item = Find(sheet, Trend, QStringLiteral("Отв. 4, AB"));
        QVERIFY(item);
        // The straight line through the other nine taps: 1.3 x (1 + 3.75 %) = 1.34875 Ω at 20 °C.
        QVERIFY(qAbs(*item->Declared - 1.34875 * 310 / 255) < 1e-9);
        QVERIFY(qAbs(*item->Measured - 1.35875 * 310 / 255) < 1e-9);
        QVERIFY(qAbs(*item->Deviation - 0.010 / 1.34875 * 100) < 1e-6);
        QCOMPARE(item->Tolerance, QStringLiteral("±0.5 %"));
        // The flat profile of a winding without tapped turns is a straight line too.
        grid = {};
        for (int tap = 1; tap <= 10; ++tap)
            grid[std::size_t(tap)][3] = 0.7 * (1 + 0.0007 * ((tap * 7) % 3 - 1));
        QVERIFY(Failed(JudgeResistances(Plate630(), grid)).isEmpty());
        // Two taps make no trend.
        grid = {};
        grid[1][0] = 1.4;
        grid[2][0] = 1.5;
        sheet = JudgeResistances(Plate630(), grid);
        QCOMPARE(Find(sheet, Trend, QStringLiteral("Отв. 2, AB"))->Verdict, TVerdict::NotJudged);
        sheet = JudgeResistances(Plate630(), {});
        QCOMPARE(sheet.size(), std::size_t(1));
        QCOMPARE(Overall(sheet), TVerdict::NotJudged);
    }

    // The low-voltage winding and every tap of the plate belong to the test; the overall verdict
    // lists what was not measured.
    void notMade_data()
    {
        QTest::addColumn<QString>("rows"); // measured rows: 0 the low-voltage winding, then taps
        QTest::addColumn<QStringList>("notMade");
        QTest::newRow("every row") << "012345" << QStringList{};
        QTest::newRow("taps 4 and 5 missing") << "0123" << QStringList{"сопротивление обмоток ВН на отв. 4–5"};
        QTest::newRow("low voltage alone") << "0" << QStringList{"сопротивление обмоток ВН"};
        QTest::newRow("high voltage alone") << "12345" << QStringList{"сопротивление обмоток НН"};
        QTest::newRow("nothing") << "" << QStringList{"сопротивление обмоток"};
    }

    void notMade()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, notMade);
        TResistanceGrid grid{};
        for (const QChar row : rows)
            grid[std::size_t(row.digitValue())] = {1.4, 1.4, 1.4, {}, {}, {}};
        const TJudgementSheet sheet = JudgeResistances(Plate630(), grid); // five taps
        const TConclusion c = Conclude(sheet);
        QCOMPARE(c.NotMade, notMade);
        QCOMPARE(c.NotJudged, 0); // a row with all three pairs is judged
        QCOMPARE(sheet.front().Made, !rows.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestResistanceJudgement)
#include "tst_resistancejudgement.moc"
