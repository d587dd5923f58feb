// The test set's results judged against the plate; every figure below is worked by hand.
#include "judgementfixture.h"

#include "testobject/verdicttexts.h"

using namespace fixture;

namespace {

// The titles of the judged tests and of their items. Find matches them exactly against
// TJudgedTest::Title and TJudgement::Item, so any wording that differs in the sheet makes Find
// return nullptr.
const QString Ratio = QStringLiteral("Коэффициент трансформации");
const QString Group = QStringLiteral("Группа соединения");
const QString LowVoltageTest = QStringLiteral("Холостой ход при малом напряжении");
const QString NoLoad = QStringLiteral("Холостой ход");
const QString Load = QStringLiteral("Короткое замыкание");
const QString NoLoadLoss = QStringLiteral("Потери ХХ");
const QString NoLoadCurrent = QStringLiteral("Ток ХХ");
const QString LoadLoss = QStringLiteral("Потери КЗ");
const QString Impedance = QStringLiteral("Напряжение КЗ");

// A balanced three-phase run. The three line voltages and the three currents are each filled by
// Same(), and `watts` is the total power of the run.
TThreePhaseValues ThreePhase(double volts, double amps, double watts)
{
    return {Same(volts), Same(amps), watts};
}

// The load test at half the rated current of tap 3 (36.373 A): P_k(I_r) = 4 x 1800 = 7200 W,
// uk = 275 x 2 / 10000 = 5.5 %.
TThreePhaseValues HalfCurrentLoadTest()
{
    // 36.373 A is the high-side rated current at tap 3 of the 630 kVA plate: 630000 / (√3 x
    // 10000). At half that current the loss at rated current is four times the 1800 W read
    // (current squared), and 275 V doubles to 550 V, which is 5.5 % of 10000 V.
    return ThreePhase(275, 36.373066958946424 / 2, 1800);
}

// Line-to-line resistances at 20 °C: 1.4 Ω on the high side at every tap, 1.6 mΩ on the low side.
TResistanceGrid Resistances()
{
    // Value-initialised so that every row not set below stays empty. Row 0 is the low side and
    // rows 1 to 5 are the plate's taps by number; loadLoss reads row 3 for the load tap.
    TResistanceGrid grid{};
    // Of the six entries, the first three are line-to-line resistances and the last three are
    // per-phase ones, left empty here. The "phases" case in loadLoss fills only the per-phase
    // entries.
    grid[0] = {0.0016, 0.0016, 0.0016, {}, {}, {}};
    // The row index is the tap number itself, so the grid needs at least six rows for this
    // five-tap plate.
    for (int tap = 1; tap <= 5; ++tap)
        grid[std::size_t(tap)] = {1.4, 1.4, 1.4, {}, {}, {}};
    return grid;
}

// Everything measured as a sound transformer gives it.
TTestSetValues SoundValues()
{
    // missingInput and impossibleReading first check that these readings pass everything. Each
    // later change then stands alone as the only reason an item is not judged.
    TTestSetValues v;
    // A low-voltage run at 380 V with pair powers of 600, 600 and 700 W. Half their sum is 950 W;
    // x (400/380)² it becomes 1052.63 W, within +15 % of 1050 W.
    v.LowVoltage = TLowVoltageValues{Same(380), Same(2), Triple(600, 600, 700)};
    // At the rated 400 V: 1100 W is +4.76 % of 1050 W, and 5 A of 909.327 A is 0.5499 %, below the
    // plate's 0.6 %.
    v.NoLoad = ThreePhase(400, 5, 1100);
    v.ShortCircuit = HalfCurrentLoadTest();
    // Each tap's ratio is set 0.1 % above its declared value, inside ±0.5 %, with clock 11 on
    // every pair to match Dyn11. The dereference relies on DeclaredRatio giving a value for every
    // tap from 1 to 5 of this plate.
    for (int tap = 1; tap <= 5; ++tap) {
        const double k = *DeclaredRatio(Plate630(), tap);
        // Ratio is indexed from 0, so tap 1 goes to Ratio[0].
        v.Ratio[std::size_t(tap - 1)] = TRatioValues{Same(k * 1.001), {11, 11, 11}};
    }
    return v;
}

// Checks one item's verdict, and checks that a measured value and a deviation are present exactly
// when expected. Measured values are compared to a relative 1e-6 (absolute below 1); deviations,
// which are percentages, to an absolute 1e-3.
void CompareItem(const TJudgement* item, std::optional<double> measured, std::optional<double> deviation,
                 TVerdict verdict)
{
    // On failure QVERIFY returns from this helper, before the pointer is dereferenced below.
    QVERIFY(item);
    QCOMPARE(item->Verdict, verdict);
    // Presence is compared before the value, so a missing Measured fails here instead of being
    // dereferenced.
    QCOMPARE(item->Measured.has_value(), measured.has_value());
    // The margin scales with the expected value but never drops below 1e-6. For 1052.63 W it is
    // about 0.00105 W; for a 0.55 % current it is 1e-6.
    if (measured)
        QVERIFY2(qAbs(*item->Measured - *measured) < 1e-6 * qMax(1.0, qAbs(*measured)),
                 qPrintable(QString::number(*item->Measured, 'g', 12)));
    // The same order applies to the deviation: presence first, then the value within 0.001
    // percentage points.
    QCOMPARE(item->Deviation.has_value(), deviation.has_value());
    if (deviation)
        QVERIFY2(qAbs(*item->Deviation - *deviation) < 1e-3, qPrintable(QString::number(*item->Deviation, 'g', 12)));
}

// Short aliases for the three verdicts, used in the data rows.
const auto Pass = TVerdict::Pass;
const auto Fail = TVerdict::Fail;
const auto NotJudged = TVerdict::NotJudged;
// An empty optional, passed to CompareItem to mean that no value is expected.
const std::optional<double> None;

} // namespace

// Each slot builds a plate and its readings, judges them with JudgeTestSet and looks up one item
// by test title and item name. The _data slots feed their rows to the slot of the same name.
class TestJudgement : public QObject
{
    Q_OBJECT

private slots:
    // measured is the ratio read on all three pairs, and deviation is its percent difference from
    // the tap's declared ratio. The limit is ±0.5 % on these taps, which are not the principal
    // tap.
    void ratio_data()
    {
        QTest::addColumn<int>("tap");
        QTest::addColumn<double>("measured");
        QTest::addColumn<double>("deviation");
        QTest::addColumn<TVerdict>("verdict");
        // Tap 1 of this plate: 10500 / 400 = 26.25; tap 5: 9500 / 400 = 23.75.
        QTest::newRow("exact") << 1 << 26.25 << 0.0 << Pass;
        QTest::newRow("just inside") << 1 << 26.38 << 0.495238 << Pass;  // 0.13 / 26.25
        // 23.86875 is exactly +0.5 % of 23.75, and it passes: the limit is inclusive.
        QTest::newRow("on the limit") << 5 << 23.86875 << 0.5 << Pass;   // 23.75 x 1.005
        // 0.12 / 23.75 = +0.505 %, just beyond the limit.
        QTest::newRow("just outside") << 5 << 23.87 << 0.505263 << Fail; // 0.12 / 23.75
        // The limit holds in both directions: -0.533 % fails.
        QTest::newRow("below") << 1 << 26.11 << -0.533333 << Fail;       // -0.14 / 26.25
    }

    // Only the chosen tap has ratios, and it has no clock numbers. The CA item is looked up, the
    // third of the three values Same() fills.
    void ratio()
    {
        QFETCH(int, tap);
        QFETCH(double, measured);
        QFETCH(double, deviation);
        QFETCH(TVerdict, verdict);
        TTestSetValues v;
        v.Ratio[std::size_t(tap - 1)] = TRatioValues{Same(measured), {}};
        // No resistance grid is passed; the ratio judgement does not use one.
        const auto sheet = JudgeTestSet(Plate630(), v, std::nullopt);
        const QString item = QStringLiteral("Отв. %1, CA").arg(tap);
        CompareItem(Find(sheet, Ratio, item), measured, deviation, verdict);
        // Taps 1 and 5 are not the principal tap, so the plain ±0.5 % is shown and not one derived
        // from uk.
        QCOMPARE(Find(sheet, Ratio, item)->Tolerance, QStringLiteral("±0.5 %"));
    }

    void ratioNotJudged()
    {
        TNameplate plate = Plate630();
        // The plate now has three taps, so the reading on tap 5 is on a tap the plate lacks.
        plate.TapCount = 3;
        TTestSetValues v;
        v.Ratio[0] = TRatioValues{Same(26.25), {}};
        // Index 1 is the BC pair, so only that pair lacks a ratio.
        v.Ratio[0]->Ratio[1].reset();               // an invalid pair
        v.Ratio[4] = TRatioValues{Same(23.75), {}}; // a tap the plate does not have
        auto sheet = JudgeTestSet(plate, v, std::nullopt);
        // AB is still judged: 26.25 is tap 1's declared ratio, so the deviation is 0.
        CompareItem(Find(sheet, Ratio, QStringLiteral("Отв. 1, AB")), 26.25, 0.0, Pass);
        CompareItem(Find(sheet, Ratio, QStringLiteral("Отв. 1, BC")), None, None, NotJudged);
        // Tap 5 keeps its measured value but gets no deviation, since the plate declares no ratio
        // for it.
        CompareItem(Find(sheet, Ratio, QStringLiteral("Отв. 5, AB")), 23.75, None, NotJudged);
        // A tap with no readings adds no item at all.
        QVERIFY(!Find(sheet, Ratio, QStringLiteral("Отв. 2, AB"))); // not measured: not listed
        // Without the low voltage no declared ratio can be formed. Even the exact tap-1 reading
        // goes unjudged, and its note must explain why.
        plate.LowVoltage.reset();
        sheet = JudgeTestSet(plate, v, std::nullopt);
        CompareItem(Find(sheet, Ratio, QStringLiteral("Отв. 1, AB")), 26.25, None, NotJudged);
        QVERIFY(!Find(sheet, Ratio, QStringLiteral("Отв. 1, AB"))->Note.isEmpty());
        // With nothing measured the ratio test still appears, fourth in the sheet, with a single
        // NotJudged item. Index 3 ties this check to the order of tests in the sheet.
        sheet = JudgeTestSet(plate, {}, std::nullopt);
        QCOMPARE(sheet.at(3).Title, Ratio);
        QCOMPARE(sheet.at(3).Items.size(), std::size_t(1));
        QCOMPARE(sheet.at(3).Items.front().Verdict, NotJudged);
    }

    // `shown` is the clock number expected as the item's measured value, or -1 for none.
    void group_data()
    {
        QTest::addColumn<QString>("plateGroup");
        QTest::addColumn<int>("ab");
        QTest::addColumn<int>("bc");
        QTest::addColumn<int>("ca"); // -1: no clock number for the pair
        QTest::addColumn<int>("shown");
        QTest::addColumn<TVerdict>("verdict");
        QTest::newRow("all agree") << "Dyn11" << 11 << 11 << 11 << 11 << Pass;
        // When one pair disagrees, the item shows the odd clock, 5, and the item fails.
        QTest::newRow("one pair off") << "Dyn11" << 11 << 11 << 5 << 5 << Fail;
        QTest::newRow("wrong group") << "Dyn11" << 1 << 1 << 1 << 1 << Fail;
        // A pair with no clock number is skipped; the other two agree with 11, so the item passes.
        QTest::newRow("pair without clock") << "Dyn11" << 11 << -1 << 11 << 11 << Pass;
        // With no clock on any pair there is no measured value and no verdict.
        QTest::newRow("no clock at all") << "Dyn11" << -1 << -1 << -1 << -1 << NotJudged;
        // An empty group passes SetVectorGroup, as checked in group(), and leaves the plate with
        // no declared group.
        QTest::newRow("no group on plate") << "" << 11 << 11 << 11 << 11 << NotJudged;
    }

    // Only tap 3 gets clock numbers and its ratio triple is left empty, so the group item is
    // judged on the clocks alone.
    void group()
    {
        QFETCH(QString, plateGroup);
        QFETCH(int, ab);
        QFETCH(int, bc);
        QFETCH(int, ca);
        QFETCH(int, shown);
        QFETCH(TVerdict, verdict);
        TNameplate plate = Plate630();
        QString error;
        QVERIFY(SetVectorGroup(plate, plateGroup, error));
        // Maps -1 to an empty optional, matching the -1 convention of the data rows.
        const auto clock = [](int c) { return c < 0 ? std::optional<int>() : std::optional<int>(c); };
        TTestSetValues v;
        v.Ratio[2] = TRatioValues{{}, {clock(ab), clock(bc), clock(ca)}};
        const auto sheet = JudgeTestSet(plate, v, std::nullopt);
        const TJudgement* item = Find(sheet, Group, QStringLiteral("Отв. 3"));
        CompareItem(item, shown < 0 ? None : std::optional<double>(shown), None, verdict);
        // Declared is set exactly when the plate names a group, even in rows that are not judged.
        QCOMPARE(item->Declared.has_value(), !plateGroup.isEmpty());
    }

    // p0 and i0 are the values after correction to 400 V. noLoad derives the expected deviations
    // from them against 1050 W and 0.6 %.
    void noLoad_data()
    {
        QTest::addColumn<double>("volts");
        QTest::addColumn<double>("amps");
        QTest::addColumn<double>("watts");
        QTest::addColumn<double>("p0");
        QTest::addColumn<TVerdict>("p0Verdict");
        QTest::addColumn<double>("i0");
        QTest::addColumn<TVerdict>("i0Verdict");
        // I_r = 630 kVA / (√3 x 400 V) = 909.327 A on the energised low side.
        QTest::newRow("at rated voltage") // 1100 / 1050 = +4.76 %; 5 / 909.327 = 0.5499 %
            << 400.0 << 5.0 << 1100.0 << 1100.0 << Pass << 0.549857 << Pass;
        // 1250 / 1050 = +19.05 %, beyond +15 %. The current is untouched, so it still passes.
        QTest::newRow("loss too high") << 400.0 << 5.0 << 1250.0 << 1250.0 << Fail << 0.549857 << Pass; // +19 %
        QTest::newRow("current too high") // 7.5 / 909.327 = 0.8248 %: +37.5 % over +30 %
            << 400.0 << 7.5 << 1100.0 << 1100.0 << Pass << 0.824786 << Fail;
        // At 5 % below 400 V the values are corrected: power by the square of the voltage ratio,
        // current by the ratio itself.
        QTest::newRow("5 % low, corrected") // 1000 x (400/380)² = 1108.03 W; 5 x 400/380 / 909.327 = 0.5788 %
            << 380.0 << 5.0 << 1000.0 << 1108.033241 << Pass << 0.578797 << Pass;
        // At 340 V, 15 % low, nothing is corrected. The raw values are shown and neither item is
        // judged.
        QTest::newRow("15 % low, not corrected") << 340.0 << 5.0 << 1000.0 << 1000.0 << NotJudged << 0.549857
                                                 << NotJudged;
    }

    void noLoad()
    {
        QFETCH(double, volts);
        QFETCH(double, amps);
        QFETCH(double, watts);
        QFETCH(double, p0);
        QFETCH(TVerdict, p0Verdict);
        QFETCH(double, i0);
        QFETCH(TVerdict, i0Verdict);
        TTestSetValues v;
        // Only the no-load run is filled; the other tests of the set stay empty.
        v.NoLoad = ThreePhase(volts, amps, watts);
        const auto sheet = JudgeTestSet(Plate630(), v, std::nullopt);
        const TJudgement* loss = Find(sheet, NoLoad, NoLoadLoss);
        const TJudgement* current = Find(sheet, NoLoad, NoLoadCurrent);
        QVERIFY(loss && current);
        // A deviation is expected only when the item is judged. For example, (1100 / 1050 - 1) x
        // 100 = 4.76 %.
        CompareItem(loss, p0, p0Verdict == NotJudged ? None : std::optional((p0 / 1050 - 1) * 100), p0Verdict);
        CompareItem(current, i0, i0Verdict == NotJudged ? None : std::optional((i0 / 0.6 - 1) * 100), i0Verdict);
        // The tolerances shown are +15 % for the loss and +30 % for the current, and both are
        // one-sided.
        QCOMPARE(loss->Tolerance, QStringLiteral("+15 %"));
        QCOMPARE(current->Tolerance, QStringLiteral("+30 %"));
        // Whatever was corrected, or why not, is said.
        QCOMPARE(loss->Note.isEmpty(), volts == 400.0);
    }

    // 250 kVA, 10/0.4 kV, Yzn11, ±4 x 2.5 % (tap 5 at 0 %, tap 7 at 9500 V), energised on the high
    // side at 10450 V: P = 756.10 W, I = 0.35838 A. At 10000 V: P0 = 756.10 x (10000/10450)² =
    // 692.38 W, +15.40 % of 600 W; I_r = 14.434 A, i0 = 0.35838 x 10000/10450 / 14.434 = 2.3760 %,
    // +32.00 % of 1.8 %. At tap 7: 624.88 W, +4.15 %; 2.1443 %, +19.13 %.
    void noLoadTap_data()
    {
        // The taps chosen in the plate's judgement settings.
        QTest::addColumn<int>("loadTap");   // 0: not chosen
        QTest::addColumn<int>("noLoadTap"); // 0: not chosen
        QTest::addColumn<double>("p0");
        QTest::addColumn<TVerdict>("p0Verdict");
        QTest::addColumn<double>("i0");
        QTest::addColumn<TVerdict>("i0Verdict");
        QTest::addColumn<QString>("note");
        // The note for correction to the rated voltage at the principal tap, 10000 V.
        const QString principal = QStringLiteral("приведено к Uном = 10000 В (измерено 10450 В)");
        // Nine taps from +10 % in 2.5 % steps put tap 5 at 0 %, which is 10000 V. Both items then
        // fail as worked above: +15.40 % and +32.00 %.
        QTest::newRow("principal tap") << 0 << 0 << 692.383416 << Fail << 2.376009 << Fail << principal;
        // Choosing a load-test tap does not move the no-load reference: loadTap 7 and loadTap 1
        // keep the principal-tap figures.
        QTest::newRow("load test on tap 7") << 7 << 0 << 692.383416 << Fail << 2.376009 << Fail << principal;
        QTest::newRow("load test on tap 1") << 1 << 0 << 692.383416 << Fail << 2.376009 << Fail << principal;
        // Naming tap 7 for the no-load test corrects to its 9500 V instead: 756.10 x (9500/10450)²
        // = 624.88 W. Both items then pass.
        QTest::newRow("no-load test on tap 7")
            << 0 << 7 << 624.876033 << Pass << 2.144348 << Pass
            << QStringLiteral("приведено к Uотв.7 = 9500 В (измерено 10450 В): P × (Uотв.7/U)²");
        // Naming tap 5, the principal tap, gives the same figures and note as naming none.
        QTest::newRow("no-load test on the principal tap named")
            << 7 << 5 << 692.383416 << Fail << 2.376009 << Fail << principal;
    }

    void noLoadTap()
    {
        QFETCH(int, loadTap);
        QFETCH(int, noLoadTap);
        QFETCH(double, p0);
        QFETCH(TVerdict, p0Verdict);
        QFETCH(double, i0);
        QFETCH(TVerdict, i0Verdict);
        QFETCH(QString, note);
        TNameplate plate = Plate630();
        // From the 630 kVA plate: 250 kVA and nine taps from +10 %. That gives tap 1 at 11000 V,
        // tap 5 at 10000 V and tap 7 at 9500 V.
        plate.RatedPowerKva = 250;
        plate.TapCount = 9;
        plate.Tap1OffsetPercent = 10;
        QString error;
        QVERIFY(SetVectorGroup(plate, QStringLiteral("Yzn11"), error));
        plate.LowMaterial = TMaterial::Aluminium;
        plate.NoLoadLossW = 600;
        plate.NoLoadCurrentPercent = 1.8;
        // The no-load run is energised from the high side. 10450 V is therefore set against a
        // high-side tap voltage, and i0 uses the high side's 14.434 A.
        plate.Judgement.NoLoadSide = TSide::High;
        if (loadTap)
            plate.Judgement.LoadTap = loadTap;
        if (noLoadTap)
            plate.Judgement.NoLoadTap = noLoadTap;
        TTestSetValues v;
        v.NoLoad = ThreePhase(10450, 0.35838, 756.10);
        const auto sheet = JudgeTestSet(plate, v, std::nullopt);
        const TJudgement* loss = Find(sheet, NoLoad, NoLoadLoss);
        const TJudgement* current = Find(sheet, NoLoad, NoLoadCurrent);
        // The deviations are taken against the plate's 600 W and 1.8 %: (692.383 / 600 - 1) x 100
        // = 15.40 %, just over +15 %.
        CompareItem(loss, p0, (p0 / 600 - 1) * 100, p0Verdict);
        CompareItem(current, i0, (i0 / 1.8 - 1) * 100, i0Verdict);
        QVERIFY2(loss->Note.startsWith(note), qPrintable(loss->Note));
        // The current's note is matched only up to the first closing parenthesis, because the loss
        // note's P × (U/U)² formula that follows applies to power alone.
        QVERIFY2(current->Note.startsWith(note.left(note.indexOf(QLatin1Char(')')))), qPrintable(current->Note));
        // When a tap voltage is the reference, neither note may use the rated-voltage wording.
        if (note.contains(QStringLiteral("отв.")))
            QVERIFY(!loss->Note.contains(QStringLiteral("Uном")) && !current->Note.contains(QStringLiteral("Uном")));
    }

    void lowVoltageNoLoad()
    {
        TTestSetValues v;
        // Half the sum: (600 + 600 + 700) / 2 = 950 W at 380 V; x (400/380)² = 1052.63 W, +0.25 %.
        v.LowVoltage = TLowVoltageValues{Same(380), Same(2), Triple(600, 600, 700)};
        auto sheet = JudgeTestSet(Plate630(), v, std::nullopt);
        CompareItem(Find(sheet, LowVoltageTest, NoLoadLoss), 1052.631579, 0.250627, Pass);
        // The low-voltage run reads pair currents, so no no-load current item is made from it.
        QVERIFY(!Find(sheet, LowVoltageTest, NoLoadCurrent)); // a pair current is no line current
        // With pair BC's power empty, no total is formed and the loss item has no value and no
        // verdict.
        v.LowVoltage->Power[1].reset(); // one pair not measured yet: no total, as in the window
        sheet = JudgeTestSet(Plate630(), v, std::nullopt);
        CompareItem(Find(sheet, LowVoltageTest, NoLoadLoss), None, None, NotJudged);
    }

    // Readings no transformer gives: a current transformer the wrong way round, a phase not
    // connected, a ratio typed a thousand times too small. Shown, never judged, and said why.
    void impossibleReading_data()
    {
        // `change` names one alteration to SoundValues, and its last word is the value to set.
        // `note` is a fragment the item's note must contain.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("note");
        QTest::newRow("P0 negative") << "no-load power -1050" << NoLoad << NoLoadLoss
                                     << "мощность отрицательна: проверьте подключение трансформаторов тока";
        QTest::newRow("P0 zero") << "no-load power 0" << NoLoad << NoLoadLoss << "мощность равна нулю";
        QTest::newRow("P0 with a phase unconnected") << "no-load current B 0" << NoLoad << NoLoadLoss
                                                     << "ток фазы B равен нулю";
        QTest::newRow("i0 with a phase unconnected") << "no-load current B 0" << NoLoad << NoLoadCurrent
                                                     << "ток фазы B равен нулю";
        QTest::newRow("P0 without voltage") << "no-load voltage CA 0" << NoLoad << NoLoadLoss
                                            << "напряжение CA равно нулю: проверьте подключение трансформаторов напряжения";
        // 0.5 W of 630 kVA: 0.00008 %, a ratio typed wrong.
        QTest::newRow("P0 far too small") << "no-load power 0.5" << NoLoad << NoLoadLoss
                                          << "P0 = 0.00007937 % Sном: у силового трансформатора не бывает меньше 0.01 %";
        // 0.0005 A of 909.327 A is 0.000055 %.
        QTest::newRow("i0 far too small") << "no-load current 0.0005" << NoLoad << NoLoadCurrent
                                          << "i0 = 0.00005499 %";
        // When all three pairs are zero, the note names the first pair, AB.
        QTest::newRow("low voltage: all powers zero") << "low-voltage powers 0" << LowVoltageTest << NoLoadLoss
                                                      << "мощность пары AB равна нулю";
        QTest::newRow("low voltage: one power negative") << "low-voltage power BC -600" << LowVoltageTest
                                                         << NoLoadLoss << "мощность пары BC отрицательна";
        QTest::newRow("Pk negative") << "load power -1900" << Load << LoadLoss << "мощность отрицательна";
        QTest::newRow("Pk zero") << "load power 0" << Load << LoadLoss << "мощность равна нулю";
        QTest::newRow("no load current") << "load currents 0" << Load << LoadLoss << "ток фазы A равен нулю";
        QTest::newRow("uk without current") << "load currents 0" << Load << Impedance << "ток фазы A равен нулю";
        QTest::newRow("uk without voltage") << "load voltages 0" << Load << Impedance << "напряжение AB равно нулю";
        // 200000 W read at half the rated current.
        QTest::newRow("Pk far too large") << "load power 200000" << Load << LoadLoss << "больше 10 %";
        // The same power makes the resistive part of uk larger than uk itself, so no reactive part
        // remains.
        QTest::newRow("uk below its active part") << "load power 200000" << Load << Impedance << "больше самого uк";
        // 10 V at half the current doubles to 20 V, which is 0.2 % of 10000 V.
        QTest::newRow("uk far too small") << "load voltage 10" << Load << Impedance << "uк = 0.2000 %";
    }

    void impossibleReading()
    {
        QFETCH(QString, change);
        QFETCH(QString, test);
        QFETCH(QString, item);
        QFETCH(QString, note);
        TNameplate plate = Plate630();
        plate.WindingTemperature = 75; // the load loss needs no correction to be judged
        TTestSetValues v = SoundValues();
        // The unchanged readings pass everything, so the NotJudged below can only come from the
        // one change.
        QCOMPARE(Overall(JudgeTestSet(plate, v, std::nullopt)), Pass);
        // Every change string ends in a number, for example -1050 from "no-load power -1050" or 0
        // from "load currents 0".
        const double value = change.section(QLatin1Char(' '), -1).toDouble();
        // startsWith covers the three no-load power rows: -1050, 0 and 0.5.
        if (change.startsWith("no-load power"))
            v.NoLoad->TotalPower = value;
        // Index 1 of the current triple is phase B.
        if (change == "no-load current B 0")
            v.NoLoad->Current[1] = 0;
        if (change == "no-load current 0.0005")
            v.NoLoad->Current = Same(value);
        // Index 2 of the line voltages is CA.
        if (change == "no-load voltage CA 0")
            v.NoLoad->LineVoltage[2] = 0;
        // Sets all three pair powers to zero.
        if (change == "low-voltage powers 0")
            v.LowVoltage->Power = Same(0);
        if (change == "low-voltage power BC -600")
            v.LowVoltage->Power[1] = value;
        if (change.startsWith("load power"))
            v.ShortCircuit->TotalPower = value;
        if (change == "load currents 0")
            v.ShortCircuit->Current = Same(0);
        if (change == "load voltages 0")
            v.ShortCircuit->LineVoltage = Same(0);
        if (change == "load voltage 10")
            v.ShortCircuit->LineVoltage = Same(value);
        // Judged without a grid. At 75 °C the load loss needs no resistances.
        const auto sheet = JudgeTestSet(plate, v, std::nullopt);
        const TJudgement* judged = Find(sheet, test, item);
        QVERIFY(judged);
        // An implausible reading keeps its item and its tolerance, but gets no verdict and no
        // deviation.
        QCOMPARE(judged->Verdict, NotJudged);
        QVERIFY(judged->Implausible);
        QVERIFY(!judged->Deviation);
        QVERIFY2(judged->Note.contains(note), qPrintable(judged->Note));
        QVERIFY(!judged->Tolerance.isEmpty());
    }

    // P_k(I_r) = 7200 W, uk 5.5 % at 20 °C. With the resistances (IEC 60076-1 Annex E):
    // I²R = 1.5 x (1323 x 1.4 + 826875 x 0.0016) = 2778.3 + 1984.5 = 4762.8 W, additional 2437.2 W,
    // copper k = (235 + 75) / (235 + 20) = 1.215686:
    // P_k,75 = 4762.8 x 1.215686 + 2437.2 / 1.215686 = 5790.12 + 2004.74 = 7794.86 W, +2.56 % of 7600.
    // uk: ur 7200 / 6300 kW = 1.142857 %, at 75 °C 1.237280 %; ux² = 5.5² - 1.142857²;
    // uk,75 = √(ux² + 1.237280²) = 5.520393 %.
    void loadLoss_data()
    {
        // loss is the load loss at rated current, corrected to 75 °C, or 7200 W where it cannot be
        // corrected. uk is the impedance at 75 °C, and note is a fragment of the loss note.
        QTest::addColumn<QString>("change");
        QTest::addColumn<double>("loss");
        QTest::addColumn<TVerdict>("lossVerdict");
        QTest::addColumn<double>("uk");
        QTest::addColumn<QString>("note");
        QTest::newRow("Annex E, copper") << "" << 7794.864137 << Pass << 5.520393 << "прил. E";
        // Aluminium low side: k_LV = 300 / 245; the additional losses by the I²R part's own k.
        QTest::newRow("Annex E, aluminium low side") << "aluminium" << 7806.303787 << Pass << 5.521 << "прил. E";
        // Phase resistances of 0.7 Ω for tap 3 give the same result as 1.4 Ω line to line.
        QTest::newRow("star phases only") << "phases" << 7794.864137 << Pass << 5.520393 << "прил. E";
        // Against a 6700 W guarantee, 7794.86 W is +16.3 %, beyond +15 %.
        QTest::newRow("guarantee exceeded") << "lower guarantee" << 7794.864137 << Fail << 5.520393 << "прил. E";
        // Already at 75 °C, the measured 7200 W stands uncorrected and is judged: -5.3 % of 7600
        // W.
        QTest::newRow("tested at 75 °C") << "hot" << 7200.0 << Pass << 5.5 << "температуре приведения";
        // From here on, each row takes away one input of the Annex E correction. The loss stays at
        // 7200 W and is not judged, and the note names what is missing; uk stays 5.5 %.
        QTest::newRow("no resistances") << "no grid" << 7200.0 << NotJudged << 5.5 << "нет сопротивлений";
        QTest::newRow("no low-side row") << "no low row" << 7200.0 << NotJudged << 5.5 << "НН";
        QTest::newRow("no row of the load tap") << "no tap row" << 7200.0 << NotJudged << 5.5 << "ВН отв. 3";
        QTest::newRow("no temperature") << "no temperature" << 7200.0 << NotJudged << 5.5 << "температуры";
        QTest::newRow("no material") << "no material" << 7200.0 << NotJudged << 5.5 << "материал";
        QTest::newRow("impossible temperature") << "frozen" << 7200.0 << NotJudged << 5.5 << "неверная";
        // 10 Ω per line on tap 3 gives I²R = 1.5 x (1323 x 10 + 826875 x 0.0016) = 21829.5 W. That
        // exceeds the 7200 W measured, so no additional loss is left.
        QTest::newRow("resistances of another transformer") << "huge" << 7200.0 << NotJudged << 5.5 << "I²R";
    }

    void loadLoss()
    {
        QFETCH(QString, change);
        QFETCH(double, loss);
        QFETCH(TVerdict, lossVerdict);
        QFETCH(double, uk);
        QFETCH(QString, note);
        TNameplate plate = Plate630();
        // The grid is optional so that "no grid" can pass none at all to JudgeTestSet.
        std::optional<TResistanceGrid> grid = Resistances();
        if (change == "aluminium")
            plate.LowMaterial = TMaterial::Aluminium;
        if (change == "phases")
            grid->at(3) = {std::nullopt, std::nullopt, std::nullopt, 0.7, 0.7, 0.7}; // line to line twice the phase
        // Lowers the guarantee so that the same corrected loss fails.
        if (change == "lower guarantee")
            plate.LoadLossW = 6700; // 7794.86 is +16.3 %
        if (change == "hot")
            plate.WindingTemperature = 75;
        if (change == "no grid")
            grid.reset();
        // Empties row 0, the low side.
        if (change == "no low row")
            grid->at(0) = {};
        // Removes only the second line-to-line value of tap 3, and that alone stops the
        // correction.
        if (change == "no tap row")
            grid->at(3)[1].reset();
        if (change == "no temperature")
            plate.WindingTemperature.reset();
        // Removes the high-side material, which fixes the constant of the temperature factor.
        if (change == "no material")
            plate.HighMaterial.reset();
        if (change == "frozen")
            plate.WindingTemperature = -240; // below -235: no copper winding is that cold
        if (change == "huge")
            grid->at(3) = {10.0, 10.0, 10.0, {}, {}, {}};
        TTestSetValues v;
        v.ShortCircuit = HalfCurrentLoadTest();
        const auto sheet = JudgeTestSet(plate, v, grid);
        const TJudgement* lossItem = Find(sheet, Load, LoadLoss);
        QVERIFY(lossItem);
        QCOMPARE(lossItem->Verdict, lossVerdict);
        // The loss is compared to an absolute 1e-3 W, whether corrected or not.
        QVERIFY2(qAbs(*lossItem->Measured - loss) < 1e-3, qPrintable(QString::number(*lossItem->Measured, 'f', 6)));
        QVERIFY2(lossItem->Note.contains(note), qPrintable(lossItem->Note));
        QCOMPARE(lossItem->Tolerance, QStringLiteral("+15 %"));
        // A deviation exists exactly when the loss is judged.
        QCOMPARE(lossItem->Deviation.has_value(), lossVerdict != NotJudged);
        const TJudgement* ukItem = Find(sheet, Load, Impedance);
        QVERIFY(ukItem);
        QVERIFY2(qAbs(*ukItem->Measured - uk) < 1e-3, qPrintable(QString::number(*ukItem->Measured, 'f', 6)));
        // Its range at the reference temperature lies within the tolerance, but for a temperature no
        // winding has.
        QCOMPARE(ukItem->Verdict, change == "frozen" ? NotJudged : Pass);
        // uk stays judged against ±10 %, since 5.5 % is below 10 %.
        QCOMPARE(ukItem->Tolerance, QStringLiteral("±10 %"));
    }

    // 2500 kVA, 10/6.3 kV Yd11, no taps, materials and winding temperature not on the plate, no
    // resistances. At rated current (144.34 A): uk = 659.34 / 10000 = 6.5934 %, P_k = 24191.5 W,
    // ur = 0.96766 %. k over 0..75 °C and either material: 1 .. 300/225 = 1.3333; uk at 75 °C
    // = √(6.5934² − ur² + (ur·k or ur/k)²) = 6.5620 .. 6.6484 %.
    void impedanceRange_data()
    {
        // declared is the plate's uk, and note is a fragment of the uk note giving the range at 75
        // °C.
        QTest::addColumn<double>("declared");
        QTest::addColumn<QString>("change");
        QTest::addColumn<TVerdict>("verdict");
        QTest::addColumn<QString>("note");
        // Against 6 %, 6.562 is +9.37 % and 6.648 is +10.81 %. The range straddles +10 %, so no
        // verdict is given.
        QTest::newRow("range across the limit") << 6.0 << "" << NotJudged
                                                << "при 75 °C от 6.562 до 6.648 % (+9.37 … +10.81 %): граница";
        // Against 6.6 %, the range runs from -0.57 % to +0.73 %, wholly inside ±10 %.
        QTest::newRow("range inside") << 6.6 << "" << Pass << "(-0.57 … +0.73 %): в допуске";
        // Against 5.5 %, the range runs from +19.31 % to +20.88 %, wholly outside.
        QTest::newRow("range outside") << 5.5 << "" << Fail << "(+19.31 … +20.88 %): вне допуска";
        // Copper at 20 °C narrows it (k = 310/255) but leaves it across the limit.
        QTest::newRow("temperature known") << 6.0 << "copper at 20" << NotJudged << "от 6.57 до 6.627 %";
        // Without a reference temperature no range can be formed.
        QTest::newRow("no reference temperature") << 6.0 << "no reference" << NotJudged << "неизвестна";
    }

    // Materials and winding temperature are unknown here, so uk is judged by the range of values
    // it could take at 75 °C.
    void impedanceRange()
    {
        QFETCH(double, declared);
        QFETCH(QString, change);
        QFETCH(TVerdict, verdict);
        QFETCH(QString, note);
        TNameplate plate = Plate630();
        plate.RatedPowerKva = 2500;
        plate.LowVoltage = 6300;
        // No taps: 10000 V is the only high voltage and sets the rated current.
        plate.TapCount.reset();
        plate.Tap1OffsetPercent.reset();
        plate.TapStepPercent.reset();
        QString error;
        QVERIFY(SetVectorGroup(plate, QStringLiteral("Yd11"), error));
        plate.HighMaterial.reset();
        plate.LowMaterial.reset();
        plate.WindingTemperature.reset();
        plate.LoadLossW = 24000;
        plate.ImpedancePercent = declared;
        if (change == "copper at 20") {
            plate.HighMaterial = plate.LowMaterial = TMaterial::Copper;
            plate.WindingTemperature = 20;
        }
        if (change == "no reference")
            plate.ReferenceTemperature.reset();
        TTestSetValues v;
        // The current is exactly rated, 2500000 / (√3 x 10000) = 144.34 A, so uk = 659.34 / 10000
        // = 6.5934 % with no scaling.
        v.ShortCircuit = ThreePhase(659.34, 2500000 / (std::sqrt(3.0) * 10000), 24191.5);
        const TJudgementSheet sheet = JudgeTestSet(plate, v, std::nullopt); // the item points into it
        const TJudgement* uk = Find(sheet, Load, Impedance);
        // Measured stays at the uncorrected 6.5934 %, and any deviation is taken from it and not
        // from the range.
        CompareItem(uk, 6.5934, verdict == NotJudged ? None : std::optional((6.5934 / declared - 1) * 100), verdict);
        QVERIFY2(uk->Note.contains(note), qPrintable(uk->Note));
        QCOMPARE(uk->Tolerance, QStringLiteral("±10 %"));
    }

    // The plate with taps at 11.25 % down by 2.5 %: tap 5 (+1.25 %) and tap 6 (-1.25 %) are both
    // nearest 0 %, and the lower-numbered one is the load test's: U_r = 10125 V.
    void loadTestTap()
    {
        TNameplate plate = Plate630();
        // Ten taps from +11.25 % in 2.5 % steps: tap 5 is at +1.25 % and tap 6 at -1.25 %.
        plate.TapCount = 10;
        plate.Tap1OffsetPercent = 11.25;
        // The tie between the two taps nearest 0 % goes to the lower number.
        QVERIFY(LoadTestTap(plate) == 5);
        // A load tap named in the settings overrides the nearest one.
        plate.Judgement.LoadTap = 7;
        QVERIFY(LoadTestTap(plate) == 7);
        plate.Judgement.LoadTap = 11; // not on the plate
        // A named tap beyond the plate gives no load-test tap at all.
        QVERIFY(!LoadTestTap(plate));
        plate.Judgement.LoadTap.reset();
        // At 75 °C the load loss needs no correction, so 7600 W is judged as read.
        plate.WindingTemperature = 75;
        TTestSetValues v;
        // I_r = 630 kVA / (√3 x 10125 V) = 35.924 A, measured at it: uk = 556.875 / 10125 = 5.5 %.
        v.ShortCircuit = ThreePhase(556.875, 630000 / (std::sqrt(3.0) * 10125), 7600);
        // Both uk and the loss sit exactly on the plate's 5.5 % and 7600 W, so both deviations are
        // 0.
        const auto sheet = JudgeTestSet(plate, v, std::nullopt);
        CompareItem(Find(sheet, Load, Impedance), 5.5, 0.0, Pass);
        CompareItem(Find(sheet, Load, LoadLoss), 7600.0, 0.0, Pass);
    }

    // Tolerances as the standard words them. Tap 3 is the principal tap (10000 / 400 = 25); the load
    // test's readings at half the rated current give uk = 2 U / 100 %.
    void standardTolerance_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<double>("ukVolts"); // 0: no load test
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("item");
        QTest::addColumn<TVerdict>("verdict");
        QTest::addColumn<QString>("tolerance");
        QTest::addColumn<QString>("basis");
        // Ratio 0.45 % high: inside ±0.5 %, outside 1/10 of uk = 4 %.
        QTest::newRow("ratio, principal tap, plate's uk 4 %")
            << "uk 4" << 0.0 << Ratio << "Отв. 3, AB" << Fail << "±0.4 %" << "ГОСТ 30830, табл. 1, uк/10";
        // Tap 1 is not the principal tap, so ±0.5 % applies and 0.45 % passes.
        QTest::newRow("ratio, other tap") << "uk 4" << 0.0 << Ratio << "Отв. 1, AB" << Pass << "±0.5 %"
                                          << "ГОСТ 30830, табл. 1";
        // 220 V at half the current gives 2 x 220 / 10000 = 4.4 %. That measured value sets the
        // limit to ±0.44 %, so 0.45 % fails.
        QTest::newRow("ratio, measured uk 4.4 % wins over the plate's 5.5 %")
            << "" << 220.0 << Ratio << "Отв. 3, AB" << Fail << "±0.44 %" << "ГОСТ 30830, табл. 1, uк/10";
        // A tolerance from the plate's judgement settings replaces the standard one: ±0.6 %, which
        // 0.45 % passes.
        QTest::newRow("ratio, user's own tolerance") << "uk 4, own ratio" << 0.0 << Ratio << "Отв. 3, AB" << Pass
                                                     << "±0.6 %" << "задан в паспорте";
        // uk 13 % against 12 %: +8.33 %.
        QTest::newRow("uk >= 10 %: ±7.5 %") << "uk 12" << 650.0 << Load << Impedance << Fail << "±7.5 %"
                                            << "ГОСТ 30830, табл. 1";
        // The user's ±9 % admits the same +8.33 %.
        QTest::newRow("uk >= 10 %, user's own ±9 %") << "uk 12, own uk" << 650.0 << Load << Impedance << Pass
                                                      << "±9 %" << "задан в паспорте";
        // 275 V gives 5.5 %, exactly the plate's value.
        QTest::newRow("uk < 10 %: ±10 %") << "" << 275.0 << Load << Impedance << Pass << "±10 %"
                                          << "ГОСТ 30830, табл. 1";
        // With the load test on tap 1, the plate's uk does not apply. ±15 % is shown, nothing is
        // judged, and the note says the tap is not the principal one.
        QTest::newRow("uk on another tap: no guarantee on the plate")
            << "load tap 1" << 275.0 << Load << Impedance << NotJudged << "±15 %" << "ГОСТ 30830, табл. 1, другой отвод";
        // The load loss on tap 1 is likewise not judged, under the plain +15 %.
        QTest::newRow("Pk on another tap") << "load tap 1" << 275.0 << Load << LoadLoss << NotJudged << "+15 %"
                                           << "ГОСТ 30830, табл. 1";
        // 1100 W against 1050 W is +4.76 %.
        QTest::newRow("P0") << "" << 0.0 << NoLoad << NoLoadLoss << Pass << "+15 %" << "ГОСТ 30830, табл. 1";
        // i0 at 0.55 % is below 0.6 % either way; the user's +40 % changes only the tolerance and
        // basis shown.
        QTest::newRow("i0, user's own") << "own i0" << 0.0 << NoLoad << NoLoadCurrent << Pass << "+40 %"
                                        << "задан в паспорте";
    }

    void standardTolerance()
    {
        QFETCH(QString, change);
        QFETCH(double, ukVolts);
        QFETCH(QString, test);
        QFETCH(QString, item);
        QFETCH(TVerdict, verdict);
        QFETCH(QString, tolerance);
        QFETCH(QString, basis);
        TNameplate plate = Plate630();
        // At 75 °C the load test needs no correction or resistances.
        plate.WindingTemperature = 75;
        if (change.contains("uk 4"))
            plate.ImpedancePercent = 4;
        if (change.contains("uk 12"))
            plate.ImpedancePercent = 12;
        if (change.contains("own ratio"))
            plate.Judgement.RatioTolerancePercent = 0.6;
        if (change.contains("own uk"))
            plate.Judgement.ImpedanceTolerancePercent = 9;
        if (change.contains("own i0"))
            plate.Judgement.NoLoadCurrentTolerancePercent = 40;
        if (change == "load tap 1")
            plate.Judgement.LoadTap = 1;
        TTestSetValues v;
        // Taps 1 and 3 are read 0.45 % above their declared ratios, between uk/10 for uk 4 % and
        // the plain 0.5 %.
        for (const int tap : {1, 3})
            v.Ratio[std::size_t(tap - 1)] = TRatioValues{Same(*DeclaredRatio(plate, tap) * 1.0045), {11, 11, 11}};
        v.NoLoad = ThreePhase(400, 5, 1100);
        // The rated current at the load-test tap's high voltage. With load tap 1 that is tap 1's
        // 10500 V.
        const double ratedCurrent = 630000 / (std::sqrt(3.0) * *TapHighVoltage(plate, *LoadTestTap(plate)));
        // ukVolts is scaled by the tap's voltage over 10000 V, so uk comes out 2 x ukVolts / 100 %
        // on any tap. For example, 275 x 1.05 = 288.75 V, and 2 x 288.75 / 10500 = 5.5 %.
        if (ukVolts > 0)
            v.ShortCircuit = ThreePhase(ukVolts * *TapHighVoltage(plate, *LoadTestTap(plate)) / 10000,
                                        ratedCurrent / 2, 1800);
        const TJudgementSheet sheet = JudgeTestSet(plate, v, std::nullopt); // the item points into it
        const TJudgement* judged = Find(sheet, test, item);
        QVERIFY(judged);
        QCOMPARE(judged->Verdict, verdict);
        QCOMPARE(judged->Tolerance, tolerance);
        QCOMPARE(judged->Basis, basis);
        // Only the other-tap rows must say why the plate's guarantee does not apply.
        if (change == "load tap 1")
            QVERIFY2(judged->Note.contains("отв. 1, не на основном"), qPrintable(judged->Note));
    }

    // Each input a judgement needs, taken away: that item is not judged, and says why.
    void missingInput_data()
    {
        // change names what is taken away from the sound case.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("item");
        QTest::newRow("no no-load run") << "no no-load" << NoLoad << NoLoadLoss;
        QTest::newRow("no P0 on the plate") << "no P0" << NoLoad << NoLoadLoss;
        QTest::newRow("no i0 on the plate") << "no i0" << NoLoad << NoLoadCurrent;
        QTest::newRow("no rated power: i0") << "no power" << NoLoad << NoLoadCurrent;
        QTest::newRow("no rated power: Pk") << "no power" << Load << LoadLoss;
        QTest::newRow("no rated power: uk") << "no power" << Load << Impedance;
        QTest::newRow("no low voltage: P0") << "no low voltage" << NoLoad << NoLoadLoss;
        QTest::newRow("no low-voltage run") << "no low-voltage run" << LowVoltageTest << NoLoadLoss;
        QTest::newRow("no load run") << "no load run" << Load << LoadLoss;
        // The load run is kept, but its total power is emptied.
        QTest::newRow("NaN power") << "no power reading" << Load << Impedance;
        QTest::newRow("no Pk on the plate") << "no Pk" << Load << LoadLoss;
        QTest::newRow("no uk on the plate") << "no uk" << Load << Impedance;
        QTest::newRow("no reference temperature") << "no reference" << Load << LoadLoss;
        // With no ratio runs, the ratio and group tests each list a single item for all taps.
        QTest::newRow("no ratio run") << "no ratio run" << Ratio << "Все отводы";
        QTest::newRow("no group run") << "no ratio run" << Group << "Все отводы";
    }

    void missingInput()
    {
        QFETCH(QString, change);
        QFETCH(QString, test);
        QFETCH(QString, item);
        TNameplate plate = Plate630();
        TTestSetValues v = SoundValues();
        // The sound case is judged with resistances, so the load loss is corrected and passes.
        const auto grid = Resistances();
        QCOMPARE(Overall(JudgeTestSet(plate, v, grid)), Pass); // the sound case passes everything
        if (change == "no no-load")
            v.NoLoad.reset();
        if (change == "no P0")
            plate.NoLoadLossW.reset();
        if (change == "no i0")
            plate.NoLoadCurrentPercent.reset();
        if (change == "no power")
            plate.RatedPowerKva.reset();
        if (change == "no low voltage")
            plate.LowVoltage.reset();
        if (change == "no low-voltage run")
            v.LowVoltage.reset();
        if (change == "no load run")
            v.ShortCircuit.reset();
        if (change == "no power reading")
            v.ShortCircuit->TotalPower.reset();
        if (change == "no Pk")
            plate.LoadLossW.reset();
        if (change == "no uk")
            plate.ImpedancePercent.reset();
        if (change == "no reference")
            plate.ReferenceTemperature.reset();
        // Empties every tap's ratio entry, clock numbers included.
        if (change == "no ratio run")
            v.Ratio = {};
        const auto sheet = JudgeTestSet(plate, v, grid);
        const TJudgement* judged = Find(sheet, test, item);
        QVERIFY(judged);
        // Whatever was taken away, the item stays listed, gets no verdict and no deviation, and
        // explains itself in a note.
        QCOMPARE(judged->Verdict, NotJudged);
        QVERIFY(!judged->Note.isEmpty());
        QVERIFY(!judged->Deviation);
    }

    // "норма" only when every test the plate calls for was made and every item judged; otherwise
    // what is open is listed, the tests not made by name.
    void conclusion_data()
    {
        // notMade lists the tests not made by name, notJudged counts the items left unjudged, and
        // implausible names each impossible reading as "test: item".
        QTest::addColumn<QString>("change");
        QTest::addColumn<TVerdict>("verdict");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("notMade");
        QTest::addColumn<int>("notJudged");
        QTest::addColumn<QStringList>("implausible");
        const QStringList none;
        // Everything measured and passed gives the plain conclusion.
        QTest::newRow("everything") << "" << Pass << "норма" << none << 0 << none;
        // Only taps 1 to 3 measured. The no-load test, the load test and the ratio on taps 4–5 are
        // listed as not made, while the verdict stays Pass.
        QTest::newRow("ratio of three taps alone")
            << "three taps alone" << Pass << "норма по выполненным испытаниям"
            << QStringList{"холостой ход", "короткое замыкание", "коэффициент трансформации на отв. 4–5"} << 0
            << none;
        // Missing taps are listed by number: 2 and 4.
        QTest::newRow("taps 2 and 4 missing") << "taps 2 and 4 missing" << Pass << "норма по выполненным испытаниям"
                                              << QStringList{"коэффициент трансформации на отв. 2, 4"} << 0 << none;
        // The low-voltage run gives the loss but no line current, so the current at rated voltage
        // is listed as not made.
        QTest::newRow("low voltage alone") << "no rated-voltage no-load" << Pass << "норма по выполненным испытаниям"
                                           << QStringList{"ток холостого хода при номинальном напряжении"} << 0
                                           << none;
        // Without the low-voltage run, everything the plate calls for is still made.
        QTest::newRow("rated voltage alone") << "no low-voltage no-load" << Pass << "норма" << none << 0 << none;
        // With no resistances the load loss at 20 °C goes unjudged, counted as one.
        QTest::newRow("load loss not corrected") << "no resistances" << Pass << "норма по выполненным испытаниям"
                                                 << none << 1 << none;
        // A negative P0 is counted as unjudged and also named as implausible.
        QTest::newRow("negative P0") << "negative P0" << Pass << "норма по выполненным испытаниям" << none << 1
                                     << QStringList{"Холостой ход: Потери ХХ (P0, Вт)"};
        // One failure makes the verdict Fail even with a test not made.
        QTest::newRow("a failure and a test not made")
            << "failing ratio, no load test" << Fail << "не норма" << QStringList{"короткое замыкание"} << 0 << none;
        // With nothing measured, all four tests are listed as not made and the verdict is
        // NotJudged.
        QTest::newRow("nothing measured") << "nothing" << NotJudged << "не оценено"
                                          << QStringList{"холостой ход", "короткое замыкание",
                                                         "коэффициент трансформации", "группа соединения"}
                                          << 0 << none;
    }

    void conclusion()
    {
        QFETCH(QString, change);
        QFETCH(TVerdict, verdict);
        QFETCH(QString, text);
        QFETCH(QStringList, notMade);
        QFETCH(int, notJudged);
        QFETCH(QStringList, implausible);
        TTestSetValues v = SoundValues();
        std::optional<TResistanceGrid> grid = Resistances();
        if (change == "three taps alone") {
            // Empties everything, then restores the ratios of taps 1 to 3; indexes 3 and 4 are
            // taps 4 and 5.
            v = {};
            v.Ratio = SoundValues().Ratio;
            v.Ratio[3].reset();
            v.Ratio[4].reset();
        }
        if (change == "taps 2 and 4 missing") {
            v.Ratio[1].reset();
            v.Ratio[3].reset();
        }
        if (change == "no rated-voltage no-load")
            v.NoLoad.reset();
        if (change == "no low-voltage no-load")
            v.LowVoltage.reset();
        if (change == "no resistances")
            grid.reset();
        if (change == "negative P0")
            v.NoLoad->TotalPower = -1050;
        if (change == "failing ratio, no load test") {
            // Tap 1's AB ratio is raised by 1 %, to 1.001 x 1.01 of its declared value: +1.1 %,
            // beyond ±0.5 %.
            v.Ratio[0]->Ratio[0] = *v.Ratio[0]->Ratio[0] * 1.01;
            v.ShortCircuit.reset();
        }
        if (change == "nothing")
            v = {};
        const TConclusion c = Conclude(JudgeTestSet(Plate630(), v, grid));
        QCOMPARE(c.Verdict, verdict);
        QCOMPARE(ConclusionText(c), text);
        QCOMPARE(c.NotMade, notMade);
        QCOMPARE(c.NotJudged, notJudged);
        QCOMPARE(c.Implausible, implausible);
        // Only the plain "норма" is coloured Pass. A Pass verdict with a qualified text takes the
        // NotJudged colour.
        QCOMPARE(ConclusionColour(c), text == "норма" ? Pass : verdict == Fail ? Fail : NotJudged);
        // Details are empty exactly when the conclusion is complete.
        QCOMPARE(ConclusionDetails(c).isEmpty(), c.Complete());
    }

    // A tap the plate does not have: its group is flagged as its ratio is, never judged.
    void groupOnATapThePlateLacks()
    {
        TTestSetValues v;
        // Ratio[5] is tap 6, one beyond the plate's five taps.
        v.Ratio[5] = TRatioValues{Same(23.1), {11, 11, 11}};
        const auto sheet = JudgeTestSet(Plate630(), v, std::nullopt); // five taps
        // The ratio item and the group item of tap 6 must both carry the same missing-tap note.
        for (const auto& [test, item] : {std::pair{Ratio, QStringLiteral("Отв. 6, AB")}, std::pair{Group, QStringLiteral("Отв. 6")}}) {
            const TJudgement* judged = Find(sheet, test, item);
            QVERIFY(judged);
            QCOMPARE(judged->Verdict, NotJudged);
            QVERIFY2(judged->Note.startsWith(QStringLiteral("на табличке нет такого отвода")), qPrintable(judged->Note));
        }
    }

    void overall()
    {
        const auto item = [](TVerdict v) {
            TJudgement j;
            j.Verdict = v;
            return j;
        };
        // An empty sheet is not judged.
        QCOMPARE(Overall({}), NotJudged);
        // NotJudged items do not pull a Pass down.
        QCOMPARE(Overall({{"a", {item(NotJudged), item(Pass)}}}), Pass);
        // Any Fail outweighs Pass and NotJudged, across tests.
        QCOMPARE(Overall({{"a", {item(Pass)}}, {"b", {item(Fail), item(NotJudged)}}}), Fail);
    }
};

// The tests run without a widget application object.
QTEST_GUILESS_MAIN(TestJudgement)
#include "tst_judgement.moc"
