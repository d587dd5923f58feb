// The one writer of every file the programs write, and the reader beside it: what stands at the
// file's name decides whether it is read or replaced.
#include "nodes.h"
#include "shell/regularfile.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdint>

using namespace testing;

namespace {

const QByteArray NewBytes("new");

std::span<const std::uint8_t> Span(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

QStringList Entries(const QDir& dir)
{
    return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

class TRegularFileTest : public QObject
{
    Q_OBJECT

private slots:
    void whatStandsAtTheName_data();
    void whatStandsAtTheName();
};

void TRegularFileTest::whatStandsAtTheName_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("after");   // what the name stands for afterwards
    QTest::addColumn<QByteArray>("read"); // what the reader gave before the write; null: nothing

    QTest::newRow("nothing") << "nothing" << true << "file: new" << QByteArray();
    QTest::newRow("file") << "file" << true << "file: new" << QByteArray("old");
    // The link stays and the file it leads to is replaced.
    QTest::newRow("link to a file") << "link to file" << true << "link to file: new" << QByteArray("old");
    // Following it would create a file wherever it points.
    QTest::newRow("link to nothing") << "link to nothing" << false << "link to missing" << QByteArray();
    QTest::newRow("device") << "device" << false << "device" << QByteArray();
    QTest::newRow("link to a device") << "link to device" << false << "link to device" << QByteArray();
    QTest::newRow("FIFO") << "FIFO" << false << "FIFO" << QByteArray();
    QTest::newRow("link to a FIFO") << "link to FIFO" << false << "link to FIFO" << QByteArray();
    QTest::newRow("folder") << "folder" << false << "folder" << QByteArray();
}

void TRegularFileTest::whatStandsAtTheName()
{
    QFETCH(QString, kind);
    QFETCH(bool, written);
    QFETCH(QString, after);
    QFETCH(QByteArray, read);

    QTemporaryDir temp;
    const QDir dir(temp.path());
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString cannot = MakeNode(kind, dir, QStringLiteral("target"));
    if (cannot.contains(QLatin1String("needs root")))
        QSKIP(qPrintable(cannot));
    QVERIFY2(cannot.isEmpty(), qPrintable(cannot));
    QStringList entries = Entries(dir);

    // Nothing waits on a FIFO: the reader opens without blocking and refuses it.
    const std::optional<QByteArray> got = shell::ReadRegularFile(target, 100);
    QCOMPARE(got.value_or(QByteArray()), read);
    QCOMPARE(got.has_value(), !read.isNull());

    const shell::TWriteResult result = shell::WriteFileAtomically(target, Span(NewBytes));
    QCOMPARE(result.Outcome, written ? shell::TWriteOutcome::Written : shell::TWriteOutcome::NotRegular);
    QCOMPARE(Describe(target), after);
    // No temporary file is left, and nothing is made where a link points.
    if (kind == QLatin1String("nothing"))
        entries << QStringLiteral("target");
    QCOMPARE(Entries(dir), entries);
}

QTEST_GUILESS_MAIN(TRegularFileTest)
#include "tst_regularfile.moc"
