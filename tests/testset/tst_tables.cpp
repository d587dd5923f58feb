// Corrections, totals and the result texts of the four modes.
#include "blockbytes.h"

#include "testset/fillers.h"
#include "testset/results.h"
#include "testset/status.h"
#include "testset/tables.h"
#include "shell/numberformat.h"

#include <QtTest>

#include <limits>

using namespace testset;
using testing::TBlockBytes;

namespace {
// Builds a status word with one bit set; tests treat Bit(0) as the flag for a winding that has
// data.
constexpr quint32 Bit(int n) { return 1u << n; }
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// The column texts of one table row.
QStringList Row(const TTextTable& table, int index)
{
    // A text table holds three columns, each a list of row texts, so a row is read across all
    // three columns.
    return {table[0].at(index), table[1].at(index), table[2].at(index)};
}

// Lays out a measurement block of 4-byte fields: status at byte 0, frequency 50 at 4, voltage at
// 8, form factor 1.1107 at 12, current at 16 and power at 20; lowVoltageCorrection checks that
// each lands in its field.
TMeasurementBlock WindingBlock(quint32 status, float u, float i, float p)
{
    return TBlockBytes().U32(0, status).F32(4, 50.0f).F32(8, u).F32(12, 1.1107f).F32(16, i).F32(20, p).Decoded();
}
} // namespace

class TestTables : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every data row, because formatValue leaves the separator set to a comma.
    void cleanup() { shell::SetDecimalSeparator(QLatin1Char('.')); }

    // Digits after the point shrink as the value grows: 12345.6 keeps none, 1234.56 one, 123.456
    // two, 12.3456 three, and 0 prints as "0.000". Ties round away from zero (100.125 to 100.13,
    // -150.125 to -150.13); these ties are exact in binary, so the rows test the rounding itself.
    void formatValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("comma");

        QTest::newRow("12345.6") << 12345.6 << "12346" << "12346";
        QTest::newRow("1234.56") << 1234.56 << "1234.6" << "1234,6";
        QTest::newRow("123.456") << 123.456 << "123.46" << "123,46";
        QTest::newRow("12.3456") << 12.3456 << "12.346" << "12,346";
        QTest::newRow("-150") << -150.0 << "-150.00" << "-150,00";
        // 9999.96 falls in the one-decimal band, so it becomes "10000.0" rather than "10000": the
        // band is picked from the unrounded value. 99.9996 gives "100.000" the same way.
        QTest::newRow("band before rounding") << 9999.96 << "10000.0" << "10000,0";
        QTest::newRow("99.9996") << 99.9996 << "100.000" << "100,000";
        QTest::newRow("0") << 0.0 << "0.000" << "0,000";
        QTest::newRow("tie 100.125") << 100.125 << "100.13" << "100,13";
        QTest::newRow("tie 0.0625") << 0.0625 << "0.063" << "0,063";
        QTest::newRow("tie 10000.5") << 10000.5 << "10001" << "10001";
        QTest::newRow("tie -150.125") << -150.125 << "-150.13" << "-150,13";
        // -0.0004 rounds to zero and prints with no minus sign.
        QTest::newRow("small negative") << -0.0004 << "0.000" << "0,000";
        // A float widened to double must still print as "230.17".
        QTest::newRow("float reading") << double(230.17f) << "230.17" << "230,17";
        // NaN and infinity print as empty text.
        QTest::newRow("nan") << double(NaN) << "" << "";
        QTest::newRow("infinity") << double(-Inf) << "" << "";
    }

    void formatValue()
    {
        QFETCH(double, value);
        QFETCH(QString, point);
        QFETCH(QString, comma);
        // The point separator is checked first, then the same value with a comma; cleanup restores
        // the point before the next row.
        QCOMPARE(FormatValue(value), point);
        shell::SetDecimalSeparator(QLatin1Char(','));
        QCOMPARE(FormatValue(value), comma);
    }

    // Angles map to clock numbers by 30° steps counted backwards, and the step changes at each
    // half: 14 gives 0, 15 gives 11, 45 gives 10, 344 gives 1 and 345 gives 0. 65535 gives 11, the
    // same as 65535 = 182 × 360 + 15.
    void clockNumber_data()
    {
        QTest::addColumn<uint>("angle");
        QTest::addColumn<int>("clock");
        for (auto [angle, clock] : {std::pair{0u, 0}, {14u, 0}, {15u, 11}, {44u, 11}, {45u, 10}, {180u, 6},
                                    {330u, 1}, {344u, 1}, {345u, 0}, {359u, 0}, {65535u, 11}})
            QTest::addRow("%u", angle) << angle << clock;
    }

    void clockNumber()
    {
        QFETCH(uint, angle);
        QFETCH(int, clock);
        QCOMPARE(ClockNumber(angle), clock);
    }

    // The scheme changes the correction: with the same 100 V, 0.01 A and 0.5 W, scheme 0 leaves
    // 0.49167 W and scheme 2 leaves 0.48889 W. A negative power, or one smaller than its
    // correction, ends at 0 W.
    void lowVoltageCorrection_data()
    {
        QTest::addColumn<float>("u");
        QTest::addColumn<float>("i");
        QTest::addColumn<float>("p");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("power");
        QTest::addColumn<QString>("milliamperes");
        QTest::addColumn<QString>("watts");

        QTest::newRow("star") << 100.0f << 0.01f << 0.5f << 0 << 0.0099586 << 0.49167 << "9.959" << "0.492";
        QTest::newRow("delta") << 100.0f << 0.01f << 0.5f << 2 << 0.0099449 << 0.48889 << "9.945" << "0.489";
        QTest::newRow("no current") << 100.0f << 0.0f << 0.0f << 0 << 0.0 << 0.0 << "0.000" << "0.000";
        QTest::newRow("negative power") << 100.0f << 0.01f << -1.0f << 1 << 0.01 << 0.0 << "10.000" << "0.000";
        QTest::newRow("correction below zero") << 100.0f << 0.01f << 0.005f << 0 << 0.0099995 << 0.0 << "10.000"
                                               << "0.000";
        QTest::newRow("power factor above 1") << 100.0f << 0.01f << 2.0f << 3 << 0.0098889 << 1.98889 << "9.889"
                                              << "1.989";
    }

    void lowVoltageCorrection()
    {
        QFETCH(float, u);
        QFETCH(float, i);
        QFETCH(float, p);
        QFETCH(int, scheme);
        QFETCH(double, current);
        QFETCH(double, power);
        QFETCH(QString, milliamperes);
        QFETCH(QString, watts);

        // The voltages are set beforehand so the check below shows that only winding 1's entry is
        // written.
        TLowVoltageResult record{};
        record.Voltage = {1, 2, 3};
        ComputeLowVoltage(record, WindingBlock(Bit(0) | Bit(1), u, i, p), 1, scheme);
        // The tolerances are below the last printed digit, 1e-6 A for milliamperes to three
        // places.
        QVERIFY(std::abs(record.Current[1] - current) < 5e-7);
        QVERIFY(std::abs(record.Power[1] - power) < 5e-5);
        QCOMPARE(record.Voltage, (TTriple{1, u, 3}));
        QCOMPARE(record.Status[1], Bit(0) | Bit(1));
        QCOMPARE(record.FormFactor[1], 1.1107f);
        QCOMPARE(record.Frequency[1], 50.0f);

        // Row 2 shows current in milliamperes (0.0099586 A gives "9.959") and row 3 shows power in
        // watts, both in winding 1's column.
        TTextTable table = MakeTextTable(LowVoltageRows);
        FillLowVoltageTable(record, table);
        QCOMPARE(table[1].at(2), milliamperes);
        QCOMPARE(table[1].at(3), watts);
    }

    // Windings 3 and -1 are outside the three windings, so neither call may write anything. The
    // byte-for-byte comparison catches a stray write to any field.
    void lowVoltageWindingOutOfRange()
    {
        TLowVoltageResult record{};
        ComputeLowVoltage(record, WindingBlock(Bit(0), 100, 0.01f, 0.5f), 3, 0);
        ComputeLowVoltage(record, WindingBlock(Bit(0), 100, 0.01f, 0.5f), -1, 0);
        const TLowVoltageResult untouched{};
        QCOMPARE(RecordBytes(record), RecordBytes(untouched));
    }

    void lowVoltageTable_data()
    {
        QTest::addColumn<quint32>("statusAB");
        QTest::addColumn<quint32>("statusCA");
        QTest::addColumn<QStringList>("formFactors");
        QTest::addColumn<QStringList>("voltages");
        QTest::addColumn<QString>("total");

        // In "one missing", CA lacks Bit(0), so its column and the total are empty. In "no form
        // factor", Bit(3) blanks only AB's form factor, while its voltage and the total stay.
        const quint32 data = Bit(0);
        QTest::newRow("all three") << data << data << QStringList{"1.1100", "1.1200", "1.1300"}
                                   << QStringList{"380.00", "381.00", "382.00"} << "3.000";
        QTest::newRow("one missing") << data << quint32(Bit(1) | Bit(5)) << QStringList{"1.1100", "1.1200", ""}
                                     << QStringList{"380.00", "381.00", ""} << "";
        QTest::newRow("no form factor") << quint32(Bit(0) | Bit(3)) << data << QStringList{"", "1.1200", "1.1300"}
                                        << QStringList{"380.00", "381.00", "382.00"} << "3.000";
    }

    void lowVoltageTable()
    {
        QFETCH(quint32, statusAB);
        QFETCH(quint32, statusCA);
        QFETCH(QStringList, formFactors);
        QFETCH(QStringList, voltages);
        QFETCH(QString, total);

        TLowVoltageResult record{};
        record.Status = {statusAB, Bit(0), statusCA};
        record.Voltage = {380, 381, 382};
        record.FormFactor = {1.11f, 1.12f, 1.13f};
        record.Current = {0.001f, 0.002f, 0.003f};
        record.Power = {1.0f, 2.0f, 3.0f}; // the total is half the sum
        TTextTable table = MakeTextTable(LowVoltageRows);
        FillLowVoltageTable(record, table);
        QCOMPARE(Row(table, 0), formFactors);
        QCOMPARE(Row(table, 1), voltages);
        // The total sits in the first column only, under a row index of 4.
        QCOMPARE(Row(table, 4), (QStringList{total, "", ""}));
    }

    void threePhaseTable_data()
    {
        QTest::addColumn<quint32>("status");
        QTest::addColumn<QStringList>("formFactors");
        QTest::addColumn<QStringList>("powers");
        QTest::addColumn<QString>("total");

        // The total of 1000.5, -2 and 1.5 is 1000, printed in the one-decimal band as "1000.0".
        // Without Bit(0), every cell is empty, even with Bit(12) set.
        QTest::newRow("reading") << Bit(0) << QStringList{"1.1100", "1.1200", "1.1300"}
                                 << QStringList{"1000.5", "-2.000", "1.500"} << "1000.0";
        QTest::newRow("no form factor") << (Bit(0) | Bit(3)) << QStringList{"", "", ""}
                                        << QStringList{"1000.5", "-2.000", "1.500"} << "1000.0";
        QTest::newRow("no reading") << (Bit(1) | Bit(12)) << QStringList{"", "", ""} << QStringList{"", "", ""}
                                    << "";
    }

    void threePhaseTable()
    {
        QFETCH(quint32, status);
        QFETCH(QStringList, formFactors);
        QFETCH(QStringList, powers);
        QFETCH(QString, total);

        TThreePhaseResult record{};
        record.Status = status;
        record.FormFactor = {1.11f, 1.12f, 1.13f};
        record.PhaseVoltage = {6000.4f, 6001, 6002};
        record.Power = {1000.5f, -2.0f, 1.5f}; // the total is the plain sum
        TTextTable table = MakeTextTable(ThreePhaseRows);
        FillThreePhaseTable(record, table);
        QCOMPARE(Row(table, 0), formFactors);
        QCOMPARE(Row(table, 4), powers);
        QCOMPARE(Row(table, 5), (QStringList{total, "", ""}));
        // Phase voltages are only checked when the status has data; 6000.4f prints as "6000.4".
        if (HasData(status))
            QCOMPARE(Row(table, 1), (QStringList{"6000.4", "6001.0", "6002.0"}));
    }

    void ratioTable()
    {
        TRatioResult record{};
        // BC: no form factor; CA: no ratio and group.
        record.Status = Bit(0) | Bit(15) | Bit(19);
        record.FormFactor = {1.1f, 1.2f, 1.3f};
        record.LowPhaseVoltage = {231, 232, 233};
        record.LowLineVoltage = {400, 400, 400};
        record.HighPhaseVoltage = {5773.5f, 5774, 5775};
        record.HighLineVoltage = {10000, 10500, 11000};
        record.Angle = {30, 0, 180};
        TTextTable table = MakeTextTable(RatioRows);
        FillRatioTable(record, table);

        // Ratios are high line voltage over low line voltage: 10000/400 = 25.000 and 10500/400 =
        // 26.250. Angles 30 and 0 give groups 11 and 0.
        QCOMPARE(Row(table, 0), (QStringList{"1.1000", "", "1.3000"}));
        QCOMPARE(Row(table, 1), (QStringList{"231.00", "232.00", "233.00"}));
        QCOMPARE(Row(table, 2), (QStringList{"400.00", "400.00", "400.00"}));
        QCOMPARE(Row(table, 3), (QStringList{"5773.5", "5774.0", "5775.0"}));
        QCOMPARE(Row(table, 4), (QStringList{"10000", "10500", "11000"}));
        QCOMPARE(Row(table, 5), (QStringList{"25.000", "26.250", ""}));
        QCOMPARE(Row(table, 6), (QStringList{"11", "0", ""}));

        // Without Bit(0), refilling the same table blanks every cell it held before.
        record.Status = Bit(3);
        FillRatioTable(record, table);
        for (int i = 0; i < RatioRows; ++i)
            QCOMPARE(Row(table, i), (QStringList{"", "", ""}));
    }

    // Values the instrument never sends but a data file may hold: no "inf" or "nan", no crash.
    void undefinedValuesShowEmpty()
    {
        TRatioResult ratio{};
        ratio.Status = Bit(0);
        // A zero, negative-zero or NaN low line voltage gives an empty ratio instead of an
        // infinite one. The group row still shows "0" from the zero angles.
        ratio.LowLineVoltage = {0, -0.0f, NaN};
        ratio.HighLineVoltage = {10000, 10000, 10000};
        ratio.LowPhaseVoltage = {Inf, NaN, 1};
        ratio.FormFactor = {NaN, 1, 1};
        TTextTable table = MakeTextTable(RatioRows);
        FillRatioTable(ratio, table);
        QCOMPARE(Row(table, 5), (QStringList{"", "", ""}));
        QCOMPARE(Row(table, 6), (QStringList{"0", "0", "0"}));
        QCOMPARE(Row(table, 1), (QStringList{"", "", "1.000"}));
        QCOMPARE(Row(table, 0), (QStringList{"", "1.0000", "1.0000"}));

        TThreePhaseResult threePhase{};
        threePhase.Status = Bit(0);
        // Two float maxima overflow a float, yet the total starts with the digits of twice the
        // maximum, so it is summed in a wider type. Both texts are written out in full digits,
        // with no exponent.
        threePhase.Power = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 1};
        TTextTable threeTable = MakeTextTable(ThreePhaseRows);
        FillThreePhaseTable(threePhase, threeTable);
        QVERIFY(threeTable[0].at(4).startsWith(QLatin1String("340282346639")));
        QVERIFY(threeTable[0].at(5).startsWith(QLatin1String("680564693277")));
    }

    void tablesOfOtherLengthsAreResized()
    {
        // A default table gets its columns sized to RatioRows by the fill.
        TTextTable table; // as if made without the window's lengths
        FillRatioTable(TRatioResult{}, table);
        QCOMPARE(table[2].size(), RatioRows);
    }

    void showTablePlacesTextsBelowTheHeaders()
    {
        // The callback receives 1-based column and row numbers in column order. The empty middle
        // column is reported too.
        TTextTable table = MakeTextTable(2);
        table[0] = QStringList{"a0", "a1"};
        table[2] = QStringList{"c0", "c1"};
        QStringList cells;
        ShowTable(table, [&](int column, int row, const QString& text) {
            cells << QStringLiteral("%1,%2=%3").arg(column).arg(row).arg(text);
        });
        QCOMPARE(cells, (QStringList{"1,1=a0", "1,2=a1", "2,1=", "2,2=", "3,1=c0", "3,2=c1"}));
    }

    void exportRefillUsesTheSystemSeparator()
    {
        TResults results;
        shell::SetSystemDecimalSeparator(QLatin1Char(','));
        // The triple at byte 32 shows up in row 2 of tap 9's table, the low line voltages.
        CopyRatioBlock(results.RatioData[9], TBlockBytes().U32(0, Bit(0)).Triple(32, 380.12f, 1, 1).Decoded());
        results.NoLoadData.Status = Bit(0);
        results.NoLoadData.LineVoltage[0] = 380.12f;
        {
            // The separator set as the system one only applies while this scope object lives. The
            // refill after it uses the point again.
            const shell::ScopedSystemSeparator exporting;
            results.FillAllTables();
        }
        QCOMPARE(results.RatioTable[9][0].at(2), QStringLiteral("380,12"));
        QCOMPARE(results.NoLoadTable[0].at(2), QStringLiteral("380,12"));
        // With no short-circuit data, its cells stay empty.
        QCOMPARE(results.ShortCircuitTable[0].at(2), QString());
        results.FillRatioTable(9);
        QCOMPARE(results.RatioTable[9][0].at(2), QStringLiteral("380.12"));
        results.FillRatioTable(10); // no such tap: nothing happens
    }
};

// No window or font is used, so a test main without a GUI is enough.
QTEST_GUILESS_MAIN(TestTables)
#include "tst_tables.moc"
