// The simulator's physical transformer held up against the programs' own computations: the blocks it
// builds go through M712's fillers and result texts, which must show the nameplate's figures, and the
// programs' real exports go through the simulator's export check.
#include "exportcheck.h"
#include "testset/fillers.h"
#include "m712/report.h"
#include "testset/tables.h"
#include "m712r/report.h"
#include "modelmeter.h"
#include "modelrun.h"
#include "modelset.h"
#include "shell/numberformat.h"

#include <QtTest>

#include <cmath>

using testing::BlockAt;
using testing::Decoded;
using testing::MeasuredResults;
using testing::Model;

namespace {

// A 1000 kVA nameplate with round resistances; group and no-load current to choose.
QString PlateText(const QString& group, double noLoadCurrentPercent = 1.0)
{
    return QStringLiteral("power_kva = 1000\nhigh_kv = 10\nlow_kv = 0.4\ngroup = %1\n"
                          "no_load_loss_kw = 1.5\nno_load_current_percent = %2\nimpedance_percent = 5.5\n"
                          "load_loss_kw = 11\nhigh_resistance_ohm = 2\nlow_resistance_ohm = 0.001\n")
        .arg(group)
        .arg(noLoadCurrentPercent);
}

// QVERIFY2 returns from its enclosing function on failure, which a function returning a
// TTransformer cannot do, so it sits in a lambda. After a failed parse the test is already marked
// failed, and the transformer is built from a default TNameplate.
sim::TTransformer Plate(const QString& group, double noLoadCurrentPercent = 1.0)
{
    QString error;
    const auto nameplate = sim::ParseNameplate(PlateText(group, noLoadCurrentPercent), error);
    [&] { QVERIFY2(nameplate, qPrintable(error)); }();
    return sim::TTransformer(nameplate.value_or(sim::TNameplate{}));
}

// Returns NaN for text that is not a number, so any Near check against it fails.
double Number(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : NAN;
}

// Measures the tolerance against the expected value's magnitude, so an expected 0 demands exact
// equality.
bool Near(double value, double expected, double relative)
{
    return std::abs(value - expected) <= relative * std::abs(expected);
}

} // namespace

class TestSimModel : public QObject
{
    Q_OBJECT

private slots:
    // The angle the test set reports must lead the program back to the group's clock number.
    void vectorGroupAngle_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("clock");
        QTest::addColumn<int>("angle");
        // The angles follow (360 - 30 × clock) mod 360: clock 11 gives 30, clock 1 gives 330,
        // clock 5 gives 210 and clock 0 gives 0.
        QTest::newRow("Dyn11") << "Dyn11" << 11 << 30;
        QTest::newRow("Yd1") << "Yd1" << 1 << 330;
        QTest::newRow("Yyn0") << "Yyn0" << 0 << 0;
        QTest::newRow("YNd11") << "YNd11" << 11 << 30;
        QTest::newRow("Dyn5") << "Dyn5" << 5 << 210;
        QTest::newRow("Yy6") << "Yy6" << 6 << 180;
        QTest::newRow("Yzn11") << "Yzn11" << 11 << 30;
        QTest::newRow("Dzn0") << "Dzn0" << 0 << 0;
    }

    void vectorGroupAngle()
    {
        QFETCH(QString, group);
        QFETCH(int, clock);
        QFETCH(int, angle);
        QString error;
        const auto parsed = sim::ParseVectorGroup(group, error);
        QVERIFY2(parsed, qPrintable(error));
        QCOMPARE(parsed->Clock, clock);
        // The parsed group must print back to the same text, and its angle must lead back to the
        // clock through the program's own ClockNumber.
        QCOMPARE(sim::VectorGroupText(*parsed), group);
        QCOMPARE(sim::PairAngle(clock), angle);
        QCOMPARE(testset::ClockNumber(unsigned(angle)), clock);
    }

    // What M712 shows in "Кт" and "Группа" for each tap: the nameplate's line-to-line ratio, +11.25 % at
    // tap 1 down to -11.25 % at tap 10 in 2.5 % steps, within 0.1 %.
    void ratioShownPerTap_data()
    {
        QTest::addColumn<QString>("transformer");
        QTest::addColumn<int>("tap");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("group");
        // Each tap steps 2.5 % down from +11.25 % at tap 1. Tap 5 is 1.1125 - 4 × 0.025 = 1.0125,
        // so its ratio is 10 × 1.0125 / 0.4 = 25.3125.
        QTest::newRow("10/0.4 kV tap 1") << "630-dyn11" << 1 << 10 * 1.1125 / 0.4 << "11";
        QTest::newRow("10/0.4 kV tap 5") << "630-dyn11" << 5 << 10 * 1.0125 / 0.4 << "11";
        QTest::newRow("10/0.4 kV tap 10") << "630-dyn11" << 10 << 10 * 0.8875 / 0.4 << "11";
        QTest::newRow("35/10.5 kV tap 3") << "4000-yd11" << 3 << 35 * 1.0625 / 10.5 << "11";
        QTest::newRow("6/0.4 kV tap 6") << "250-yyn0" << 6 << 6 * 0.9875 / 0.4 << "0";
    }

    void ratioShownPerTap()
    {
        QFETCH(QString, transformer);
        QFETCH(int, tap);
        QFETCH(double, ratio);
        sim::TModelOptions options = Model(transformer);
        // Measures only the requested tap, so the ratio block read below belongs to that tap.
        options.Taps = {tap};
        sim::TTransformerReadings readings(options);
        testset::TRatioResult record{};
        // Decodes the simulator's block and passes it through the program's own copy and fill,
        // like any measured block. Columns 5 and 6 of each of the three pair rows then hold the
        // ratio and the group.
        testset::CopyRatioBlock(record, Decoded(BlockAt(readings, {3, 0, 0, 0}, 4096)));
        testset::TTextTable table = testset::MakeTextTable(testset::RatioRows);
        testset::FillRatioTable(record, table);
        for (int pair = 0; pair < 3; ++pair) {
            const QString shown = table[pair][5];
            QVERIFY2(Near(Number(shown), ratio, 0.001), qPrintable(shown));
            QTEST(table[pair][6], "group");
        }
    }

    // The low-voltage test's total "Pобщ." after the program's correction for its measuring circuit is
    // the no-load loss at the applied voltage: the nameplate's, scaled with the square of the voltage.
    // The 35 kV transformer loses so little at 380 V that the circuit's own load matters.
    void lowVoltageLossAfterCorrection_data()
    {
        QTest::addColumn<QString>("transformer");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<int>("target"); // level, 16384 = full
        // 16384 is full level, and the applied voltage scales linearly with the level. Half the
        // level halves the voltage and quarters the expected loss.
        QTest::newRow("10/0.4 kV, star, full") << "630-dyn11" << 0 << 16384;
        QTest::newRow("35/10.5 kV, delta, full") << "4000-yd11" << 2 << 16384;
        QTest::newRow("35/10.5 kV, star, half") << "4000-yd11" << 1 << 8192;
        QTest::newRow("6/0.4 kV, star, quarter") << "250-yyn0" << 0 << 4096;
    }

    void lowVoltageLossAfterCorrection()
    {
        QFETCH(QString, transformer);
        QFETCH(int, scheme);
        QFETCH(int, target);
        const sim::TModelOptions options = Model(transformer);
        sim::TTransformerReadings readings(options);
        testset::TLowVoltageResult record{};
        // Computes all three windings into one record before the table is filled, each from the
        // block taken at its own winding and the same scheme.
        for (int winding = 0; winding < 3; ++winding) {
            const sim::TTestConfig config{1, std::uint8_t(scheme), std::uint8_t(winding), 0};
            testset::ComputeLowVoltage(record, Decoded(BlockAt(readings, config, target)), winding, scheme);
        }
        testset::TTextTable table = testset::MakeTextTable(testset::LowVoltageRows);
        testset::FillLowVoltageTable(record, table);
        const double volts = sim::SourceFullVolts * target / 16384;
        // Gives the nameplate's no-load loss in watts, scaled by the square of the applied voltage
        // over the rated low voltage in volts. Only the total in row 0, column 4 is compared,
        // within 0.5 %.
        const double expected =
            options.Nameplate.NoLoadLossKw * 1000 * std::pow(volts / (options.Nameplate.LowKv * 1000), 2);
        QVERIFY2(Near(Number(table[0][4]), expected, 0.005),
                 qPrintable(table[0][4] + " instead of " + QString::number(expected)));
    }

    // The nominal-voltage tests with the measuring transformers' ratios typed into the program: "Pобщ."
    // is the nameplate's no-load loss, respectively its load loss.
    void nominalLoss_data()
    {
        QTest::addColumn<QString>("transformer");
        QTest::addColumn<bool>("shortCircuit");
        QTest::addColumn<double>("lossKw");
        // Expected losses in kW for these model transformers. The table shows watts, hence the
        // factor of 1000 in the check.
        QTest::newRow("10/0.4 kV no load") << "630-dyn11" << false << 1.05;
        QTest::newRow("10/0.4 kV short circuit") << "630-dyn11" << true << 7.6;
        QTest::newRow("35/10.5 kV no load") << "4000-yd11" << false << 5.2;
        QTest::newRow("35/10.5 kV short circuit") << "4000-yd11" << true << 33.5;
    }

    void nominalLoss()
    {
        QFETCH(QString, transformer);
        QFETCH(bool, shortCircuit);
        QFETCH(double, lossKw);
        sim::TModelOptions options = Model(transformer);
        const auto test = shortCircuit ? sim::TNominalTest::ShortCircuit : sim::TNominalTest::NoLoad;
        options.NominalTests = {test};
        sim::TTransformerReadings readings(options);
        // The simulator supplies the measuring transformers' voltage and current ratios for this
        // test. ApplyRatios takes them as floats, as the figures typed into the program.
        const auto ratios = sim::MeasuringTransformers(sim::TTransformer(options.Nameplate), test);
        testset::TThreePhaseResult record{};
        testset::ApplyRatios(record, Decoded(BlockAt(readings, {2, 0, 0, 0}, -1)), float(ratios.Voltage),
                          float(ratios.Current));
        testset::TTextTable table = testset::MakeTextTable(testset::ThreePhaseRows);
        testset::FillThreePhaseTable(record, table);
        QVERIFY2(Near(Number(table[0][5]), lossKw * 1000, 0.005), qPrintable(table[0][5]));
    }

    // What the meter finds between two terminals: a phase winding to the neutral, two in series
    // between the lines of a star, one in parallel with the other two in a delta; the high-voltage
    // winding grows with the turns of its tap. Phase windings differ by a few tenths of a percent.
    void meterCell_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("channel");
        QTest::addColumn<double>("ohms"); // 0: no terminal for this connection
        // Row 0 is the low-voltage winding and rows 1 to 10 are the taps; channels 0 to 5 are AB,
        // BC, CA, AN, BN and CN. In a delta, one 2 Ω phase in parallel with two in series gives 2
        // × 4 / 6 = 4/3 Ω, times 1.1125 at tap 1. In a star, two phases in series give 4 Ω, times
        // 1.0125 at tap 5.
        QTest::newRow("Dyn11 low AN") << "Dyn11" << 0 << 3 << 0.001;
        QTest::newRow("Dyn11 low CA") << "Dyn11" << 0 << 2 << 0.002;
        QTest::newRow("Dyn11 tap 1 AB") << "Dyn11" << 1 << 0 << 2.0 * 2 / 3 * 1.1125;
        QTest::newRow("Dyn11 tap 10 BC") << "Dyn11" << 10 << 1 << 2.0 * 2 / 3 * 0.8875;
        QTest::newRow("Dyn11 tap 1 AN") << "Dyn11" << 1 << 3 << 0.0;
        QTest::newRow("Yyn0 tap 5 AB") << "Yyn0" << 5 << 0 << 2.0 * 2 * 1.0125;
        QTest::newRow("Yyn0 tap 5 BN") << "Yyn0" << 5 << 4 << 0.0;
        QTest::newRow("YNd1 tap 3 CN") << "YNd1" << 3 << 5 << 2.0 * 1.0625;
        QTest::newRow("YNd1 low AB") << "YNd1" << 0 << 0 << 0.001 * 2 / 3;
        QTest::newRow("YNd1 low AN") << "YNd1" << 0 << 3 << 0.0;
    }

    void meterCell()
    {
        QFETCH(QString, group);
        QFETCH(int, row);
        QFETCH(int, channel);
        QFETCH(double, ohms);
        // The 0.6 % tolerance leaves room for the phase windings' differences of a few tenths of a
        // percent.
        const auto cell = Plate(group).Cell(row, channel);
        // A cell must exist exactly where the row gives a positive value; 0 marks a connection
        // with no terminal.
        QCOMPARE(cell.has_value(), ohms > 0);
        if (cell)
            QVERIFY2(Near(cell->Resistance, ohms, 0.006), qPrintable(QString::number(cell->Resistance)));
    }

    // A smaller no-load current means a larger magnetising inductance: the reading settles more slowly
    // and the stop takes longer, at the same resistance and test current.
    void meterTimingGrowsWithInductance()
    {
        QList<sim::TWinding> windings;
        // Builds windings from plates that differ only in a falling no-load current, so each
        // winding must settle and stop more slowly than the one before it.
        for (double noLoadCurrent : {2.0, 1.0, 0.5})
            windings << sim::MeterWinding(Plate("Dyn11", noLoadCurrent), 1, 0);
        for (int i = 1; i < windings.size(); ++i) {
            // Resistance and test current must stay the same, so only the timing depends on the
            // no-load current.
            QCOMPARE(windings[i].Resistance, windings[0].Resistance);
            QCOMPARE(windings[i].Current, windings[0].Current);
            QVERIFY(windings[i].SettleFactor > windings[i - 1].SettleFactor);
            QVERIFY(windings[i].StopDelayMs > windings[i - 1].StopDelayMs);
        }
    }

    // M712's real export of a transformer measured in every test: the check compares all 66 values,
    // whichever decimal separator the system uses, and names what a faulty run got wrong.
    void checkTransformerExport_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("tapReadAtNext");
        QTest::addColumn<bool>("reversedPhases");
        QTest::addColumn<bool>("vtForgotten");
        QTest::addColumn<QStringList>("wrong"); // what the check must find wrong
        QTest::newRow("as measured, decimal comma") << "," << 0 << false << false << QStringList{};
        QTest::newRow("as measured, decimal point") << "." << 0 << false << false << QStringList{};
        QTest::newRow("tap 4 measured on tap 5")
            << "," << 4 << false << false << QStringList{"ratio 4 AB", "ratio 4 BC", "ratio 4 CA"};
        QTest::newRow("short circuit without the voltage transformer's ratio")
            << "," << 0 << false << true << QStringList{"short-circuit-total"};
        QStringList groups;
        for (int tap = 1; tap <= 10; ++tap)
            for (const char* pair : {"AB", "BC", "CA"})
                groups << QStringLiteral("group %1 %2").arg(tap).arg(pair);
        QTest::newRow("phases reversed") << "," << 0 << true << false << groups;
    }

    void checkTransformerExport()
    {
        QFETCH(QString, separator);
        QFETCH(int, tapReadAtNext);
        QFETCH(bool, reversedPhases);
        QFETCH(bool, vtForgotten);
        QFETCH(QStringList, wrong);
        const sim::TModelOptions options = Model("630-dyn11");
        // Passes the run's faults in order: the tap read at the next tap (0 for none), reversed
        // phases, and the voltage transformer's ratio left out.
        testset::TResults results = MeasuredResults(options, {tapReadAtNext, reversedPhases, vtForgotten});
        // The export writes its numbers with this separator, so it is set before PrepareExport and
        // ReportLines run.
        shell::SetSystemDecimalSeparator(separator[0]);
        m712::PrepareExport(results);
        const QByteArray csv = m712::ReportBytes(m712::ReportLines(results));
        // Tap 1's ratio is 10 × 1.1125 / 0.4 = 27.8125, so the export must contain "27,81" or
        // "27.81", depending on the separator.
        QCOMPARE(csv.contains("27" + separator.toLatin1() + "81"),
                 true); // tap 1's ratio, as the system writes it
        const sim::TExportCheck check = sim::CheckExport(sim::TTransformer(options.Nameplate), csv);
        QStringList found;
        // Keeps the item named between "WRONG" and the line's last two words, such as "ratio 4
        // AB". The comparison below depends on the check's line order.
        for (const QString& line : check.Lines)
            if (line.startsWith("WRONG "))
                found << line.section(' ', 1, -3);
        QCOMPARE(found, wrong);
        // Counts 66 values: 3 + 1 + 2 single figures, plus a ratio and a group for each of 10 taps
        // and 3 pairs.
        QCOMPARE(check.Checked, 3 + 1 + 2 + 10 * 3 * 2);
    }

    // A faulty transformer measured in every test: M712 shows what the faults do, and the export check
    // told of them finds every value right; told of none, it finds just the faults' values wrong.
    void checkExportOfFaultyTransformer()
    {
        sim::TModelOptions options = Model("630-dyn11");
        QString error;
        options.TransformerFaults.ShortedTurn = sim::TPhaseFault{0, 5};
        options.TransformerFaults.WiredGroup = sim::ParseVectorGroup("Dyn5", error);
        options.TransformerFaults.WindingTemperature = 120; // 7 % more load loss
        testset::TResults results = MeasuredResults(options, {});
        testset::TTextTable table = testset::MakeTextTable(testset::RatioRows);
        testset::FillRatioTable(results.RatioData[0], table);
        // With the shorted turn on phase A, tap 1's AB ratio falls 2.575 % below 27.8125 while BC
        // keeps it. The CA row shows the wired Dyn5 group as 5.
        QVERIFY2(Near(Number(table[0][5]), 27.8125 * (1 - 0.02575), 0.001), qPrintable(table[0][5]));
        QVERIFY2(Near(Number(table[1][5]), 27.8125, 0.001), qPrintable(table[1][5]));
        QCOMPARE(table[2][6], "5");
        shell::SetSystemDecimalSeparator(',');
        m712::PrepareExport(results);
        const QByteArray csv = m712::ReportBytes(m712::ReportLines(results));
        // A check told of the faults expects what they do, so every value must pass.
        const sim::TExportCheck told =
            sim::CheckExport(sim::TTransformer(options.Nameplate, options.TransformerFaults), csv);
        QVERIFY2(told.Passed(), qPrintable(told.Lines.join('\n')));
        // A check told of no faults finds the short-circuit total wrong first, from the hotter
        // windings' load loss. Then come the AB and CA ratios tap by tap, and after them every
        // tap's three groups, in exactly this order.
        QStringList expected{"short-circuit-total"};
        for (const char* what : {"ratio %1 AB|ratio %1 CA", "group %1 AB|group %1 BC|group %1 CA"})
            for (int tap = 1; tap <= 10; ++tap)
                expected << QString::fromLatin1(what).arg(tap).split('|');
        QStringList found;
        for (const QString& line : sim::CheckExport(sim::TTransformer(options.Nameplate), csv).Lines)
            if (line.startsWith("WRONG "))
                found << line.section(' ', 1, -3);
        QCOMPARE(found, expected);
    }

    // M712R's real export, one cell at a time: within 0.5 % or one unit of the last digit shown,
    // ">2k" above 1999, and nothing at all where the winding has no terminal for the connection.
    void checkResistanceExport_data()
    {
        QTest::addColumn<QString>("transformer");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("channel");
        QTest::addColumn<double>("factor"); // of the true value; 0: a value of 5 ohms
        QTest::addColumn<bool>("ok");
        QTest::newRow("low-voltage AB") << "630-dyn11" << 0 << 0 << 1.0 << true;
        // The milliohm cell passes 4 % off, beyond the 0.5 %, so the one-unit allowance decides
        // it. At 16 % it must fail.
        QTest::newRow("milliohms: a unit of the last digit") << "630-dyn11" << 0 << 3 << 1.04 << true;
        QTest::newRow("milliohms: two units off") << "630-dyn11" << 0 << 3 << 1.16 << false;
        QTest::newRow("0.4 % high") << "630-dyn11" << 3 << 2 << 1.004 << true;
        QTest::newRow("0.7 % high") << "630-dyn11" << 3 << 2 << 1.007 << false;
        QTest::newRow("0.7 % low") << "630-dyn11" << 10 << 1 << 0.993 << false;
        // Row 1, channel 3 is AN on the delta side, which has no cell, so a 5 Ω value written
        // there must fail.
        QTest::newRow("a phase of a delta") << "630-dyn11" << 1 << 3 << 0.0 << false;
        // With 3000 Ω phases, tap 1 AB is 3000 × 2/3 × 1.1125 = 2225 Ω and must show as ">2k". At
        // a factor of 0.85 it becomes about 1891 Ω, a plain number where ">2k" belongs, and fails.
        QTest::newRow("above 1999 shows >2k") << "{kiloohms}" << 1 << 0 << 1.0 << true;
        QTest::newRow("above 1999 shown as a number") << "{kiloohms}" << 1 << 0 << 0.85 << false;
    }

    void checkResistanceExport()
    {
        QFETCH(QString, transformer);
        QFETCH(int, row);
        QFETCH(int, channel);
        QFETCH(double, factor);
        QFETCH(bool, ok);
        QString error;
        const auto nameplate =
            transformer == "{kiloohms}"
                ? sim::ParseNameplate(
                      PlateText("Dyn11").replace("high_resistance_ohm = 2", "high_resistance_ohm = 3000"),
                      error)
                : sim::LoadNameplate(transformer, error);
        QVERIFY2(nameplate, qPrintable(error));
        const sim::TTransformer t(*nameplate);
        meter::TResistanceTable table;
        // Every other cell holds NoValue and stays out of the export, so exactly one value gets
        // checked.
        table.fill(meter::NoValue);
        const auto cell = t.Cell(row, channel);
        // Gives the one cell the true value times the factor, or 5 Ω where the factor is 0 or the
        // connection has no cell.
        table[meter::EntryIndex(row, channel)] = float(cell && factor > 0 ? cell->Resistance * factor : 5.0);
        shell::SetSystemDecimalSeparator(',');
        const sim::TExportCheck check = sim::CheckExport(t, m712r::ReportBytes(m712r::ReportLines(table)));
        QCOMPARE(check.Checked, 1);
        QVERIFY2(check.Passed() == ok, qPrintable(check.Lines.join('\n')));
    }

    void checkComparesNothingInGarbage_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::newRow("empty") << QByteArray();
        // Builds a byte sequence that is not CSV text at all.
        QTest::newRow("a data file") << QByteArray("712d5") + QByteArray(968, '\xff');
        QTest::newRow("titles without values") << QByteArray("\xef\xbb\xbf;AB;BC;CA;AN;BN;CN\r\nНН;;;\r\n");
        QTest::newRow("a ratio block of nonsense")
            << QByteArray("Кт\r\n;AB (A)\r\nОтвод 99;1\r\nОтвод 1;1e5;-;1,2,3\r\n");
    }

    void checkComparesNothingInGarbage()
    {
        QFETCH(QByteArray, csv);
        const sim::TExportCheck check =
            sim::CheckExport(sim::TTransformer(Model("630-dyn11").Nameplate), csv);
        // Passed must be false even when nothing was checked, as with the empty file, and every
        // value the check did take must be wrong.
        QVERIFY(!check.Passed());
        QCOMPARE(check.Wrong, check.Checked); // whatever looked like a value is not one
    }

    void nameplateFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // a part of the message; empty: accepted
        // Rows that expect an error give part of its message, and their line numbers follow
        // PlateText's fixed order.
        const QString good = PlateText("Dyn11");
        QTest::newRow("good") << good << "";
        // If the example cannot be opened, its text is empty and the parse fails, so this row then
        // fails as well.
        QFile example(QStringLiteral(M712_SOURCE_DIR "/tools/sim/nameplate-example.txt"));
        QTest::newRow("the example beside the simulator")
            << (example.open(QIODevice::ReadOnly) ? QString::fromUtf8(example.readAll()) : QString()) << "";
        QTest::newRow("comments, blanks, decimal comma")
            << "# ТМГ-1000\n\n" + QString(good).replace("5.5", "5,5") + "name = T1  # on site\n"
            << "";
        QTest::newRow("missing key") << QString(good).remove("load_loss_kw = 11\n")
                                     << "load_loss_kw is missing";
        QTest::newRow("unknown key") << good + "cooling = ONAN\n"
                                     << "line 11: unknown key";
        QTest::newRow("given twice") << good + "high_kv = 11\n"
                                     << "line 11: high_kv given again (first on line 2)";
        QTest::newRow("no equals sign") << "power_kva 1000\n" + good << "line 1: expected key = value";
        QTest::newRow("not a number") << QString(good).replace("= 1000", "= lots") << "line 1: power_kva";
        QTest::newRow("infinite") << QString(good).replace("= 1000", "= inf") << "line 1: power_kva";
        QTest::newRow("negative") << QString(good).replace("low_kv = 0.4", "low_kv = -0.4")
                                  << "line 3: low_kv";
        QTest::newRow("empty value") << QString(good).replace("= Dyn11", "=") << "line 4: group: no value";
        QTest::newRow("group of no transformer")
            << QString(good).replace("Dyn11", "Yd0") << "odd clock numbers";
        QTest::newRow("clock past 11") << QString(good).replace("Dyn11", "Dyn13") << "not between 0 and 11";
        QTest::newRow("group in small letters")
            << QString(good).replace("Dyn11", "dyn11") << "not a vector group";
        QTest::newRow("windings swapped")
            << QString(good).replace("high_kv = 10", "high_kv = 0.3") << "high_kv must be above low_kv";
        QTest::newRow("tap past half the winding") << good + "tap_step_percent = 9\n"
                                                   << "off the principal tap";
        // 1000 kVA at 1 % no-load current is 10 kVA, so 12 kW of no-load loss cannot be accepted.
        QTest::newRow("no-load loss above its apparent power")
            << QString(good).replace("no_load_loss_kw = 1.5", "no_load_loss_kw = 12") << "no_load_loss_kw";
        QTest::newRow("aluminium windings at 20 degrees")
            << good + "high_material = aluminium\nlow_material = Copper\nreference_temperature = 20\n"
            << "";
        QTest::newRow("windings of brass") << good + "low_material = brass\n"
                                           << "line 11: low_material: expected copper or aluminium";
        QTest::newRow("reference temperature past boiling") << good + "reference_temperature = 300\n"
                                                            << "line 11: reference_temperature";
        // 1000 kVA at 5.5 % impedance is 55 kVA, so 60 kW of load loss is refused.
        QTest::newRow("load loss above its apparent power")
            << QString(good).replace("load_loss_kw = 11", "load_loss_kw = 60")
            << "load_loss_kw must be below";
    }

    void nameplateFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QString why;
        const auto nameplate = sim::ParseNameplate(text, why);
        // A plate must parse exactly when no error is expected. An empty expected part is
        // contained in any message, including an empty one.
        QCOMPARE(nameplate.has_value(), error.isEmpty());
        QVERIFY2(why.contains(error), qPrintable(why));
        if (nameplate)
            QVERIFY(nameplate->ImpedancePercent > 0);
    }
};

QTEST_GUILESS_MAIN(TestSimModel)
#include "tst_sim_model.moc"
