// m712-archive run as a user runs it, on real files and a real archive in a temporary folder: each
// refusal with its message and exit code and nothing changed; import, list, show, export and check
// through one archive, the exported files byte for byte the imported ones.
#include "archivefixture.h"

#include "support/officetool.h"
#include "testobject/nameplatefile.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using testing::InFolder;
using TRun = testing::TToolRun;

// Runs the tool with the given arguments and the system environment, plus M712_ARCHIVE set to
// archive. Commands without --archive therefore reach that archive. The rows that pass --archive
// name a different file. The result carries the exit code, standard output and standard error.
TRun RunTool(const QStringList& arguments, const QString& archive)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("M712_ARCHIVE"), archive);
    return testing::RunOfficeTool(QStringLiteral(M712_ARCHIVE_TOOL), arguments, environment);
}

// True only if the file opened and every byte was written, so a short write counts as a failure.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable or missing file reads as an empty array. A missing archive before and after a run
// therefore compares equal.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestArchiveTool : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole test case, removed with the object. It holds the input
    // files, both archives and the exported files.
    QTemporaryDir FDir;
    // Path of the archive that initTestCase fills with one test. refused and helpAndVersion run
    // against it.
    QString FArchive;

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        const QDir dir(FDir.path());
        // A copy of the plate with its serial number emptied, for the row that expects the serial
        // to be demanded.
        testobject::TNameplate noSerial = records::Plate();
        noSerial.SerialNumber.clear();
        QVERIFY(Write(dir.filePath("T.tpj"), testobject::SaveNameplate(fixture::NewTest({}).Nameplate)));
        QVERIFY(Write(dir.filePath("noserial.tpj"), testobject::SaveNameplate(noSerial)));
        QVERIFY(Write(dir.filePath("results.d5"), fixture::TestSetBytes()));
        QVERIFY(Write(dir.filePath("results.r5"), fixture::MeterBytes()));
        // One byte short of the test-set file. The matching row expects "972 instead of 973", so
        // the full file is 973 bytes.
        QVERIFY(Write(dir.filePath("short.d5"), fixture::TestSetBytes().chopped(1)));
        // A file that exists but holds 4096 copies of one byte, so it opens as a file yet is no
        // archive.
        QVERIFY(Write(dir.filePath("random.sqlite"), QByteArray(4096, '\x5a')));
        // The archive does not exist before this import; the import creates it. Arguments starting
        // with @/ go through InFolder, the same mapping refused applies to the expected messages
        // and importShowExportCheck to the exported paths.
        FArchive = dir.filePath("archive.sqlite");
        // The archive the refusals meet: one test in it.
        const TRun run = RunTool(
            InFolder({"import", "@/results.d5", "--nameplate", "@/T.tpj", "--date", "14.03.2026"}, dir),
            FArchive);
        // Every refused row compares the archive before and after, so it must already hold its one
        // test here.
        QCOMPARE(run.ExitCode, 0);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        // A valid import of the meter file with a later date. Rows cut it (mid(0, 4) drops --date
        // and its value, mid(0, 5) keeps only "--date"), extend it, or replace the data file with
        // mid(2), which keeps everything from "--nameplate" on.
        const QStringList import{"import", "@/results.r5", "--nameplate", "@/T.tpj", "--date", "15.03.2026"};
        // Exit code 1 marks command-line errors, 2 a missing file, 3 a file or archive of the
        // wrong content, and 6 an archive lookup that found nothing.
        QTest::newRow("no command") << QStringList{} << 1 << "не указана команда";
        QTest::newRow("unknown command") << QStringList{"compact"} << 1 << "неизвестная команда «compact»";
        QTest::newRow("option of another command") << QStringList{"list", "--date", "15.03.2026"} << 1
                                                   << "параметр «--date» не относится к команде «list»";
        QTest::newRow("no date") << import.mid(0, 4) << 1 << "команде «import» нужен параметр «--date»";
        // The format is right but February has no 31st, so the date itself is refused.
        QTest::newRow("no such date")
            << import.mid(0, 5) + QStringList{"31.02.2026"} << 1 << "неверная дата «31.02.2026»";
        QTest::newRow("no temperature")
            << import + QStringList{"--winding", "тепло"} << 1 << "неверная температура «тепло»";
        // --factory takes no value, so the second "--factory" is a repeat rather than its value.
        QTest::newRow("repeated option")
            << import + QStringList{"--factory", "--factory"} << 1 << "параметр «--factory» указан дважды";
        // show takes exactly one argument, so the second is reported as stray.
        QTest::newRow("stray argument") << QStringList{"show", "x", "y"} << 1 << "лишний аргумент «y»";
        QTest::newRow("missing argument")
            << QStringList{"export", "-o", "@/out"} << 1 << "команде «export» нужен аргумент";
        QTest::newRow("plate without serial")
            << QStringList{"import", "@/results.r5", "--nameplate", "@/noserial.tpj", "--date", "15.03.2026"}
            << 1 << "не указан заводской номер: укажите его (--serial)";
        QTest::newRow("missing data file") << QStringList{"import", "@/none.d5"} + import.mid(2) << 2
                                           << "Ошибка при чтении файла «@/none.d5»: файл не найден";
        QTest::newRow("short data file") << QStringList{"import", "@/short.d5"} + import.mid(2) << 3
                                         << "файл повреждён: 972 байт вместо 973";
        QTest::newRow("plate as data file")
            << QStringList{"import", "@/T.tpj"} + import.mid(2) << 3 << "нет подписи «712d5»";
        // --archive overrides the environment. A missing archive is refused for list, and refused
        // confirms nothing is created in the folder.
        QTest::newRow("no archive") << QStringList{"list", "--archive", "@/none.sqlite"} << 2
                                    << "архив «@/none.sqlite» не найден";
        QTest::newRow("not an archive") << QStringList{"check", "--archive", "@/random.sqlite"} << 3
                                        << "Архив «@/random.sqlite» не открыт: это не архив испытаний";
        QTest::newRow("import into something else")
            << import + QStringList{"--archive", "@/random.sqlite"} << 3 << "это не архив испытаний";
        // show accepts a test UUID or a serial number, as importShowExportCheck uses both, and
        // exits 6 when neither matches.
        QTest::newRow("no such test") << QStringList{"show", "00000000-0000-0000-0000-000000000000"} << 6
                                      << "в архиве нет ни испытания, ни трансформатора";
        // export looks up only tests, so its message names the test alone.
        QTest::newRow("export of no test")
            << QStringList{"export", "nothing", "-o", "@/out"} << 6 << "в архиве нет испытания «nothing»";
    }

    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QDir dir(FDir.path());
        // Hidden entries are listed too, so any file a refusal leaves behind in the folder fails
        // the row.
        const QStringList before = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QByteArray archive = Read(FArchive);

        const TRun run = RunTool(InFolder(arguments, dir), FArchive);
        QCOMPARE(run.ExitCode, exitCode);
        // The expected text is mapped through InFolder so its @/ matches the real path the tool
        // prints.
        QVERIFY2(run.Errors.contains(InFolder({message}, dir).first()), qPrintable(run.Errors));
        QVERIFY2(run.Errors.startsWith(QStringLiteral("m712-archive: ")), qPrintable(run.Errors));
        // A refusal writes nothing to standard output, only the prefixed message to standard
        // error.
        QCOMPARE(run.Output, QString());
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        QCOMPARE(Read(FArchive), archive);
    }

    void importShowExportCheck()
    {
        const QDir dir(FDir.path());
        const QString archive = dir.filePath("round.sqlite");
        // A separate archive, so the imports here leave FArchive as the refused rows expect it.
        const auto run = [&](const QStringList& arguments) {
            return RunTool(InFolder(arguments, dir), archive);
        };
        // The date carries a UTC offset, --factory is a bare flag, and the ambient temperature
        // uses a decimal comma, read back as 12.5 by show.
        const QStringList r5{"import",     "@/results.r5", "--nameplate",
                             "@/T.tpj",    "--date",       "2019-06-01T09:05+05:00",
                             "--factory",  "--maker",      "МЭТЗ",
                             "--operator", "Петров П. П.", "--ambient",
                             "12,5"};
        const TRun first = run(r5);
        QCOMPARE(first.ExitCode, 0);
        // A successful import prints the new test's UUID alone on standard output.
        const QString uuid = first.Output.trimmed();
        QVERIFY(!QUuid::fromString(uuid).isNull());
        // Importing the same files again exits 0 and prints the same UUID. It warns on standard
        // error, and the later history still counts two tests, so no duplicate is stored.
        const TRun again = run(r5);
        QCOMPARE(again.ExitCode, 0);
        QCOMPARE(again.Output.trimmed(), uuid);
        QVERIFY2(again.Errors.contains(QStringLiteral("уже в архиве")), qPrintable(again.Errors));
        // The same plate with the test-set file, so both tests fall under one transformer, serial
        // ТМ-2718.
        QCOMPARE(run({"import", "@/results.d5", "--nameplate", "@/T.tpj", "--date", "14.03.2026 10:42",
                      "--maker", "МЭТЗ", "--place", "ПС «Южная»"})
                     .ExitCode,
                 0);

        // "южн" in lower case finds the place "ПС «Южная»". The one output line has 7
        // tab-separated fields: fields 1 to 5 are serial, type, maker, place and the test count 2.
        const TRun listed = run({"search", "южн"});
        QCOMPARE(listed.ExitCode, 0);
        const QStringList fields = listed.Output.trimmed().split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 7);
        QCOMPARE(fields.mid(1, 5), QStringList({"ТМ-2718", "ТМГ-630/10", "МЭТЗ", "ПС «Южная»", "2"}));
        QCOMPARE(run({"search", "север"}).Output, QString());

        // The history lists the 2019 meter test before the 2026 test-set test. The time comes back
        // with seconds added and the +05:00 offset kept.
        const TRun history = run({"show", "ТМ-2718"});
        QCOMPARE(history.ExitCode, 0);
        const QJsonObject h = QJsonDocument::fromJson(history.Output.toUtf8()).object();
        QCOMPARE(h.value("format").toString(), QStringLiteral("m712-archive-history"));
        QCOMPARE(h.value("version").toInt(), 1);
        const QJsonArray tests = h.value("tests").toArray();
        QCOMPARE(tests.size(), 2);
        QCOMPARE(tests[0].toObject().value("uuid").toString(), uuid);
        QCOMPARE(tests[0].toObject().value("time").toString(), QStringLiteral("2019-06-01T09:05:00+05:00"));
        QCOMPARE(tests[0].toObject().value("instrument_kind").toString(), QStringLiteral("meter"));
        QVERIFY(tests[0].toObject().value("factory").toBool());
        QCOMPARE(tests[1].toObject().value("instrument_kind").toString(), QStringLiteral("test-set"));

        // The test's own JSON. The stored data is the meter file itself: 269 bytes whose SHA-256
        // hex equals that of the imported bytes.
        const TRun shown = run({"show", uuid});
        QCOMPARE(shown.ExitCode, 0);
        const QJsonObject t = QJsonDocument::fromJson(shown.Output.toUtf8()).object();
        QCOMPARE(t.value("format").toString(), QStringLiteral("m712-archive-test"));
        QCOMPARE(t.value("test").toObject().value("ambient_temperature").toDouble(), 12.5);
        QCOMPARE(t.value("test").toObject().value("operator").toString(), QStringLiteral("Петров П. П."));
        QCOMPARE(t.value("data").toObject().value("size").toInt(), 269);
        QCOMPARE(t.value("data").toObject().value("sha256").toString(),
                 QString::fromLatin1(
                     QCryptographicHash::hash(fixture::MeterBytes(), QCryptographicHash::Sha256).toHex()));
        QCOMPARE(t.value("nameplate").toObject().value("plate").toObject().value("serialNumber").toString(),
                 QStringLiteral("ТМ-2718"));
        const QJsonObject verdicts = t.value("verdicts").toObject();
        QCOMPARE(verdicts.value("overall").toString(), QStringLiteral("fail"));
        QVERIFY(!verdicts.value("items").toArray().isEmpty());
        QVERIFY(verdicts.value("items").toArray()[0].toObject().contains("deviation_percent"));

        // Export prints one path per line, data file first, then plate. Names are
        // serial_date_time, with the time as given on import (09-05 at +05:00).
        const TRun exported = run({"export", uuid, "-o", "@/out"});
        QCOMPARE(exported.ExitCode, 0);
        const QStringList files = exported.Output.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(files,
                 InFolder({"@/out/ТМ-2718_2019-06-01_09-05.r5", "@/out/ТМ-2718_2019-06-01_09-05.tpj"}, dir));
        // Both exported files must equal the imported ones byte for byte.
        QCOMPARE(Read(files[0]), Read(dir.filePath("results.r5")));
        QCOMPARE(Read(files[1]), Read(dir.filePath("T.tpj")));

        // check over the archive with two tests must exit 0 and report both as intact.
        const TRun checked = run({"check"});
        QCOMPARE(checked.ExitCode, 0);
        QVERIFY2(checked.Output.contains(QStringLiteral("цел: испытаний 2")), qPrintable(checked.Output));
    }

    // Runs against FArchive but only asks for help and version. The version line is the tool name
    // followed by the M712_VERSION macro.
    void helpAndVersion()
    {
        const TRun help = RunTool({"--help"}, FArchive);
        QCOMPARE(help.ExitCode, 0);
        QVERIFY(help.Output.contains(QStringLiteral("Коды завершения")));
        const TRun version = RunTool({"--version"}, FArchive);
        QCOMPARE(version.Output.trimmed(), QStringLiteral("m712-archive " M712_VERSION));
    }
};

QTEST_GUILESS_MAIN(TestArchiveTool)
#include "tst_archivetool.moc"
