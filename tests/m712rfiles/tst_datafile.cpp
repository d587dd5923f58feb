// The resistance data file: its bytes, the round trip, the overwrite question and every refusal,
// the transformer program's file among them (and the other way round).
#include "files/filetest.h"

#include "files/fileform.h"
#include "m712/datafile.h"
#include "m712r/datafile.h"

#include <QApplication>
#include <QTest>

#include <bit>
#include <limits>

using namespace testing;
using namespace m712r;
using namespace meter;

namespace {

QByteArray Float(float value)
{
    const auto bits = std::bit_cast<std::array<char, 4>>(value);
    return QByteArray(bits.data(), 4);
}

// Every entry different, so an entry landing at a wrong offset shows.
TResistanceTable Pattern()
{
    TResistanceTable table;
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = 0.25f + float(i);
    return table;
}

QByteArray TableOf(const TResistanceTable& table)
{
    return Bytes(TableBytes(table));
}

} // namespace

class TestDataFile : public QObject
{
    Q_OBJECT

    TCaseFolder FFolder;
    QString Path(const QString& name) const { return FFolder.Path(name); }

private slots:
    void init() { QVERIFY(FFolder.Renew()); }
    void cleanup() { FFolder.Drop(); }

    // A cleared table: the signature and 66 times the float -1.0, nothing else.
    void clearedTable()
    {
        TResistanceData data;
        data.SetEntry(3, 3, 4.5f);
        data.ClearResistanceTable();
        files::TFileForm form({"r5", {}, {}, {}});
        TDialogFake dialogs;
        SaveData(data.ResistanceTable, form, Path("cleared.r5"));
        QByteArray expected("712r5");
        for (int i = 0; i < 66; ++i)
            expected += Float(-1.0f);
        QCOMPARE(ReadAll(Path("cleared.r5")), expected);
        QCOMPARE(expected.toHex().mid(10, 8), "000080bf");
        QVERIFY(dialogs.Shown.isEmpty());
    }

    // Entry (row, column) at 5 + 24 row + 4 column; the values come back bit for bit, NaN and the
    // negative zero included.
    void roundTrip()
    {
        TResistanceTable table = Pattern();
        table[10] = std::numeric_limits<float>::quiet_NaN();
        table[11] = -0.0f;
        table[12] = std::numeric_limits<float>::infinity();
        const TFileImage image = FileImage(table);
        const QByteArray bytes = Bytes(image);
        QCOMPARE(bytes.size(), 269);
        QCOMPARE(bytes.left(5), "712r5");
        QCOMPARE(bytes.mid(5 + 24 * 2 + 4 * 3, 4), Float(table[std::size_t(EntryIndex(2, 3))]));
        QCOMPARE(bytes.mid(5 + 24 * 10 + 4 * 5, 4), Float(table[65]));

        QVERIFY(WriteAll(Path("table.r5"), bytes));
        TResistanceTable loaded = TResistanceData::EmptyTable();
        TDialogFake dialogs;
        QVERIFY(LoadData(loaded, Path("table.r5")));
        QCOMPARE(TableOf(loaded), TableOf(table));
        QVERIFY(dialogs.Shown.isEmpty());
        // A mend: the NaN shows as an empty cell, never "nan".
        QCOMPARE(ResistanceText(loaded, 1, 4), QString());
        QCOMPARE(ResistanceText(loaded, 2, 0), ">2k");
    }

    void refused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        const QByteArray whole = Bytes(FileImage(Pattern()));
        QTest::newRow("missing") << "missing" << QByteArray();
        QTest::newRow("empty") << "file" << QByteArray();
        QTest::newRow("one byte short") << "file" << whole.left(268);
        QTest::newRow("one byte over") << "file" << whole + '\0';
        QTest::newRow("signature only") << "file" << QByteArray("712r5");
        QTest::newRow("other signature") << "file" << QByteArray("712d5") + whole.mid(5);
        QTest::newRow("lower-case signature") << "file" << QByteArray("712R5") + whole.mid(5);
        QTest::newRow("transformer data file") << "file" << Bytes(testset::FileImage(testset::TResults{}));
        QTest::newRow("folder") << "folder" << QByteArray();
        QTest::newRow("fifo") << "fifo" << QByteArray();
    }

    // "Ошибка при чтении файла", and the table stays as it was.
    void refused()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        const QString name = Path("refused.r5");
        if (kind == "file")
            QVERIFY(WriteAll(name, content));
        else if (kind == "folder")
            QVERIFY(FFolder.Dir().mkdir("refused.r5"));
        else if (kind == "fifo")
            QVERIFY(MakeFifo(name));
        TResistanceTable table = Pattern();
        TDialogFake dialogs;
        QVERIFY(!LoadData(table, name));
        QCOMPARE(dialogs.Shown, QStringList{"error: Ошибка при чтении файла"});
        QCOMPARE(TableOf(table), TableOf(Pattern()));
    }

    // The transformer program refuses a resistance file the same way.
    void transformerProgramRefuses()
    {
        QVERIFY(WriteAll(Path("windings.r5"), Bytes(FileImage(Pattern()))));
        testset::TResults results;
        const testset::TFileImage before = testset::FileImage(results);
        TDialogFake dialogs;
        QVERIFY(!m712::LoadData(results, Path("windings.r5")));
        QCOMPARE(dialogs.Shown, QStringList{"error: Ошибка при чтении файла"});
        QVERIFY(testset::FileImage(results) == before);
    }

    void overwrite_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    // Over an existing file the write asks first; No leaves the file byte for byte as it was.
    void overwrite()
    {
        QFETCH(bool, yes);
        const QByteArray old = Bytes(FileImage(TResistanceData::EmptyTable()));
        QVERIFY(WriteAll(Path("old.r5"), old));
        files::TFileForm form({"r5", {}, {}, {}});
        TDialogFake dialogs(yes ? shell::TDialogAnswer::Yes : shell::TDialogAnswer::No);
        SaveData(Pattern(), form, Path("old.r5"));
        QCOMPARE(dialogs.Shown, QStringList{"question: Перезаписать существующий файл?"});
        QCOMPARE(ReadAll(Path("old.r5")), yes ? Bytes(FileImage(Pattern())) : old);
    }
};

QTEST_MAIN(TestDataFile)
#include "tst_datafile.moc"
