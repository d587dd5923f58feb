// The CSV export: its bytes, the separators and its failures.
#include "filetest.h"

#include "m712/report.h"
#include "testset/status.h"
#include "shell/numberformat.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace testing;
using namespace m712;
using namespace testset;

namespace {

// Winding AB at low voltage, all three phases at no load, one tap of which pair CA has no ratio.
TResults Fixture()
{
    TResults results;
    results.LowVoltageData.Status[0] = statusbit::Data;
    results.LowVoltageData.Voltage[0] = 380.12f;
    results.LowVoltageData.Current[0] = 0.0123f;
    results.LowVoltageData.Power[0] = 1.5f;

    results.NoLoadData.Status = statusbit::Data;
    results.NoLoadData.LineVoltage = {10500, 10510, 10490};
    results.NoLoadData.Current = {1.25f, 1.5f, 1.75f};
    results.NoLoadData.Power = {100, 200, 300};

    TRatioResult& tap1 = results.RatioData[0];
    // Data plus the no-ratio flag moved up by 2, the pair at index 2, which is CA in the column
    // order AB, BC, CA.
    tap1.Status = statusbit::Data | 1u << (statusbit::NoPairRatio + 2);
    tap1.LowLineVoltage = {100, 100, 100};
    tap1.HighLineVoltage = {1000, 1050, 1100};
    tap1.Angle = {0, 330, 30};
    return results;
}

QString FixtureFile()
{
    // The expected export, written with points as the decimal separator, which fixture() rewrites
    // per row.
    return QStringLiteral(M712_SOURCE_DIR "/tests/files/data/export_fixture.csv");
}

} // namespace

class TReportTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(FFolder.Renew()); }
    // Both separators go back to '.', because fixture() sets the system separator and the export
    // may change the window's. Leaving either set would sway the tests that follow.
    void cleanup()
    {
        FFolder.Drop();
        shell::SetSystemDecimalSeparator(QLatin1Char('.'));
        shell::SetDecimalSeparator(QLatin1Char('.'));
    }

    void fixture_data();
    void fixture();
    void freshProgram();
    void replacesWithoutQuestion();
    void folderRefused();

private:
    TCaseFolder FFolder;
    QString Path(const QString& name) const { return FFolder.Path(name); }
};

void TReportTest::fixture_data()
{
    QTest::addColumn<QChar>("system");
    QTest::newRow("system separator .") << QChar('.');
    QTest::newRow("system separator ,") << QChar(',');
}

void TReportTest::fixture()
{
    QFETCH(QChar, system);

    shell::SetSystemDecimalSeparator(system);
    TResults results = Fixture();
    PrepareExport(results);
    // The window goes on with points.
    QCOMPARE(shell::DecimalSeparator(), QChar('.'));

    TDialogFake log;
    QVERIFY(SaveReport(results, Path("report.csv")));
    QCOMPARE(log.Shown, QStringList{});

    // Only the decimal separators of numbers change; "Pобщ." and the semicolons stay.
    const QByteArray fixture = ReadAll(FixtureFile());
    // The expected file starts with the UTF-8 byte order mark. It is skipped for the text, and the
    // byte comparison below requires it in the written file too.
    QVERIFY(fixture.startsWith("\xEF\xBB\xBF"));
    QString text = QString::fromUtf8(fixture.mid(3));
    // Only a point between two digits changes, so "Pобщ." keeps its point. For row ",", "380.12"
    // becomes "380,12".
    text.replace(QRegularExpression(R"((\d)\.(\d))"), "\\1" + QString(system) + "\\2");
    const QByteArray written = ReadAll(Path("report.csv"));
    // Line by line first, so a failure shows the differing line before the byte-exact comparison.
    QCOMPARE(QString::fromUtf8(written.mid(3)).split("\r\n"), text.split("\r\n")); // readable first
    QCOMPARE(written, "\xEF\xBB\xBF" + text.toUtf8());
}

void TReportTest::freshProgram()
{
    // Default results, with no data in any field.
    TResults results;
    PrepareExport(results);
    QVERIFY(SaveReport(results, Path("fresh.csv")));
    const QByteArray bytes = ReadAll(Path("fresh.csv"));
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF" + QStringLiteral("Рхх при малом напряжении\r\n").toUtf8()));
    QVERIFY(bytes.endsWith("\r\n"));

    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
    // The final CRLF leaves one empty string after the 46 lines.
    QCOMPARE(lines.size(), 46 + 1); // the last line ends too
    QCOMPARE(lines[1], ";AB;BC;CA");
    QCOMPARE(lines[5], "Pобщ.;;;");
    QCOMPARE(lines[45], "Отвод 10;;;");
    // Four empty lines inside the report, plus that final empty string.
    QCOMPARE(lines.count(QString()), 4 + 1);
    // Every number field is empty: no line holds a digit but the tap titles' numbers.
    for (const QString& line : lines)
        QVERIFY2(!line.section(';', 1).contains(QRegularExpression("\\d")), qPrintable(line));
}

void TReportTest::replacesWithoutQuestion()
{
    // The export dialog has asked already.
    QVERIFY(WriteAll(Path("old.csv"), "older export"));
    TDialogFake log;
    const TResults results;
    QVERIFY(SaveReport(results, Path("old.csv")));
    QCOMPARE(log.Shown, QStringList{});
    // The bytes equal what ReportLines and ReportBytes build for these results.
    QCOMPARE(ReadAll(Path("old.csv")), ReportBytes(ReportLines(results)));
    QCOMPARE(FFolder.Dir().entryList(QDir::Files | QDir::Hidden), QStringList{"old.csv"});
}

void TReportTest::folderRefused()
{
    // A folder carrying the target's name.
    QVERIFY(FFolder.Dir().mkdir("folder.csv"));
    TDialogFake log;
    QVERIFY(!SaveReport(TResults(), Path("folder.csv")));
    QCOMPARE(log.Shown, QStringList{"error: Ошибка при записи файла"});
    // The refused write leaves the folder as it was.
    QVERIFY(QFileInfo(Path("folder.csv")).isDir());
}

QTEST_MAIN(TReportTest)
#include "tst_report.moc"
