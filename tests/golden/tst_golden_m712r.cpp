// The M712R window drawn idle with a filled table, during a run with fixed readings, and with the
// side menu open, held against the committed pictures.
#include "goldenimage.h"
#include "link/meter.h"
#include "m712rwindow/windowfixture.h"

#include <QAction>
#include <QtTest>

using namespace m712r;
using namespace meter;
using namespace testing;

namespace {

// A table as a loaded file would show it: the low-voltage winding and three taps.
void FillTable(TWindowFixture& f)
{
    const float low[] = {0.002271f, 0.002268f, 0.002274f, 0.001136f, 0.001133f, 0.001139f};
    for (int column = 1; column <= 6; ++column)
        f.Put(1, column, low[column - 1]);
    for (int tap = 1; tap <= 3; ++tap)
        for (int column = 1; column <= 3; ++column)
            f.Put(tap + 1, column, 1.3125f - 0.0125f * float(tap) + 0.0007f * float(column));
}

} // namespace

class TestGoldenM712R : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString mismatch = GoldenSetupMismatch();
        if (!mismatch.isEmpty())
            QSKIP(qPrintable(mismatch));
    }

    void window_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("menu");
        QTest::newRow("m712r-idle") << false << false;
        QTest::newRow("m712r-running") << true << false;
        QTest::newRow("m712r-menu") << false << true;
    }

    void window()
    {
        QFETCH(bool, running);
        QFETCH(bool, menu);
        TWindowFixture f;
        QVERIFY(f.Show());
        FillTable(f);
        QVERIFY(f.Form->SelectCell(5, 2));
        if (running) {
            f.Form->AStart->trigger();
            QCOMPARE(f.Starts, 1);
            f.Link.Run.Device = {QStringLiteral("M712R"), QStringLiteral("1.20"), QStringLiteral("0badcafe")};
            f.Form->OnDataStart();
            f.Reply(iolink::MeterMeasuring, 0, 4.95f, 6.43f, 1.2841f);
        }
        if (menu) {
            f.Form->ShowMenu();
            // What the screen would show: the panel laid out before it is painted.
            QCoreApplication::processEvents();
        }
        const QString differs = CompareGolden(*f.Form, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        if (running) {
            f.Form->AStop->trigger();
            f.Exit();
        }
    }
};

QTEST_MAIN(TestGoldenM712R)
#include "tst_golden_m712r.moc"
