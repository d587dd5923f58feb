// The recovery file of results not yet saved: when it is written, when it goes, and what a
// declined or restored file from an earlier session becomes.
#include "filetest.h"

#include "files/recovery.h"

#include <QFileInfo>
#include <QtTest>

using namespace testing;

class TestRecovery : public QObject
{
    Q_OBJECT

    TCaseFolder FFolder;

    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

private slots:
    void init() { QVERIFY(FFolder.Renew()); }
    void cleanup() { FFolder.Drop(); }

    // `steps`, one after the other: "old" an earlier session left a file holding OLD; "no" and
    // "yes" answer the question at start ("yes" opens it); "=X" the results become X (an empty
    // name: no results); "changed" a run ended or a clear; "saved" saved to a data file; "opened"
    // a data file opened. `left`: the file afterwards.
    void rules_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("a run writes") << "=A changed" << QByteArray("A");
        QTest::newRow("the next run replaces") << "=A changed =B changed" << QByteArray("B");
        QTest::newRow("a run that changed nothing writes nothing") << "changed" << QByteArray("(none)");
        QTest::newRow("saved: gone") << "=A changed saved" << QByteArray("(none)");
        QTest::newRow("cleared: gone") << "=A changed = changed" << QByteArray("(none)");
        QTest::newRow("partly cleared: the rest") << "=AB changed =B changed" << QByteArray("B");
        QTest::newRow("a run after saving writes again") << "=A changed saved =B changed" << QByteArray("B");
        QTest::newRow("declined: kept on saving") << "old no =A saved" << QByteArray("OLD");
        QTest::newRow("declined: kept on clearing") << "old no =A opened = changed" << QByteArray("OLD");
        QTest::newRow("declined: kept when nothing new") << "old no changed saved" << QByteArray("OLD");
        QTest::newRow("declined: the next results replace it") << "old no =A changed" << QByteArray("A");
        QTest::newRow("opened: what was never saved stays") << "=A changed =B opened saved" << QByteArray("A");
        QTest::newRow("restored: gone once saved") << "old yes saved" << QByteArray("(none)");
        QTest::newRow("restored: a clear takes it") << "old yes = changed" << QByteArray("(none)");
        QTest::newRow("restored, then a run") << "old yes =B changed" << QByteArray("B");
    }

    void rules()
    {
        QFETCH(QString, steps);
        QFETCH(QByteArray, left);
        const QString path = FFolder.Path("recovery.d5");
        QByteArray results;
        files::TRecovery recovery(path, [&results] { return results; }, QByteArray());
        TDialogFake dialogs;
        const auto open = [&](const QString& fileName) {
            results = Read(fileName);
            return true;
        };
        for (const QString& step : steps.split(' ')) {
            if (step == "old") {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write("OLD") == 3);
            } else if (step == "no" || step == "yes") {
                dialogs.Answer = step == "yes" ? shell::TDialogAnswer::Yes : shell::TDialogAnswer::No;
                recovery.Offer(open, nullptr);
            } else if (step.startsWith('=')) {
                results = step.mid(1).toLatin1();
            } else if (step == "changed") {
                recovery.ResultsChanged();
            } else if (step == "saved") {
                recovery.Saved();
            } else if (step == "opened") {
                recovery.Loaded();
            } else {
                QFAIL(qPrintable("unknown step " + step));
            }
        }
        QCOMPARE(Read(path), left);
    }

    // Asked once per offer, with the file's time; nothing is asked without a file.
    void question()
    {
        const QString path = FFolder.Path("recovery.r5");
        files::TRecovery recovery(path, [] { return QByteArray(); }, QByteArray());
        TDialogFake dialogs;
        const auto open = [](const QString&) { return true; };
        recovery.Offer(open, nullptr);
        QCOMPARE(dialogs.Shown, QStringList());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("X") == 1);
        file.close();
        const QDateTime written(QDate(2026, 12, 13), QTime(9, 5));
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(written, QFileDevice::FileModificationTime));
        file.close();
        recovery.Offer(open, nullptr);
        QCOMPARE(dialogs.Shown, QStringList{"question: Восстановить несохранённые результаты от 13.12.2026 09:05?"});
    }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
