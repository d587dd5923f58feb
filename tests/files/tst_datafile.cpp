// The transformer data file: its bytes, the round trip and every refusal.
#include "filetest.h"

#include "files/fileform.h"
#include "m712/datafile.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cstring>

using namespace testing;
using namespace m712;
using namespace testset;

namespace {

// Every byte of every record different, so a record landing at a wrong offset shows.
template <ResultRecord T> void FillPattern(T& record, std::uint8_t seed)
{
    // The bytes step by 7 modulo 256 from the seed, so seed 1 gives 1, 8, 15. Records filled with
    // consecutive seeds differ at every offset.
    std::array<std::uint8_t, sizeof(T)> bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(seed + 7 * i);
    LoadRecordBytes(record, std::span<const std::uint8_t, sizeof(T)>(bytes));
}

// The seeds go to low voltage, no-load and short circuit in turn, then one per ratio tap from seed
// + 3. Only the current records are filled here.
void FillPatterns(TResults& results, std::uint8_t seed)
{
    FillPattern(results.LowVoltageData, seed);
    FillPattern(results.NoLoadData, std::uint8_t(seed + 1));
    FillPattern(results.ShortCircuitData, std::uint8_t(seed + 2));
    for (std::size_t tap = 0; tap < results.RatioData.size(); ++tap)
        FillPattern(results.RatioData[tap], std::uint8_t(seed + 3 + tap));
}

// The current records and their saved copies, as bytes.
QByteArray RecordsOf(const TResults& results)
{
    // The saved copies are included, so a test also sees a load that changes them.
    QByteArray all = Bytes(RecordBytes(results.LowVoltageData)) +
                     Bytes(RecordBytes(results.LowVoltageSaved)) + Bytes(RecordBytes(results.NoLoadData)) +
                     Bytes(RecordBytes(results.NoLoadSaved)) + Bytes(RecordBytes(results.ShortCircuitData)) +
                     Bytes(RecordBytes(results.ShortCircuitSaved));
    for (std::size_t tap = 0; tap < results.RatioData.size(); ++tap)
        all += Bytes(RecordBytes(results.RatioData[tap])) + Bytes(RecordBytes(results.RatioSaved[tap]));
    return all;
}

QByteArray ValidFile(char fill)
{
    // Signature plus filler up to DataFileSize, which is 973 bytes: freshProgram's 5 + 968 and the
    // 972/974 rows agree on that.
    return QByteArray("712d5") + QByteArray(int(DataFileSize) - 5, fill);
}

} // namespace

class TDataFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(FFolder.Renew()); }
    void cleanup() { FFolder.Drop(); }

    void freshProgram();
    void roundTrip();
    void refused_data();
    void refused();
    void anyBodyTaken();

private:
    TCaseFolder FFolder;
    QString Path(const QString& name) const { return FFolder.Path(name); }
};

void TDataFileTest::freshProgram()
{
    const TResults results;
    files::TFileForm form({"d5", {}, {}, {}});
    SaveData(results, form, Path("fresh.d5"));
    // A default TResults is written as the signature followed by zeros, 973 bytes in all.
    QCOMPARE(ReadAll(Path("fresh.d5")), QByteArray("712d5") + QByteArray(968, '\0'));
}

void TDataFileTest::roundTrip()
{
    TResults results;
    FillPatterns(results, 1);
    // These are a negative value, a zero, a NaN with payload and a negative signalling NaN. The
    // records are compared as bytes, so any value altered on the way would show.
    results.LowVoltageData.Voltage[1] = -380.5f;
    results.NoLoadData.Power[2] = 0.0f;
    results.ShortCircuitData.Current[0] = std::bit_cast<float>(0x7FC0BEEFu); // NaN with a payload
    results.ShortCircuitData.Current[1] = std::bit_cast<float>(0xFF800001u); // signalling, negative
    // The reserved bytes must survive the round trip as well.
    results.RatioData[9].Reserved = {0xAB, 0xCD};
    const QByteArray before = RecordsOf(results);

    files::TFileForm form({"d5", {}, {}, {}});
    SaveData(results, form, Path("all.d5"));
    const QByteArray file = ReadAll(Path("all.d5"));
    // Taps are 76 bytes apart from offset 213, so tap 10 (index 9) starts at 897 and ends at 973,
    // the end of the file.
    QCOMPARE(file.size(), qsizetype(DataFileSize));
    // Tap k starts at 213 + 76 (k - 1).
    QCOMPARE(file.mid(213 + 76 * 9, 76), Bytes(RecordBytes(results.RatioData[9])));

    // Clearing first makes sure the compared records come from the file.
    results.ClearAll();
    TDialogFake log;
    QVERIFY(LoadData(results, Path("all.d5")));
    QCOMPARE(log.Shown, QStringList{});
    QCOMPARE(RecordsOf(results), before);
}

void TDataFileTest::refused_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: `name` is made another way
    QTest::addColumn<QString>("name");

    // The rows are files off by one byte either way, a signature in capitals, the resistance
    // file's signature, and names that lead to no readable regular file.
    QTest::newRow("972 bytes") << ValidFile('\x11').left(972) << "short.d5";
    QTest::newRow("974 bytes") << ValidFile('\x11') + '\x11' << "long.d5";
    QTest::newRow("signature in capitals") << QByteArray("712D5") + ValidFile('\x11').mid(5) << "case.d5";
    QTest::newRow("resistance file") << QByteArray("712r5") + QByteArray(264, '\x11') << "table.r5";
    QTest::newRow("empty file") << QByteArray() << "empty.d5";
    QTest::newRow("missing file") << QByteArray() << "missing.d5";
    QTest::newRow("FIFO") << QByteArray() << "fifo.d5";
    QTest::newRow("folder") << QByteArray() << "folder.d5";
    QTest::newRow("no name") << QByteArray() << "";
}

void TDataFileTest::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);

    // The empty file is still written. The FIFO and the folder are made in place, a missing file
    // is left uncreated, and no name passes an empty path.
    if (!content.isEmpty() || name == "empty.d5")
        QVERIFY(WriteAll(Path(name), content));
    if (name == "fifo.d5")
        QVERIFY(MakeFifo(Path(name)));
    if (name == "folder.d5")
        QVERIFY(FFolder.Dir().mkdir(name));

    TResults results;
    // Current records and saved copies get different patterns, so a refused load that touched
    // either would change the bytes compared at the end.
    FillPatterns(results, 40);
    results.SaveRecords(3);
    FillPatterns(results, 90);
    const QByteArray before = RecordsOf(results);

    TDialogFake log;
    QVERIFY(!LoadData(results, name.isEmpty() ? name : Path(name)));
    QCOMPARE(log.Shown, QStringList{"error: Ошибка при чтении файла"});
    QCOMPARE(RecordsOf(results), before);
}

void TDataFileTest::anyBodyTaken()
{
    QByteArray file = ValidFile('\0');
    // The bytes after the signature follow i * 131 mod 251 (153 at offset 5). The load must take
    // any such body as it is.
    for (qsizetype i = 5; i < file.size(); ++i)
        file[i] = char(i * 131 % 251);
    QVERIFY(WriteAll(Path("any.d5"), file));

    TResults results;
    FillPatterns(results, 7);
    results.SaveRecords(0);
    const QByteArray saved =
        Bytes(RecordBytes(results.LowVoltageSaved)) + Bytes(RecordBytes(results.RatioSaved[0]));
    TDialogFake log;
    QVERIFY(LoadData(results, Path("any.d5")));
    QCOMPARE(log.Shown, QStringList{});
    const TFileImage image = FileImage(results);
    // The image built from the loaded results must equal the file byte for byte.
    QCOMPARE(Bytes(image), file);
    // The saved copies are not part of the file.
    QCOMPARE(Bytes(RecordBytes(results.LowVoltageSaved)) + Bytes(RecordBytes(results.RatioSaved[0])), saved);
}

QTEST_MAIN(TDataFileTest)
#include "tst_datafile.moc"
