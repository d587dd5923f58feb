// The CSV export of the resistance table: separators by the system's decimal separator, the
// lines, the file's bytes and a failed write.
#include "files/filetest.h"

#include "m712r/report.h"
#include "shell/numberformat.h"

#include <QApplication>
#include <QTest>

#include <limits>

using namespace testing;
using namespace m712r;
using namespace meter;

namespace {

// Puts the system's separator in place for one test and "." back in force after it.
class TSystemSeparator
{
public:
    explicit TSystemSeparator(QChar separator) : FOld(shell::SystemDecimalSeparator())
    {
        shell::SetSystemDecimalSeparator(separator);
        shell::SetDecimalSeparator(QLatin1Char('.'));
    }
    ~TSystemSeparator() { shell::SetSystemDecimalSeparator(FOld); }

private:
    QChar FOld;
};

TResistanceTable With(std::initializer_list<std::pair<int, float>> entries)
{
    TResistanceTable table = TResistanceData::EmptyTable();
    for (const auto& [index, value] : entries)
        table[std::size_t(index)] = value;
    return table;
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

    TCaseFolder FFolder;

private slots:
    void init() { QVERIFY(FFolder.Renew()); }
    void cleanup() { FFolder.Drop(); }

    void separators_data()
    {
        QTest::addColumn<QChar>("system");
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("tap10");
        QTest::newRow("comma") << QChar(',') << ";AB;BC;CA;AN;BN;CN"
                               << "НН;12,50;0,5000;;;>2k;1500"
                               << "ВН отв. 10;;;;;;0,0000";
        QTest::newRow("point") << QChar('.') << ",AB,BC,CA,AN,BN,CN"
                               << "НН,12.50,0.5000,,,>2k,1500"
                               << "ВН отв. 10,,,,,,0.0000";
        QTest::newRow("other") << QChar(u'٫') << ",AB,BC,CA,AN,BN,CN"
                               << "НН,12٫50,0٫5000,,,>2k,1500"
                               << "ВН отв. 10,,,,,,0٫0000";
    }

    // A comma as the system's decimal separator gives semicolons between the fields, anything else
    // commas; the numbers carry the system's separator, the window keeps the point.
    void separators()
    {
        QFETCH(QChar, system);
        const TSystemSeparator separator(system);
        const TResistanceTable table =
            With({{0, 12.5f}, {1, 0.5f}, {2, -1.0f}, {4, 2500.0f}, {5, 1500.0f}, {65, -0.0005f}});
        const QStringList lines = ReportLines(table);
        QCOMPARE(lines.size(), 12);
        QTEST(lines.at(0), "titles");
        QTEST(lines.at(1), "low");
        QTEST(lines.at(11), "tap10");
        QCOMPARE(shell::DecimalSeparator(), QChar('.'));
    }

    // An empty table: the titles, then each row's title with six empty fields.
    void emptyTable()
    {
        const TSystemSeparator separator(QChar(','));
        QStringList expected{";AB;BC;CA;AN;BN;CN", "НН;;;;;;"};
        for (int tap = 1; tap <= 10; ++tap)
            expected << QStringLiteral("ВН отв. %1;;;;;;").arg(tap);
        QCOMPARE(ReportLines(TResistanceData::EmptyTable()), expected);
    }

    // A mend: a value that is not a number (from a damaged file) gives an empty field, never "nan".
    void notANumber()
    {
        const TSystemSeparator separator(QChar('.'));
        const TResistanceTable table = With({{6, std::numeric_limits<float>::quiet_NaN()}, {7, 2.0f}});
        QCOMPARE(ReportLines(table).at(2), "ВН отв. 1,,2.000,,,,");
    }

    // UTF-8 with a byte-order mark, CR LF after every line, no quoting; an existing file is replaced.
    void file()
    {
        const TSystemSeparator separator(QChar(','));
        const QString name = FFolder.Path("report.csv");
        QVERIFY(WriteAll(name, QByteArray(5000, 'x')));
        TDialogFake dialogs;
        QVERIFY(SaveReport(With({{0, 12.5f}}), name));
        QVERIFY(dialogs.Shown.isEmpty());
        const QByteArray bytes = ReadAll(name);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF;AB;BC;CA;AN;BN;CN\r\n"));
        QVERIFY(bytes.endsWith(QStringLiteral("\r\nВН отв. 10;;;;;;\r\n").toUtf8()));
        QCOMPARE(bytes.count("\r\n"), 12);
        QCOMPARE(bytes.count('\n'), 12);
        QVERIFY(bytes.contains(QStringLiteral("\r\nНН;12,50;;;;;\r\n").toUtf8()));
        QVERIFY(!bytes.contains('"'));
    }

    // A target that cannot be written: "Ошибка при записи файла", and a folder of that name stays.
    void writeFails()
    {
        const TSystemSeparator separator(QChar('.'));
        QVERIFY(FFolder.Dir().mkdir("report.csv"));
        TDialogFake dialogs;
        QVERIFY(!SaveReport(TResistanceData::EmptyTable(), FFolder.Path("report.csv")));
        QVERIFY(!SaveReport(TResistanceData::EmptyTable(), FFolder.Path("gone/report.csv")));
        QCOMPARE(dialogs.Shown, QStringList(2, "error: Ошибка при записи файла"));
        QVERIFY(QFileInfo(FFolder.Path("report.csv")).isDir());
        QCOMPARE(shell::DecimalSeparator(), QChar('.'));
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
