// Number texts of both programs: fixed-point formatting and parsing with the separator in force.
#include "shell/numberformat.h"

#include <QtTest>

#include <limits>

// Checks FormatFixed and ParseFixed against the decimal separator set through SetDecimalSeparator,
// shared state that each row sets before it runs.
class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    // Puts the point back after each test, so that a comma row cannot leak into whatever runs
    // next.
    void cleanup() { shell::SetDecimalSeparator(QLatin1Char('.')); }

    void formatFixed_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");

        // Exact binary ties go away from zero, not to the even neighbour.
        QTest::newRow("tie 100.125") << 100.125 << 2 << "." << "100.13";
        // 0.0625 is 1/16 and exact in binary, so at 3 decimals it is a true tie between 0.062 and
        // 0.063 and goes up to 0.063.
        QTest::newRow("tie 0.0625") << 0.0625 << 3 << "." << "0.063";
        QTest::newRow("tie 10000.5") << 10000.5 << 0 << "." << "10001";
        QTest::newRow("tie -150.125") << -150.125 << 2 << "." << "-150.13";
        QTest::newRow("tie 2.5") << 2.5 << 0 << "." << "3";
        // -0.5 is an exact tie and goes away from zero, to -1.
        QTest::newRow("tie -0.5") << -0.5 << 0 << "." << "-1";
        // Twelve significant digits first: the binary 1.00499999... is read as 1.005.
        QTest::newRow("noise 1.005") << 1.005 << 2 << "." << "1.01";
        // 2.675 is stored just below, as 2.67499999...; rounded first to twelve significant digits
        // it becomes 2.67500000000, a tie that then rounds to 2.68.
        QTest::newRow("noise 2.675") << 2.675 << 2 << "." << "2.68";
        // At the twelfth digit the exact binary value decides, ties away from zero.
        QTest::newRow("13th digit tie exact") << 123456789012.5 << 0 << "." << "123456789013";
        // 1234567.890125 has thirteen significant digits ending in 5; the stored binary value lies
        // below it, so at six decimals it rounds down to 890120, not up.
        QTest::newRow("13th digit 5, value below") << 1234567.890125 << 6 << "." << "1234567.890120";
        // Here the stored value lies above, so eleven decimals round up to 12.34567890130.
        QTest::newRow("13th digit 5, value above") << 12.34567890125 << 11 << "." << "12.34567890130";
        // Rounding down keeps 9.99999999999; rounding up would have carried all the way into 10.
        QTest::newRow("13th digit 5, no carry") << 9.999999999995 << 11 << "." << "9.99999999999";
        // 999.9996 rounds to 1000.000: the carry adds a fourth integer digit.
        QTest::newRow("carry into new digit") << 999.9996 << 3 << "." << "1000.000";
        // A negative value that rounds to zero loses its sign, as -0.0 does below.
        QTest::newRow("negative to zero") << -0.0004 << 3 << "." << "0.000";
        QTest::newRow("negative zero") << -0.0 << 2 << "." << "0.00";
        QTest::newRow("tiny") << 1e-7 << 3 << "." << "0.000";
        QTest::newRow("first digit rounds up") << 0.0005 << 3 << "." << "0.001";
        QTest::newRow("large") << 1e20 << 0 << "." << "100000000000000000000";
        // Digits past the twelfth significant one come out as zeros, here 0.1 padded to fifteen
        // decimals.
        QTest::newRow("pads beyond 12 digits") << 0.1 << 15 << "." << "0.100000000000000";
        QTest::newRow("comma") << -1234.5 << 1 << "," << "-1234,5";
        // NaN and both infinities give an empty string.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 2 << "." << "";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 2 << "." << "";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 0 << "." << "";
        // A negative count of decimals acts as zero; 12.5 is an exact tie and goes to 13.
        QTest::newRow("decimals below 0") << 12.5 << -3 << "." << "13";
    }

    void formatFixed()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, separator);
        QFETCH(QString, text);
        shell::SetDecimalSeparator(separator.at(0));
        QCOMPARE(shell::FormatFixed(value, decimals), text);
    }

    void formatFixedExtremes()
    {
        // The largest double, about 1.79769313486232e308, has 309 integer digits; with ".00" that
        // makes 312 characters, and only its first twelve significant digits survive, the rest
        // printed as zeros.
        const QString largest = shell::FormatFixed(std::numeric_limits<double>::max(), 2);
        QCOMPARE(largest.size(), 309 + 3);
        QVERIFY(largest.startsWith(QLatin1String("179769313486000")));
        QVERIFY(largest.endsWith(QLatin1String("0.00")));
        // The smallest subnormal rounds to zero, and the 100 decimals asked for come out as
        // exactly MaxDecimals zeros.
        QCOMPARE(shell::FormatFixed(std::numeric_limits<double>::denorm_min(), 100),
                 QStringLiteral("0.") + QString(shell::MaxDecimals, QLatin1Char('0')));
        // 309 digits plus the minus sign.
        QCOMPARE(shell::FormatFixed(-std::numeric_limits<double>::max(), 0).size(), 310);
    }

    void parseFixed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");

        // Accepted: an optional sign, digits on either side of the separator in force, and an
        // optional exponent with e or E.
        QTest::newRow("point") << "1.5" << "." << true << 1.5;
        QTest::newRow("comma in force") << "1,5" << "," << true << 1.5;
        QTest::newRow("negative") << "-2" << "." << true << -2.0;
        QTest::newRow("plus") << "+3" << "." << true << 3.0;
        QTest::newRow("no integer digits") << ".5" << "." << true << 0.5;
        QTest::newRow("no fraction digits") << "5." << "." << true << 5.0;
        QTest::newRow("exponent") << "1e3" << "." << true << 1000.0;
        QTest::newRow("negative exponent") << "-2,5E-2" << "," << true << -0.025;
        QTest::newRow("zero") << "0" << "." << true << 0.0;

        // Rejected, each with no value: the other separator, surrounding blanks, grouping,
        // hexadecimal, inf and nan, values beyond double range, and digits outside ASCII.
        QTest::newRow("other separator") << "1,5" << "." << false << 0.0;
        QTest::newRow("point while comma") << "1.5" << "," << false << 0.0;
        QTest::newRow("empty") << "" << "." << false << 0.0;
        QTest::newRow("blanks") << " 2 " << "." << false << 0.0;
        QTest::newRow("letters") << "abc" << "." << false << 0.0;
        QTest::newRow("trailing junk") << "12abc" << "." << false << 0.0;
        QTest::newRow("two separators") << "1.2.3" << "." << false << 0.0;
        QTest::newRow("separator only") << "." << "." << false << 0.0;
        QTest::newRow("sign only") << "-" << "." << false << 0.0;
        QTest::newRow("two signs") << "+-1" << "." << false << 0.0;
        QTest::newRow("bare exponent") << "1e" << "." << false << 0.0;
        QTest::newRow("exponent only") << "e5" << "." << false << 0.0;
        QTest::newRow("grouping") << "1 000" << "." << false << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << "." << false << 0.0;
        QTest::newRow("inf") << "inf" << "." << false << 0.0;
        QTest::newRow("nan") << "nan" << "." << false << 0.0;
        QTest::newRow("overflow") << "1e400" << "." << false << 0.0;
        QTest::newRow("arabic-indic digit") << QString(QChar(0x0661)) << "." << false << 0.0;
    }

    void parseFixed()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(bool, valid);
        QFETCH(double, value);
        shell::SetDecimalSeparator(separator.at(0));
        // An empty optional marks rejected text; the value is compared only when the text is
        // valid.
        const std::optional<double> parsed = shell::ParseFixed(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, value);
    }
};

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
