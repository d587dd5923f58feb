// The nameplate's own arithmetic: the taps' declared ratios and the vector group letters.
#include "testobject/nameplate.h"

#include <QtTest>

using namespace testobject;

// Registering the type lets it serve as a data column of the vector group table and be compared
// there through QTEST.
Q_DECLARE_METATYPE(testobject::TVectorGroup)

namespace {
// The plate the ratio rows are worked from: 10 kV over 400 V, with ten taps starting at +11.25 %
// and stepping down by 2.5 %.
TNameplate Plate630()
{
    TNameplate n;
    n.RatedPowerKva = 630;
    n.HighVoltage = 10000;
    n.LowVoltage = 400;
    n.TapCount = 10;
    n.Tap1OffsetPercent = 11.25;
    n.TapStepPercent = 2.5;
    return n;
}

// Builds the parsed form a row expects: each winding's connection kind and whether its neutral is
// brought out, then the clock number. The rows set the flag for the N in "YN" or "yn".
TVectorGroup Group(TConnectionKind high, bool highN, TConnectionKind low, bool lowN, int clock)
{
    return {{high, highN}, {low, lowN}, clock};
}

// Short aliases, so that a row's expected group reads like the letters of its text.
constexpr auto Y = TConnectionKind::Star;
constexpr auto D = TConnectionKind::Delta;
constexpr auto Z = TConnectionKind::Zigzag;
} // namespace

class TestNameplate : public QObject
{
    Q_OBJECT

private slots:
    void declaredRatio_data()
    {
        QTest::addColumn<int>("tap");
        QTest::addColumn<double>("ratio");
        // 10000 V × (1 + 11.25 %) = 11125 V, and 11125 V / 400 V = 27.8125.
        QTest::newRow("tap 1") << 1 << 27.8125;
        QTest::newRow("tap 5") << 5 << 25.3125; // 11.25 - 4 x 2.5 = 1.25 %: 10125 V / 400 V
        // Tap 10 sits at 11.25 − 9 × 2.5 = −11.25 %, so 8875 V / 400 V = 22.1875.
        QTest::newRow("tap 10") << 10 << 22.1875;
    }

    void declaredRatio()
    {
        QFETCH(int, tap);
        QFETCH(double, ratio);
        const auto k = DeclaredRatio(Plate630(), tap);
        QVERIFY(k);
        QCOMPARE(*k, ratio);
    }

    // Any input the ratio cannot be worked from gives no value rather than a number. That covers a
    // tap outside 1..TapCount, a missing low voltage and a missing step.
    void ratioNotJudgedWithoutData()
    {
        QVERIFY(!DeclaredRatio(Plate630(), 0));
        QVERIFY(!DeclaredRatio(Plate630(), 11));
        TNameplate n = Plate630();
        // Lowering the tap count moves the upper bound with it, so tap 3 is still judged and tap 4
        // is not.
        n.TapCount = 3;
        QVERIFY(DeclaredRatio(n, 3));
        QVERIFY(!DeclaredRatio(n, 4));
        n.LowVoltage.reset();
        QVERIFY(!DeclaredRatio(n, 1));
        n = Plate630();
        n.TapStepPercent.reset();
        // Without a step, the tapped high voltage itself is unknown. TapHighVoltage is then empty
        // as well, not only the ratio.
        QVERIFY(!TapHighVoltage(n, 1));
    }

    void parseVectorGroup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<TVectorGroup>("group");
        QTest::addColumn<QString>("normal");
        QTest::newRow("Dyn11") << "Dyn11" << true << Group(D, false, Y, true, 11) << "Dyn11";
        QTest::newRow("Yyn0") << "Yyn0" << true << Group(Y, false, Y, true, 0) << "Yyn0";
        QTest::newRow("YNd11") << "YNd11" << true << Group(Y, true, D, false, 11) << "YNd11";
        QTest::newRow("Yzn11") << "Yzn11" << true << Group(Y, false, Z, true, 11) << "Yzn11";
        QTest::newRow("Dd0") << "Dd0" << true << Group(D, false, D, false, 0) << "Dd0";
        QTest::newRow("Dzn0") << "Dzn0" << true << Group(D, false, Z, true, 0) << "Dzn0";
        QTest::newRow("spaces, other case") << " dYN5 " << true << Group(D, false, Y, true, 5) << "Dyn5";
        // Refused rows: the clock must lie in 0..11, be one or two digits and fit the connection
        // pair. Yy needs an even clock and Dy an odd one, and only a star or zigzag takes N.
        QTest::newRow("empty") << "" << false << TVectorGroup{} << "";
        QTest::newRow("no clock") << "Dyn" << false << TVectorGroup{} << "";
        QTest::newRow("clock 12") << "Yy12" << false << TVectorGroup{} << "";
        QTest::newRow("three digits") << "Dyn111" << false << TVectorGroup{} << "";
        QTest::newRow("odd clock, two stars") << "Yyn11" << false << TVectorGroup{} << "";
        QTest::newRow("even clock, star-delta") << "Dyn0" << false << TVectorGroup{} << "";
        QTest::newRow("delta with neutral") << "DNyn11" << false << TVectorGroup{} << "";
        QTest::newRow("unknown letter") << "Xyn11" << false << TVectorGroup{} << "";
        QTest::newRow("trailing text") << "Dyn11 x" << false << TVectorGroup{} << "";
        QTest::newRow("negative clock") << "Dyn-1" << false << TVectorGroup{} << "";
    }

    // A refused text is checked only for a reason containing the word for "group". An accepted one
    // must give both the expected form and the normal spelling back.
    void parseVectorGroup()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QString error;
        const auto group = ParseVectorGroup(text, error);
        QCOMPARE(group.has_value(), valid);
        if (!valid) {
            // The user reads the reason, so it is there and it is Russian.
            QVERIFY(error.contains(QStringLiteral("групп")));
            return;
        }
        // QTEST compares against the row's "group" column, which relies on the metatype declared
        // above and on TVectorGroup's equality.
        QTEST(*group, "group");
        QTEST(VectorGroupText(*group), "normal");
    }

    // SetVectorGroup keeps VectorGroupText and the parsed VectorGroup in step, whether it accepts,
    // refuses or clears.
    void setVectorGroupKeepsTextAndFormTogether()
    {
        TNameplate n;
        QString error;
        QVERIFY(SetVectorGroup(n, QStringLiteral("Dyn11"), error));
        QCOMPARE(n.VectorGroup->Clock, 11);
        QVERIFY(!SetVectorGroup(n, QStringLiteral("Dyn12"), error));
        QCOMPARE(n.VectorGroupText, QStringLiteral("Dyn11")); // a refused text changes nothing
        // An empty text is accepted, not refused, and it clears both the text and the parsed form.
        QVERIFY(SetVectorGroup(n, QString(), error));
        QVERIFY(!n.VectorGroup);
        QVERIFY(n.VectorGroupText.isEmpty());
    }
};

// These tests create no Qt objects that need an application, so the runner is built without one.
QTEST_APPLESS_MAIN(TestNameplate)
#include "tst_nameplate.moc"
