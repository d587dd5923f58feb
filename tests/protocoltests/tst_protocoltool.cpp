// m712-protocol run as a user runs it, on real files in a temporary folder: each failure with its
// message, its exit code and no protocol left behind; a protocol as a PDF reader gets its text.
#include "recordsfixture.h"

#include "meter/fileimage.h"
#include "support/officetool.h"
#include "support/pdftext.h"
#include "testobject/nameplatefile.h"
#include "testset/fileimage.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

using testing::InFolder;

// Runs the tool at the path the build supplies in M712_PROTOCOL_TOOL.
testing::TToolRun RunTool(const QStringList& arguments)
{
    return testing::RunOfficeTool(QStringLiteral(M712_PROTOCOL_TOOL), arguments);
}

// Takes any container with data() and size(); returns true only when the file opens and every byte
// is written.
template <class Bytes>
bool Write(const QString& path, const Bytes& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

// The inputs every case picks from: sound ones, a damaged one of each kind and a plain file to
// stand where a folder should be.
bool WriteInputs(const QDir& dir)
{
    // The valid inputs are the records saved in each format, so the tool's output can be checked
    // against values known from them.
    const QByteArray plate = testobject::SaveNameplate(records::Plate());
    const auto d5 = testset::FileImage(records::TestSet());
    const auto r5 = meter::FileImage(records::Meter());
    // The same .d5 image one byte short; the short-file case expects 972 bytes instead of 973.
    const QByteArray shortD5(reinterpret_cast<const char*>(d5.data()), qsizetype(d5.size()) - 1);
    // The example nameplate in its text form, copied in as T.txt.
    QFile simulator(QStringLiteral(M712_SOURCE_DIR "/tools/sim/nameplate-example.txt"));
    return Write(dir.filePath("T.json"), plate) && Write(dir.filePath("results.d5"), d5) &&
           Write(dir.filePath("results.r5"), r5) && Write(dir.filePath("short.d5"), shortD5) &&
           Write(dir.filePath("damaged.json"), QByteArray("{\"format\": ")) &&
           Write(dir.filePath("file"), QByteArray("x")) && simulator.copy(dir.filePath("T.txt"));
}

} // namespace

class TestProtocolTool : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves every case and is removed with the object.
    QTemporaryDir FDir;

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        QVERIFY(WriteInputs(QDir(FDir.path())));
#ifdef Q_OS_UNIX
        // The named pipe stands for an output that is not a regular file; it exists only on Unix,
        // and so does the row that uses it.
        QVERIFY(::mkfifo(QFile::encodeName(FDir.filePath("fifo")).constData(), 0600) == 0);
#endif
    }

    // "@/" in arguments and messages stands for the temporary folder, filled in by InFolder. The
    // exit codes group the failures: 1 for the command line, 2 for an input that can't be opened,
    // 3 for a damaged one, 4 for a file of the other kind, 5 for an output that can't be written.
    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        const QStringList plate{"--nameplate", "@/T.json"};
        const QStringList out{"-o", "@/protocol.pdf"};
        QTest::newRow("no data file") << plate + out << 1 << "ни файл данных M712 (--d5), ни файл сопротивлений";
        QTest::newRow("no nameplate") << QStringList{"--d5", "@/results.d5"} + out << 1 << "--nameplate";
        QTest::newRow("no output") << plate + QStringList{"--d5", "@/results.d5"} << 1 << "не указан файл протокола";
        QTest::newRow("unknown option") << plate + out + QStringList{"--d6", "x"} << 1 << "неизвестный параметр «d6»";
        QTest::newRow("stray argument") << plate + out + QStringList{"--d5", "@/results.d5", "more"} << 1
                                        << "лишний аргумент «more»";
        // Reaches results.d5 through the parent folder, so the tool must compare resolved paths,
        // not the paths as written.
        const QString sameD5 = "@/../" + QDir(FDir.path()).dirName() + "/results.d5"; // spelt otherwise
        QTest::newRow("output is an input") << plate + QStringList{"--d5", "@/results.d5", "-o", sameD5} << 1
                                            << "это входной файл";
        QTest::newRow("missing nameplate") << QStringList{"--nameplate", "@/none.json", "--d5", "@/results.d5"} + out
                                           << 2 << "Ошибка при чтении файла «@/none.json»: файл не найден";
        QTest::newRow("missing .d5") << plate + out + QStringList{"--d5", "@/none.d5"} << 2 << "файл не найден";
        QTest::newRow("folder as .r5") << plate + out + QStringList{"--r5", "@/"} << 2 << "это папка";
        QTest::newRow("damaged nameplate") << QStringList{"--nameplate", "@/damaged.json", "--d5", "@/results.d5"} + out
                                           << 3 << "Ошибка при чтении файла «@/damaged.json»";
        QTest::newRow("short .d5") << plate + out + QStringList{"--d5", "@/short.d5"} << 3
                                   << "файл повреждён: 972 байт вместо 973";
        // JSON lacks the .r5 signature, so it counts as damaged (3); a .d5 given as --r5 is
        // recognised as the other format (4).
        QTest::newRow("nameplate as .r5") << plate + out + QStringList{"--r5", "@/T.json"} << 3
                                          << "нет подписи «712r5»";
        QTest::newRow(".r5 as .d5") << plate + out + QStringList{"--d5", "@/results.r5"} << 4
                                    << "это файл сопротивлений M712R (.r5), а не файл данных M712 (.d5)";
        QTest::newRow(".d5 as .r5") << plate + out + QStringList{"--r5", "@/results.d5", "--d5", "@/results.d5"} << 4
                                    << "это файл данных M712 (.d5), а не файл сопротивлений M712R (.r5)";
        // A repeated option is refused even when the second file is of a different kind.
        QTest::newRow("repeated option")
            << plate + out + QStringList{"--d5", "@/results.d5", "--d5", "@/results.r5"} << 1
            << "параметр «--d5» указан дважды";
        QTest::newRow("number longer than the page holds")
            << plate + out + QStringList{"--d5", "@/results.d5", "--number", QString(33, QLatin1Char('7'))} << 1
            << "«--number» длиннее 32 знаков";
        // 31 February does not exist, so the whole date is refused.
        QTest::newRow("no such date") << plate + out + QStringList{"--d5", "@/results.d5", "--test-date", "31.02.2026"}
                                      << 1 << "неверная дата «31.02.2026» в «--test-date»";
        QTest::newRow("output is a folder") << plate + QStringList{"--d5", "@/results.d5", "-o", "@/"} << 5
                                            << "»: это папка, а не файл";
#ifdef Q_OS_UNIX
        QTest::newRow("output is a FIFO") << plate + QStringList{"--d5", "@/results.d5", "-o", "@/fifo"} << 5
                                          << "Ошибка при записи файла «@/fifo»: это не обычный файл";
#endif
        // "file" is a plain file, so no path through it can be created.
        QTest::newRow("unwritable output") << plate + QStringList{"--d5", "@/results.d5", "-o", "@/file/protocol.pdf"}
                                           << 5 << "Ошибка при записи файла «@/file/protocol.pdf»";
    }

    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QDir dir(FDir.path());
        // Hidden entries are listed too, so the check below can show that a refused run leaves
        // nothing behind.
        const QStringList before = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const testing::TToolRun run = RunTool(InFolder(arguments, dir));
        QCOMPARE(run.ExitCode, exitCode);
        // The expected message gets the same folder substitution as the arguments.
        QVERIFY2(run.Errors.contains(InFolder({message}, dir).first()), qPrintable(run.Errors));
        // Exit code 1 prints two line ends and the other codes one, so nothing else reaches the
        // error stream.
        QCOMPARE(run.Errors.count(QLatin1Char('\n')), exitCode == 1 ? 2 : 1); // one line and no noise
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

    void made_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("texts");

        // 1068.2 and 25.500 are the no-load total and tap 3's CA ratio; 2.600 and the failed
        // judgement come from the meter's tap 1 CA.
        QTest::newRow("nameplate, both files")
            << QStringList{"--nameplate", "@/T.json", "--d5", "@/results.d5", "--r5", "@/results.r5", "--number",
                           "31/26", "--place", "ПС «Южная»", "--operator", "Петров П. П."}
            << QStringList{"№ 31/26", "ПС «Южная»", "Петров П. П.", "ТМ-2718", "Рхх при малом напряжении",
                           "1068.2", "25.500", "Сопротивление обмоток постоянному току", "2.600", "не норма",
                           "прил.", "Общая оценка: не норма"}; // the load loss corrected with the resistances
        QTest::newRow("made in the office after the day of the tests")
            << QStringList{"--nameplate", "@/T.json", "--d5", "@/results.d5", "--test-date", "14.03.2026", "--date",
                           "2026-03-20 09:15", "--customer", "ООО «Энерго»", "--object", "ТП-12, Т1", "--maker",
                           "ЗАО «Трансформатор»", "--year", "1987", "--ambient", "18", "--humidity", "65",
                           "--test-set-verification", "12.05.2026, № 4711"}
            << QStringList{"Дата испытаний", "14.03.2026", "Дата составления протокола", "20.03.2026 09:15",
                           "ООО «Энерго»", "ТП-12, Т1", "ЗАО «Трансформатор»", "1987", "поверка: 12.05.2026, № 4711"};
        // The nameplate comes from its text form, and only the meter's file is given.
        QTest::newRow("simulator's nameplate, the meter only")
            << QStringList{"--nameplate", "@/T.txt", "--r5", "@/results.r5"}
            << QStringList{"Сопротивление обмоток постоянному току", "ВН отв. 10", ">2k", "Общая оценка"};
    }

    void made()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, texts);
        const QDir dir(FDir.path());
        const QString pdf = dir.filePath("made.pdf");
        // The old file is removed first, so a protocol from an earlier row can't pass for this
        // one.
        QFile::remove(pdf);

        const testing::TToolRun run = RunTool(InFolder(arguments + QStringList{"-o", pdf}, dir));
        QCOMPARE(run.ExitCode, 0);
        // A successful run prints nothing on the error stream.
        QCOMPARE(run.Errors, QString());
        const QString text = testing::PdfText(pdf);
        for (const QString& expected : texts)
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
        // One decimal separator, the grids' point, in the judgements' notes and tolerances too.
        const auto comma = QRegularExpression(QStringLiteral("\\d,\\d")).match(text);
        // On a match, the failure message shows up to 120 characters around it, starting 60 before
        // the match but never before the start of the text.
        QVERIFY2(!comma.hasMatch(), qPrintable(text.mid(std::max<qsizetype>(comma.capturedStart() - 60, 0), 120)));
    }

    void helpAndVersion()
    {
        // One process object is started twice in turn, each run waited on for up to 60 s.
        QProcess tool;
        tool.start(QStringLiteral(M712_PROTOCOL_TOOL), {"--help"});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const QString help = QString::fromUtf8(tool.readAllStandardOutput());
        QVERIFY(help.contains("--nameplate") && help.contains("Коды завершения"));
        tool.start(QStringLiteral(M712_PROTOCOL_TOOL), {"--version"});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(tool.readAllStandardOutput().startsWith("m712-protocol "));
    }
};

QTEST_GUILESS_MAIN(TestProtocolTool)
#include "tst_protocoltool.moc"
