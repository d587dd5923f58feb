// The texts of the meter's readings: state and mode names, resistances, voltages and currents.
#include "meter/metertexts.h"
#include "shell/numberformat.h"

#include <QtTest>

#include <limits>

using namespace meter;

namespace {
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();
} // namespace

class TestTexts : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, so the comma set in exportSeparator never reaches the
    // expected texts of the other tests.
    void cleanup() { shell::SetDecimalSeparator(QLatin1Char('.')); }

    // Only states 1 to 4 have names; 0 and anything above 4 or below 0, such as 255 and -1 here,
    // give an empty text.
    void stateName_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "";
        QTest::newRow("1") << 1 << "подготовка";
        QTest::newRow("2") << 2 << "установка тока";
        QTest::newRow("3") << 3 << "измерение";
        QTest::newRow("4") << 4 << "остановка";
        QTest::newRow("5") << 5 << "";
        QTest::newRow("6") << 6 << "";
        QTest::newRow("7") << 7 << "";
        QTest::newRow("255") << 255 << "";
        QTest::newRow("-1") << -1 << "";
    }

    void stateName()
    {
        QFETCH(int, state);
        QTEST(StateName(state), "text");
    }

    // Bit 0x04 names mode 1 and wins over 0x02 (0x06); 0x02 alone names mode 2 whatever other bits
    // come with it (0x1A adds 0x08 and 0x10); 0xF9 has neither bit set.
    void modeName_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        QTest::newRow("mode 1") << 0x04 << "режим 1";
        QTest::newRow("mode 1 wins") << 0x06 << "режим 1";
        QTest::newRow("mode 2") << 0x02 << "режим 2";
        QTest::newRow("mode 2 with faults") << 0x1A << "режим 2";
        QTest::newRow("neither") << 0x00 << "";
        QTest::newRow("only other bits") << 0xF9 << "";
    }

    void modeName()
    {
        QFETCH(int, flags);
        QTEST(ModeName(std::uint8_t(flags)), "text");
    }

    // Values as the table stores them: 32-bit floats, widened before the bands are chosen.
    void formatResistance_data()
    {
        // Bands by size: below 1 four decimals, below 10 three, below 100 two, below 1000 one, up
        // to 1999 none, above that ">2k"; small negatives such as -0.0005 show as 0.0000, while
        // -0.0011 and lower are empty. 1999.0001f is stored as about 1999.00012, already above
        // 1999.
        QTest::addColumn<float>("x");
        QTest::addColumn<QString>("text");
        QTest::newRow("-1.0, no value") << -1.0f << "";
        QTest::newRow("-0.0005") << -0.0005f << "0.0000";
        QTest::newRow("0.5") << 0.5f << "0.5000";
        QTest::newRow("5.0") << 5.0f << "5.000";
        QTest::newRow("50.0") << 50.0f << "50.00";
        QTest::newRow("500.0") << 500.0f << "500.0";
        // 999.95f rounds to 1000.0 at one decimal but is shown in the no-decimal form of the next
        // band, unlike the voltage case below.
        QTest::newRow("999.95") << 999.95f << "1000";
        QTest::newRow("1500.0") << 1500.0f << "1500";
        QTest::newRow("1999.0") << 1999.0f << "1999";
        QTest::newRow("2500.0") << 2500.0f << ">2k";
        QTest::newRow("just above 1999") << 1999.0001f << ">2k";
        QTest::newRow("just below -0.001") << -0.0011f << "";
        QTest::newRow("-0.0") << -0.0f << "0.0000";
        QTest::newRow("0.1234") << 0.1234f << "0.1234";
        QTest::newRow("12.5") << 12.5f << "12.50";
        QTest::newRow("0.9999 stays below 1") << 0.9999f << "0.9999";
        QTest::newRow("1.0") << 1.0f << "1.000";
        QTest::newRow("9.999") << 9.999f << "9.999";
        QTest::newRow("10.0") << 10.0f << "10.00";
        QTest::newRow("99.99") << 99.99f << "99.99";
        QTest::newRow("100.0") << 100.0f << "100.0";
        // Exact binary ties go away from zero.
        QTest::newRow("tie 0.03125") << 0.03125f << "0.0313";
        QTest::newRow("tie 2.0625") << 2.0625f << "2.063";
        QTest::newRow("tie 12.125") << 12.125f << "12.13";
        QTest::newRow("tie 100.25") << 100.25f << "100.3";
        QTest::newRow("tie 1500.5") << 1500.5f << "1501";
        // NaN and minus infinity give an empty text; plus infinity counts as above 1999.
        QTest::newRow("NaN") << NaN << "";
        QTest::newRow("infinity") << Inf << ">2k";
        QTest::newRow("minus infinity") << -Inf << "";
    }

    void formatResistance()
    {
        QFETCH(float, x);
        QTEST(FormatResistance(x), "text");
    }

    // Negatives show as zero; 9.9996 stays in the below-10 band, whose three decimals round it to
    // 10.000, one digit more than 10 itself gets.
    void formatVoltage_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<QString>("text");
        QTest::newRow("-3") << -3.0f << "0.0000";
        QTest::newRow("0.25") << 0.25f << "0.2500";
        QTest::newRow("5") << 5.0f << "5.000";
        QTest::newRow("12") << 12.0f << "12.00";
        QTest::newRow("1") << 1.0f << "1.000";
        QTest::newRow("10") << 10.0f << "10.00";
        QTest::newRow("band kept before rounding") << 9.9996f << "10.000";
        QTest::newRow("tie 0.03125") << 0.03125f << "0.0313";
        QTest::newRow("tie 12.125") << 12.125f << "12.13";
        QTest::newRow("NaN") << NaN << "";
    }

    void formatVoltage()
    {
        QFETCH(float, x);
        QTEST(FormatVoltage(x), "text");
    }

    // Current keeps its sign, but -0.0004 rounds to a zero shown without a minus; voltage shows
    // any negative as 0.0000 V, and NaN gives an empty text with no unit.
    void readouts_data()
    {
        QTest::addColumn<float>("current");
        QTest::addColumn<QString>("currentText");
        QTest::addColumn<float>("voltage");
        QTest::addColumn<QString>("voltageText");
        QTest::newRow("plain") << 1.5f << "1.500 A" << 0.25f << "0.2500 V";
        QTest::newRow("tie") << 2.0625f << "2.063 A" << 12.125f << "12.13 V";
        QTest::newRow("negative") << -1.25f << "-1.250 A" << -1.25f << "0.0000 V";
        QTest::newRow("negative to zero") << -0.0004f << "0.000 A" << 0.0f << "0.0000 V";
        QTest::newRow("NaN") << NaN << "" << NaN << "";
    }

    void readouts()
    {
        QFETCH(float, current);
        QFETCH(float, voltage);
        QTEST(CurrentText(current), "currentText");
        QTEST(VoltageText(voltage), "voltageText");
    }

    // The separator set here changes the decimal mark of both formatters; the ">2k" text has none
    // to change.
    void exportSeparator()
    {
        shell::SetDecimalSeparator(QLatin1Char(','));
        QCOMPARE(FormatResistance(12.5f), QStringLiteral("12,50"));
        QCOMPARE(FormatVoltage(0.25f), QStringLiteral("0,2500"));
        QCOMPARE(FormatResistance(2500.0f), QStringLiteral(">2k"));
    }
};

QTEST_GUILESS_MAIN(TestTexts)
#include "tst_texts.moc"
