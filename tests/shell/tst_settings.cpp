/*
 * Tests TIniFile, the settings store. It parses bytes in several encodings into sections and keys
 * matched without regard to case, answers typed reads with the caller's default when an entry is
 * missing or malformed, and serializes to UTF-16 LE with CR LF line ends. A TIniFile made with an
 * empty file name lives only in memory and is filled through Parse. One made with a path reads
 * that file, and writes it either through UpdateFile, which reports failure, or on destruction
 * when auto-save is on and something was written. Several cases check MaxFileSize, both on reading
 * and on the bytes written back.
 */
#include "shell/inifile.h"
#include "utf16.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using shell::TIniFile;
using testing::Utf16Le;

namespace {

// Builds big-endian UTF-16 from ASCII only: the FE FF byte order mark, then a zero high byte
// before each character.
QByteArray Utf16Be(const QByteArray& ascii)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (char c : ascii)
        bytes.append('\0').append(c);
    return bytes;
}

// An empty path keeps the settings in memory only.
std::unique_ptr<TIniFile> Parsed(const QByteArray& bytes)
{
    auto settings = std::make_unique<TIniFile>(QString());
    settings->Parse(bytes);
    return settings;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only if every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void readInteger_data();
    void readInteger();
    void writesExactBytes();
    void rewriteKeepsOtherEntriesAndReadsBack();
    void lineBreakInValueStaysOneLine();
    void fileWrittenOnlyAfterAWrite_data();
    void fileWrittenOnlyAfterAWrite();
    void oversizedFileIsNotRead();
    void failedWriteKeepsOldFile();
    void writeBackIsBounded_data();
    void writeBackIsBounded();
};

void TSettingsTest::readInteger_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expected");

    // One text, encoded in several ways, must yield the same entries.
    const QByteArray text = "[MainForm]\r\nLeft=120\r\nTop=80\r\nWidth=400\r\nHeight=600\r\n";
    QTest::newRow("utf-16 le with mark") << Utf16Le(text) << "MainForm"
                                         << "Height" << 600;
    // Without a byte order mark the bytes must still be read as UTF-16 LE.
    QTest::newRow("utf-16 le without mark") << Utf16Le(text, false) << "MainForm"
                                            << "Top" << 80;
    QTest::newRow("utf-16 be with mark") << Utf16Be(text) << "MainForm"
                                         << "Width" << 400;
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text << "MainForm"
                                     << "Left" << 120;
    QTest::newRow("ascii with lf") << QByteArray("[MainForm]\nWidth=300\n") << "MainForm"
                                   << "Width" << 300;
    // Section and key names match regardless of case.
    QTest::newRow("names in other case") << Utf16Le("[mainform]\r\nwIDTH=5\r\n") << "MAINFORM"
                                         << "Width" << 5;
    // Blanks around the brackets, names and values are ignored.
    QTest::newRow("blanks around") << Utf16Le("  [ MainForm ]  \r\n  Width =  7 \r\n") << "MainForm"
                                   << "Width" << 7;
    QTest::newRow("negative") << Utf16Le("[MainForm]\r\nLeft=-8\r\n") << "MainForm"
                              << "Left" << -8;
    // -1 is the default passed to ReadInteger; it comes back whenever the value is not a whole
    // number within int range, or the entry is absent.
    QTest::newRow("not a number") << Utf16Le("[MainForm]\r\nWidth=abc\r\n") << "MainForm"
                                  << "Width" << -1;
    QTest::newRow("fraction") << Utf16Le("[MainForm]\r\nWidth=12.5\r\n") << "MainForm"
                              << "Width" << -1;
    QTest::newRow("beyond int") << Utf16Le("[MainForm]\r\nWidth=99999999999\r\n") << "MainForm"
                                << "Width" << -1;
    QTest::newRow("empty value") << Utf16Le("[MainForm]\r\nWidth=\r\n") << "MainForm"
                                 << "Width" << -1;
    // A key before the first section belongs to no section.
    QTest::newRow("before any section") << Utf16Le("Width=5\r\n[MainForm]\r\n") << "MainForm"
                                        << "Width" << -1;
    QTest::newRow("other section") << Utf16Le("[Other]\r\nWidth=5\r\n") << "MainForm"
                                   << "Width" << -1;
    // A line starting with a semicolon is a comment.
    QTest::newRow("comment") << Utf16Le("[MainForm]\r\n;Width=5\r\n") << "MainForm"
                             << "Width" << -1;
    // Of two keys equal but for case, the first one wins.
    QTest::newRow("first of two equal keys") << Utf16Le("[MainForm]\r\nWidth=5\r\nwidth=6\r\n") << "MainForm"
                                             << "Width" << 5;
    // A section seen again, in another case, adds to the same section, so Top is still found after
    // [X].
    QTest::newRow("section repeated")
        << Utf16Le("[MainForm]\r\nLeft=1\r\n[X]\r\n[mainform]\r\nTop=2\r\n") << "MainForm"
        << "Top" << 2;
    // The last UTF-16 character is cut to one byte; the entries before it are still read.
    QTest::newRow("truncated mid character")
        << Utf16Le("[MainForm]\r\nWidth=9\r\nHe").chopped(1) << "MainForm"
        << "Width" << 9;
    // Arbitrary bytes give no entries and must not stop parsing.
    QTest::newRow("binary garbage") << testing::Raw("\x00\xFF[\x01=\xFE\xD8\x00\xDC]\n=\n") << "MainForm"
                                    << "Width" << -1;
    QTest::newRow("empty file") << QByteArray() << "MainForm"
                                << "Width" << -1;
}

void TSettingsTest::readInteger()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(int, expected);
    QCOMPARE(Parsed(bytes)->ReadInteger(section, key, -1), expected);
}

void TSettingsTest::writesExactBytes()
{
    TIniFile settings{QString()};
    // On an empty store the first write creates the section; entries keep the order in which they
    // were written.
    settings.WriteInteger(u"MainForm", u"Left", 120);
    settings.WriteInteger(u"MainForm", u"Top", 80);
    settings.WriteInteger(u"MainForm", u"Width", 400);
    settings.WriteInteger(u"MainForm", u"Height", 600);
    settings.WriteString(u"Другое", u"Имя", QStringLiteral("Значение"));

    // Sections are separated by a blank line, hence CR LF twice before the second bracket.
    QByteArray expected = Utf16Le("[MainForm]\r\nLeft=120\r\nTop=80\r\nWidth=400\r\nHeight=600\r\n\r\n[");
    // "Другое" etc. in UTF-16 LE: Cyrillic letters are U+04xx, low byte first.
    for (char16_t c : std::u16string_view(u"Другое]\r\nИмя=Значение\r\n"))
        expected.append(char(c & 0xFF)).append(char(c >> 8));
    QCOMPARE(settings.Serialize(), expected);
}

void TSettingsTest::rewriteKeepsOtherEntriesAndReadsBack()
{
    // The file names the section "mainform". Writing to "MainForm" must update that section, keep
    // Extra and the [Other] section, and replace WIDTH instead of adding a second key.
    const auto settings = Parsed(Utf16Le("[Other]\r\nA=1\r\n[mainform]\r\nWIDTH=5\r\nExtra=x\r\n"));
    settings->WriteInteger(u"MainForm", u"Width", 300);
    settings->WriteInteger(u"MainForm", u"Left", 10);

    const auto again = Parsed(settings->Serialize());
    QCOMPARE(again->ReadInteger(u"Other", u"A", -1), 1);
    QCOMPARE(again->ReadInteger(u"MainForm", u"Width", -1), 300);
    QCOMPARE(again->ReadInteger(u"MainForm", u"Left", -1), 10);
    QCOMPARE(again->ReadString(u"MainForm", u"Extra", QString()), QStringLiteral("x"));
    // A reparsed copy serializes to the same bytes, so the format is stable under a read and write
    // cycle.
    QCOMPARE(again->Serialize(), settings->Serialize());
}

void TSettingsTest::lineBreakInValueStaysOneLine()
{
    TIniFile settings{QString()};
    // The value holds CR LF and a line that looks like a section header.
    settings.WriteString(u"MainForm", u"Note", QStringLiteral("a\r\n[Evil]\r\nWidth=1"));
    const auto again = Parsed(settings.Serialize());
    // Neither the fake section nor a Width entry appears after reparsing, so the value stayed on
    // one line.
    QCOMPARE(again->ReadInteger(u"Evil", u"Width", -1), -1);
    QCOMPARE(again->ReadInteger(u"MainForm", u"Width", -1), -1);
}

void TSettingsTest::fileWrittenOnlyAfterAWrite_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no file
    QTest::addColumn<bool>("write");
    QTest::addColumn<QByteArray>("after");

    // Written by another hand in ASCII, so that a rewrite shows in the bytes.
    const QByteArray byHand = "[MainForm]\nWidth=5\n";
    // What TIniFile itself writes: UTF-16 LE with CR LF.
    const QByteArray ours = Utf16Le("[MainForm]\r\nWidth=5\r\n");
    QTest::newRow("no file, only read") << QByteArray() << false << QByteArray();
    QTest::newRow("file, only read") << byHand << false << byHand;
    QTest::newRow("no file, written") << QByteArray() << true << ours;
    // Writing the value already in the file still rewrites it in the store's own format, which is
    // how the write shows in the bytes.
    QTest::newRow("file, same value written") << byHand << true << ours;
}

void TSettingsTest::fileWrittenOnlyAfterAWrite()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, write);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("application.ini"));
    if (!before.isEmpty())
        QVERIFY(WriteAll(path, before));
    {
        // With auto-save on, the file is written on destruction at the end of this scope, and only
        // if something was written.
        TIniFile settings(path);
        settings.SetAutoSave(true);
        QCOMPARE(settings.ReadInteger(u"MainForm", u"Width", -1), before.isEmpty() ? -1 : 5);
        if (write)
            settings.WriteInteger(u"MainForm", u"Width", 5);
    }
    // Without a write no file is created, and an existing file keeps its bytes.
    QCOMPARE(QFileInfo::exists(path), !after.isEmpty());
    QCOMPARE(ReadAll(path), after);
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
             qsizetype(after.isEmpty() ? 0 : 1));
}

void TSettingsTest::oversizedFileIsNotRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("application.ini"));
    QByteArray bytes = Utf16Le("[MainForm]\r\nWidth=5\r\n");
    // MaxFileSize spaces after the entries push the file past the limit, so nothing is read, not
    // even the valid Width at its start.
    bytes.append(QByteArray(TIniFile::MaxFileSize, ' '));
    QVERIFY(WriteAll(path, bytes));
    const TIniFile settings(path);
    QCOMPARE(settings.ReadInteger(u"MainForm", u"Width", -1), -1);
}

void TSettingsTest::failedWriteKeepsOldFile()
{
    // A folder where the file should be: the write fails and is reported, nothing is touched.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("application.ini"));
    // Makes a folder, with something inside, at the settings path.
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    TIniFile settings(path);
    settings.WriteInteger(u"MainForm", u"Width", 5);
    // The failed write is reported as false.
    QVERIFY(!settings.UpdateFile());
    QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
    // Only the folder remains; no temporary file was left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("application.ini")});
}

void TSettingsTest::writeBackIsBounded_data()
{
    QTest::addColumn<int>("sections");  // foreign sections read from the file, in UTF-8
    QTest::addColumn<int>("valueSize"); // of the value the program writes
    QTest::addColumn<QString>("kept");  // "all", "written" or "nothing"

    // Each foreign section is 15 bytes of UTF-8 and 38 of UTF-16 with CR LF and a blank line once
    // written back: a file under the limit when read could be far over it written back, and the
    // next start would not read it at all.
    QTest::newRow("small file, kept whole") << 100 << 3 << "all";
    // 25000 sections are 375000 bytes when read and about 950000 once written back, still within
    // the limit.
    QTest::newRow("just fits written back") << 25000 << 3 << "all";
    // 60000 sections are 900000 bytes when read but about 2280000 written back, so what came from
    // the file is dropped and only the written value is kept.
    QTest::newRow("too big written back") << 60000 << 3 << "written";
    // A value of MaxFileSize characters takes at least twice as many bytes in UTF-16, so it cannot
    // be written even alone: UpdateFile fails and the file keeps its old bytes.
    QTest::newRow("what the program writes is too big") << 10 << int(TIniFile::MaxFileSize) << "nothing";
}

void TSettingsTest::writeBackIsBounded()
{
    QFETCH(int, sections);
    QFETCH(int, valueSize);
    QFETCH(QString, kept);

    QByteArray text = "[MainForm]\nExtra=read\n";
    for (int i = 0; i < sections; ++i)
        text += QStringLiteral("[S%1]\nk=v\n").arg(i, 7, 10, QLatin1Char('0')).toLatin1();
    // The file as read is itself within the limit, so anything dropped is dropped only on
    // write-back.
    QVERIFY(text.size() <= TIniFile::MaxFileSize);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("application.ini"));
    QVERIFY(WriteAll(path, text));

    TIniFile settings(path);
    const QString value(valueSize, QLatin1Char('7'));
    settings.WriteString(u"MainForm", u"Width", value);
    // UpdateFile succeeds unless even the program's own value cannot fit.
    QCOMPARE(settings.UpdateFile(), kept != "nothing");
    if (kept == "nothing") {
        QCOMPARE(ReadAll(path), text);
        return;
    }
    const QByteArray written = ReadAll(path);
    QVERIFY(written.size() <= TIniFile::MaxFileSize);
    const TIniFile again(path);
    // The written value survives in every case where something was kept.
    QCOMPARE(again.ReadString(u"MainForm", u"Width", QString()), value);
    const bool all = kept == "all";
    // Extra came from the file; in the "written" case it is dropped with the other sections, even
    // though it sits in MainForm.
    QCOMPARE(again.ReadString(u"MainForm", u"Extra", QString()), all ? QStringLiteral("read") : QString());
    const QString last = QStringLiteral("S%1").arg(sections - 1, 7, 10, QLatin1Char('0'));
    QCOMPARE(again.ReadString(last, u"k", QString()), all ? QStringLiteral("v") : QString());
}

QTEST_GUILESS_MAIN(TSettingsTest)
#include "tst_settings.moc"
