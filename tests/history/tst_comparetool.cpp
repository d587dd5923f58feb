// m712-archive compare run as a user runs it: two tests of one transformer imported years apart,
// the later with the ratio of tap 3, AB 1 % up; the comparison as text lines and as JSON, by the
// test's UUID and by the serial number, and the refusals with their exit codes.
#include "archive/archivefixture.h"

#include "support/officetool.h"
#include "testobject/nameplatefile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using testing::InFolder;
using TRun = testing::TToolRun;

TRun RunTool(const QStringList& arguments, const QString& archive)
{
    // The archive path always goes first as --archive, ahead of the command arguments.
    return testing::RunOfficeTool(QStringLiteral(M712_ARCHIVE_TOOL), QStringList{"--archive", archive} + arguments);
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray RatioMoved(double percent)
{
    testset::TResults r = records::TestSet();
    // Scales from a fixed 2500, not from the record's value. A percent of 1 gives 2525, which the
    // text test reads back as 25.250 against 25.
    r.RatioData[2].HighLineVoltage[0] = float(2500 * (1 + percent / 100));
    return fixture::Bytes(testset::FileImage(r));
}

// The items that fail in one comparison of the JSON.
QStringList Flagged(const QJsonObject& comparison)
{
    // Walks every test's items and keeps the failing ones as the item and the quantity joined by a
    // space.
    QStringList flagged;
    for (const QJsonValue& test : comparison.value("tests").toArray())
        for (const QJsonValue& item : test.toObject().value("items").toArray())
            if (item.toObject().value("verdict").toString() == "fail")
                flagged << item.toObject().value("item").toString() + " " + item.toObject().value("quantity").toString();
    return flagged;
}

} // namespace

class TestCompareTool : public QObject
{
    Q_OBJECT

private:
    // Holds the data files and the archive for the whole class; it is removed with the test
    // object.
    QTemporaryDir FDir;
    QString FArchive;
    // UUID printed by the import of the 2015 test, marked as factory.
    QString FFactory;
    // UUID printed by the import of the 2024 test.
    QString FLater;

    QString Import(const QStringList& arguments)
    {
        // The arguments pass through InFolder with the temporary folder, together with paths such
        // as "@/2015.d5".
        const TRun run = RunTool(InFolder(arguments, QDir(FDir.path())), FArchive);
        // QVERIFY2 returns from the function it is in, so it sits in a void lambda; a failed
        // import then gives an empty UUID here rather than ending Import.
        [&] { QVERIFY2(run.ExitCode == 0, qPrintable(run.Errors)); }();
        // On success the trimmed output is the new test's UUID.
        return run.Output.trimmed();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        const QDir dir(FDir.path());
        QVERIFY(Write(dir.filePath("T.tpj"), testobject::SaveNameplate(fixture::NewTest({}).Nameplate)));
        // The two data files differ only in the ratio of tap 3, AB: 0 % and 1 %.
        QVERIFY(Write(dir.filePath("2015.d5"), RatioMoved(0)));
        QVERIFY(Write(dir.filePath("2024.d5"), RatioMoved(1)));
        FArchive = dir.filePath("archive.sqlite");
        FFactory = Import({"import", "@/2015.d5", "--nameplate", "@/T.tpj", "--date", "01.06.2015", "--factory"});
        FLater = Import({"import", "@/2024.d5", "--nameplate", "@/T.tpj", "--date", "01.06.2024"});
    }

    void text()
    {
        const TRun run = RunTool({"compare", FLater}, FArchive);
        QCOMPARE(run.ExitCode, 0);
        QVERIFY2(run.Errors.isEmpty(), qPrintable(run.Errors));
        const QStringList lines = run.Output.split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.first().startsWith(QStringLiteral("Испытание %1 от 01.06.2024").arg(FLater)));
        const QString title = QStringLiteral("Заводское испытание от 01.06.2015 (испытательная установка): не норма");
        // Tab-separated line: item, quantity, passport 25, measured 25.250, change +1.00 %,
        // tolerance ±0.5 %, verdict.
        QVERIFY(lines.contains(title + "\tКоэффициент трансформации\tОтв. 3, AB\tКт\t25\t25.250\t+1.00 %\t±0.5 %\tне норма\t"));
        // Only the moved ratio may fail.
        QCOMPARE(lines.filter("\tне норма\t").size(), 1);

        // The factory test has nothing earlier, so it gets the message and not a comparison.
        const TRun first = RunTool({"compare", FFactory}, FArchive);
        QCOMPARE(first.ExitCode, 0);
        QVERIFY(first.Output.contains("Более ранних испытаний этого трансформатора в архиве нет."));
    }

    // By the serial number: the transformer's latest test, the same as by its UUID.
    void json_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("test's UUID") << QString();
        QTest::newRow("serial number") << "ТМ-2718";
    }

    void json()
    {
        QFETCH(QString, id);
        const TRun run = RunTool({"compare", id.isEmpty() ? FLater : id, "--json"}, FArchive);
        QCOMPARE(run.ExitCode, 0);
        QJsonParseError error;
        const QJsonObject document = QJsonDocument::fromJson(run.Output.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(document.value("format").toString(), "m712-archive-comparison");
        QCOMPARE(document.value("version").toInt(), 1);
        const QJsonArray tests = document.value("tests").toArray();
        QCOMPARE(tests.size(), 1);
        QCOMPARE(tests[0].toObject().value("uuid").toString(), FLater);
        const QJsonArray comparisons = tests[0].toObject().value("comparisons").toArray();
        // Only the factory test is earlier than FLater.
        QCOMPARE(comparisons.size(), 1);
        const QJsonObject factory = comparisons[0].toObject();
        QCOMPARE(factory.value("uuid").toString(), FFactory);
        QVERIFY(factory.value("factory").toBool());
        QCOMPARE(factory.value("verdict").toString(), "fail");
        QCOMPARE(Flagged(factory), QStringList{"Отв. 3, AB Кт"});
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no id") << QStringList{"compare"} << 1 << "команде «compare» нужен аргумент";
        QTest::newRow("unknown id") << QStringList{"compare", "ТМ-0000"} << 6 << "в архиве нет ни испытания, ни трансформатора «ТМ-0000»";
        QTest::newRow("--json elsewhere") << QStringList{"list", "--json"} << 1 << "параметр «--json» не относится к команде «list»";
    }

    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const TRun run = RunTool(arguments, FArchive);
        QCOMPARE(run.ExitCode, exitCode);
        QVERIFY2(run.Errors.contains(message), qPrintable(run.Errors));
        // A refusal writes only to the error stream.
        QVERIFY(run.Output.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCompareTool)
#include "tst_comparetool.moc"
