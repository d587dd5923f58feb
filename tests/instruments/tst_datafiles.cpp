// Both instruments' data files read as the protocol takes them, from real files: taken whole, or
// refused with the kind of fault and a reason the user can act on.
#include "instruments/datafiles.h"
#include "meter/fileimage.h"
#include "protocoltests/recordsfixture.h"
#include "support/nameplates.h"
#include "testobject/nameplatefile.h"
#include "testset/fileimage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using instruments::TFault;

namespace {

template <class Image>
QByteArray Bytes(const Image& image)
{
    // Copies the image's bytes; it fits any image type with data() and size().
    return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
}

QByteArray MeterBytes() { return Bytes(meter::FileImage(records::Meter())); }
QByteArray TestSetBytes() { return Bytes(testset::FileImage(records::TestSet())); }

// Reads `bytes` from a file (none when null) as the test set's or the meter's.
instruments::TFailure ReadAs(bool testSet, const QByteArray& bytes)
{
    // The folder and the file are removed when ReadAs returns.
    QTemporaryDir folder;
    const QString path = folder.filePath("data");
    QFile file(path);
    // A null array writes no file, which gives the "no file" row. QByteArray("") is not null, so
    // it creates an empty file.
    if (!bytes.isNull() && (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()))
        return {TFault::None, "not written", {}};
    // Closing flushes the bytes before the reader opens the path.
    file.close();
    return testSet ? instruments::ReadTestSetFile(path).Failure : instruments::ReadMeterFile(path).Failure;
}

} // namespace

class TestDataFiles : public QObject
{
    Q_OBJECT

private slots:
    void refused_data()
    {
        QTest::addColumn<bool>("testSet");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TFault>("fault");
        QTest::addColumn<QString>("reason");
        // From the rows below, a meter file holds 269 bytes and a test set file 973.
        const QByteArray r5 = MeterBytes();
        const QByteArray d5 = TestSetBytes();
        QTest::newRow("no file") << false << QByteArray() << TFault::Missing << "файл не найден";
        QTest::newRow("empty") << false << QByteArray("") << TFault::Damaged << "нет подписи «712r5»";
        QTest::newRow("test set's for the meter's")
            << false << d5 << TFault::WrongKind << "это файл данных M712 (.d5), а не файл сопротивлений M712R (.r5)";
        QTest::newRow("meter's for the test set's")
            << true << r5 << TFault::WrongKind << "это файл сопротивлений M712R (.r5), а не файл данных M712 (.d5)";
        QTest::newRow("foreign") << false << QByteArray("PK\x03\x04 some archive") << TFault::Damaged << "нет подписи";
        QTest::newRow("CSV export") << false << QByteArray("\xEF\xBB\xBF,AB,BC,CA,AN,BN,CN\r\n") << TFault::Damaged
                                    << "нет подписи";
        // Upper case changes the signature's letters, so the file is refused as unsigned.
        QTest::newRow("signature in capitals") << true << d5.toUpper() << TFault::Damaged << "нет подписи";
        QTest::newRow("cut short") << false << r5.left(268) << TFault::Damaged << "файл повреждён: 268 байт вместо 269";
        QTest::newRow("one byte too many") << true << d5 + '\0' << TFault::Damaged << "файл повреждён: 974 байт вместо 973";
        QTest::newRow("signature only") << false << r5.left(5) << TFault::Damaged << "файл повреждён: 5 байт вместо 269";
        // 2 << 20 zero bytes are added, 2098125 bytes in all, yet the expected reason counts
        // 1048577, that is 2^20 + 1, so the reader is expected to stop counting there.
        QTest::newRow("far too large") << true << d5 + QByteArray(2 << 20, '\0') << TFault::Damaged
                                       << "файл повреждён: 1048577 байт вместо 973";
    }

    void refused()
    {
        QFETCH(bool, testSet);
        QFETCH(QByteArray, bytes);
        QFETCH(TFault, fault);
        QFETCH(QString, reason);
        const instruments::TFailure failure = ReadAs(testSet, bytes);
        QCOMPARE(failure.Fault, fault);
        // The reason only has to start with the expected text, so a reason that goes on to more
        // detail still matches.
        QVERIFY2(failure.Reason.startsWith(reason), qPrintable(failure.Reason));
        // The message must open with the reading-error phrase and end with the reason itself.
        QVERIFY2(failure.Message.startsWith("Ошибка при чтении файла «") && failure.Message.endsWith(failure.Reason),
                 qPrintable(failure.Message));
    }

    void folderRefused()
    {
        QTemporaryDir folder;
        const auto read = instruments::ReadMeterFile(folder.path());
        QVERIFY(!read.Value);
        // A folder counts as a missing file and gets its own reason.
        QCOMPARE(read.Failure.Fault, TFault::Missing);
        QCOMPARE(read.Failure.Reason, "это папка, а не файл");
    }

    // A FIFO named by mistake is refused at once: waiting for a writer would freeze the window.
    void fifoRefused()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir folder;
        const QString path = folder.filePath("T.r5");
        // Mode 0600 lets only the owner read and write the FIFO.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        const auto read = instruments::ReadMeterFile(path);
        QVERIFY(!read.Value);
        QCOMPARE(read.Failure.Fault, TFault::Missing);
        QCOMPARE(read.Failure.Reason, "это не обычный файл");
#else
        QSKIP("no FIFOs here");
#endif
    }

    // Windows Notepad puts a byte-order mark before what it saves; a plate edited there still reads.
    void nameplateWithByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("powerKva");
        QTest::newRow("plate's own format") << testobject::SaveNameplate(testing::FullPlate()) << 630.0;
        QTest::newRow("simulator's format")
            << QByteArray("name = 1600-dyn11\npower_kva = 1600\nhigh_kv = 10\nlow_kv = 0,4\ngroup = Dyn11\n"
                          "no_load_loss_kw = 2.1\nno_load_current_percent = 0.5\nimpedance_percent = 6\n"
                          "load_loss_kw = 16.5\n")
            << 1600.0;
    }

    void nameplateWithByteOrderMark()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir folder;
        QFile file(folder.filePath("T.tpj"));
        // The byte-order mark is the UTF-8 one, put before either format.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("\xEF\xBB\xBF" + text) > 0);
        file.close();
        const auto read = instruments::ReadNameplate(file.fileName());
        QVERIFY2(read.Value, qPrintable(read.Failure.Reason));
        QFETCH(double, powerKva);
        // A plate read without a power compares as 0, so that row fails.
        QCOMPARE(read.Value->RatedPowerKva.value_or(0), powerKva);
    }

    // Taken as the programs load them: the same bytes back.
    void taken()
    {
        QTemporaryDir folder;
        QFile d5(folder.filePath("T.d5"));
        QFile r5(folder.filePath("T.r5"));
        // The writes are checked as positive counts, not full lengths.
        QVERIFY(d5.open(QIODevice::WriteOnly) && d5.write(TestSetBytes()) > 0);
        QVERIFY(r5.open(QIODevice::WriteOnly) && r5.write(MeterBytes()) > 0);
        d5.close();
        r5.close();
        const auto testSet = instruments::ReadTestSetFile(d5.fileName());
        const auto meterTable = instruments::ReadMeterFile(r5.fileName());
        QVERIFY(testSet.Value && meterTable.Value);
        QCOMPARE(testSet.Failure.Fault, TFault::None);
        // Writing each value back into a file image must give the exact bytes that were read.
        QCOMPARE(Bytes(testset::FileImage(*testSet.Value)), TestSetBytes());
        QCOMPARE(Bytes(meter::FileImage(*meterTable.Value)), MeterBytes());
    }
};

QTEST_GUILESS_MAIN(TestDataFiles)
#include "tst_datafiles.moc"
