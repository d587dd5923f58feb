// The test set's records as the judgements see them: only what the result tables would show.
#include "testset/judging.h"

#include <QtTest>

#include <limits>

class TestJudgingM712 : public QObject
{
    Q_OBJECT

private slots:
    void values()
    {
        constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
        testset::TResults r;
        r.LowVoltageData.Status = {1, 0, 1}; // the pair BC not measured yet
        r.LowVoltageData.Voltage = {380, 381, 382};
        r.LowVoltageData.Current = {0.002f, 0.002f, 0.003f};
        r.LowVoltageData.Power = {0.5f, 0.6f, NaN};
        r.NoLoadData.Status = 1;
        r.NoLoadData.LineVoltage = {400, 401, 402};
        r.NoLoadData.Current = {5, 4, 6};
        r.NoLoadData.Power = {300, 400, 400};
        r.ShortCircuitData.Power = {100, 100, 100}; // no status bit: no data
        r.RatioData[2].Status = 1u | 1u << 18;       // the pair BC has no ratio
        r.RatioData[2].HighLineVoltage = {10000, 10000, 10000};
        r.RatioData[2].LowLineVoltage = {400, 400, 0};
        r.RatioData[2].Angle = {330, 330, 345};
        r.RatioData[3].HighLineVoltage = {10000, 10000, 10000}; // no status bit

        const testobject::TTestSetValues v = testset::TestSetValues(r);
        QVERIFY(v.LowVoltage);
        QCOMPARE(*v.LowVoltage->Voltage[0], 380.0);
        QVERIFY(!v.LowVoltage->Voltage[1]);
        QVERIFY(!v.LowVoltage->Power[1]);
        QVERIFY(!v.LowVoltage->Power[2]); // NaN
        QCOMPARE(*v.LowVoltage->Current[2], double(0.003f));

        QVERIFY(v.NoLoad);
        QCOMPARE(*v.NoLoad->LineVoltage[2], 402.0);
        QCOMPARE(*v.NoLoad->Current[1], 4.0);
        QCOMPARE(*v.NoLoad->TotalPower, 1100.0);
        QVERIFY(!v.ShortCircuit);

        const auto& tap3 = v.Ratio[2];
        QVERIFY(tap3);
        QCOMPARE(*tap3->Ratio[0], 25.0);
        QCOMPARE(tap3->Clock[0], std::optional(1)); // 330° is one o'clock
        QVERIFY(!tap3->Ratio[1] && !tap3->Clock[1]);
        QVERIFY(!tap3->Ratio[2]); // no low-side voltage: no ratio, but a clock number
        QCOMPARE(tap3->Clock[2], std::optional(0));
        QVERIFY(!v.Ratio[3]);

        r.NoLoadData.Power[1] = NaN;
        QVERIFY(!testset::TestSetValues(r).NoLoad->TotalPower);
    }
};

QTEST_GUILESS_MAIN(TestJudgingM712)
#include "tst_judging_m712.moc"
