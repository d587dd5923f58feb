// The programs' judgements held against the simulator's truth, fault by fault: the transformer
// measured through M712's own computations (and its winding resistances as the meter reads them)
// must be judged exactly as `m712-sim --print-truth` expects, item for item.
#include "judge.h"
#include "judgementlines.h"
#include "testset/judging.h"
#include "modelrun.h"
#include "productplate.h"

#include <QtTest>

using namespace testing;

// Lets QTest data rows and QFETCH carry a sim::TTransformerFaults value, which addColumn needs
// registered as a metatype.
Q_DECLARE_METATYPE(sim::TTransformerFaults)

namespace {

// Keeps only the truth's lines with a definite verdict and drops those ending in " marginal". The
// programs need not judge a marginal item, but failing one still counts as not in the truth below.
QStringList Decided(const QStringList& truth)
{
    QStringList lines;
    for (const QString& line : truth)
        if (!line.endsWith(QStringLiteral(" marginal")))
            lines << line;
    return lines;
}

} // namespace

class TestSimJudgement : public QObject
{
    Q_OBJECT

private slots:
    void judgedAsTheTruthSays_data()
    {
        QTest::addColumn<sim::TTransformerFaults>("faults");
        QTest::addColumn<QStringList>("failing"); // the truth's failing items, as a cross-check of the row
        sim::TTransformerFaults none;
        QTest::newRow("sound") << none << QStringList{};
        sim::TTransformerFaults shorted;
        // Phase 0 at 5 %, as the row's name reads. The truth then fails the AB and CA ratios at
        // every tap, and the list holds no BC ratio.
        shorted.ShortedTurn = sim::TPhaseFault{0, 5};
        QStringList ratios;
        for (int tap = 1; tap <= sim::TapCount; ++tap)
            ratios << QStringLiteral("ratio %1 AB").arg(tap) << QStringLiteral("ratio %1 CA").arg(tap);
        QTest::newRow("shorted turn A 5 %") << shorted << ratios;
        sim::TTransformerFaults wired;
        QString error;
        wired.WiredGroup = sim::ParseVectorGroup(QStringLiteral("Dyn5"), error);
        QStringList groups;
        for (int tap = 1; tap <= sim::TapCount; ++tap)
            groups << QStringLiteral("group %1").arg(tap);
        QTest::newRow("wired as Dyn5") << wired << groups;
        sim::TTransformerFaults contact;
        contact.Contact = sim::TContactFault{3, 150};
        QTest::newRow("contact at tap 3") << contact << QStringList{"trend 3"};
        sim::TTransformerFaults imbalance;
        imbalance.Imbalance = sim::TPhaseFault{1, 10};
        // Pairs rows 0 to TapCount plus row 0 of phases. Both lists are sorted again before they
        // are compared, so the order here does not decide the result.
        QStringList rows{"imbalance 0 pairs", "imbalance 0 phases"};
        for (int row = 1; row <= sim::TapCount; ++row)
            rows << QStringLiteral("imbalance %1 pairs").arg(row);
        std::sort(rows.begin(), rows.end());
        QTest::newRow("phase B 10 % up") << imbalance << rows;
        sim::TTransformerFaults warm;
        // Not a fault the truth fails anything on. The same temperature also becomes the plate's
        // reference below, in place of the default 75.
        warm.WindingTemperature = 20;
        QTest::newRow("windings at 20 °C") << warm << QStringList{};
    }

    void judgedAsTheTruthSays()
    {
        QFETCH(sim::TTransformerFaults, faults);
        QFETCH(QStringList, failing);
        sim::TModelOptions options = Model(QStringLiteral("630-dyn11"));
        options.TransformerFaults = faults;
        const sim::TTransformer t(options.Nameplate, faults);
        const QStringList truth = Decided(sim::ExpectedJudgements(t));
        // Names the failing items: each line ending in " fail" loses its first word and its
        // verdict, so a line "w ratio 3 AB fail" gives "ratio 3 AB".
        QStringList truthFailing;
        for (const QString& line : truth)
            if (line.endsWith(QStringLiteral(" fail")))
                truthFailing << line.section(QLatin1Char(' '), 1, -2);
        std::sort(truthFailing.begin(), truthFailing.end());
        std::sort(failing.begin(), failing.end());
        // Proves that the row's faults cause exactly the failures its column lists, before the
        // programs are held against the truth.
        QCOMPARE(truthFailing, failing);

        const auto plate = ProductPlate(options.Nameplate, faults.WindingTemperature.value_or(75));
        // One meter grid feeds both the test-set judgement and the resistance judgement, so both
        // see the same winding readings.
        const testobject::TResistanceGrid grid = MeterGrid(t);
        testobject::TJudgementSheet sheet =
            testobject::JudgeTestSet(plate, testset::TestSetValues(MeasuredResults(options, {})), grid);
        const testobject::TJudgementSheet resistances = testobject::JudgeResistances(plate, grid);
        sheet.insert(sheet.end(), resistances.begin(), resistances.end());
        const QStringList judged = JudgementLines(sheet);
        QStringList missing, wrong;
        // Sorts each truth line the programs did not produce word for word by its item. If a
        // judged line starts with the same words before the verdict, the verdict differs and the
        // line is wrong; otherwise the item was never judged. For example, truth "w trend 3 fail"
        // against judged "w trend 3 pass" is wrong.
        for (const QString& line : truth)
            if (!judged.contains(line))
                (judged.filter(QRegularExpression('^' + QRegularExpression::escape(line.section(' ', 0, -2)) + ' '))
                         .isEmpty()
                     ? missing
                     : wrong)
                    << line;
        // Whatever the programs fail, the truth must fail too: nothing else may be failed.
        for (const QString& line : judged)
            if (line.endsWith(QStringLiteral(" fail")) && !truth.contains(line))
                wrong << QStringLiteral("not in the truth: ") + line;
        // Reports verdict mismatches before missing items, and each message lists every offending
        // line.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
        QVERIFY2(missing.isEmpty(), qPrintable("not judged: " + missing.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestSimJudgement)
#include "tst_sim_judgement.moc"
