// Many runs started and ended every which way against the simulator, on one local port: the
// hand-off between window and thread never loses a run, never leaks one and always frees the port.
#include "runfixture.h"
#include "support/simprocess.h"

#include "link/errortexts.h"

#include <QRandomGenerator>
#include <QUdpSocket>
#include <QtTest>

using namespace iolink;
using namespace testing;

class TestStress : public QObject
{
    Q_OBJECT

private slots:
    void startStopCancelClose()
    {
        TSimProcess sim;
        QVERIFY(sim.Start({"--quiet"}));
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::AnyIPv4, 0));
        const quint16 localPort = probe.localPort();
        probe.close();
        QRandomGenerator random(712);
        for (int cycle = 0; cycle < 30; ++cycle) {
            const int way = cycle % 5;
            const int polls = 1 + int(random.bounded(3));
            TRunFixture f;
            f.Recorder.OnDataHook = [&] {
                if (f.Recorder.Polls < polls)
                    return;
                if (way == 3)
                    f.Run.AppClosing = true; // the window is closed
                else
                    f.Terminate(); // Stop or Cancel
            };
            f.Start(Loopback(sim.Port(), localPort));
            if (way == 0) {
                QTest::qWait(int(random.bounded(20)));
                f.Terminate();
            } else if (way == 4) {
                QTest::qWait(int(random.bounded(20)));
                f.Run.AppClosing = true;
            }
            QVERIFY2(f.WaitEnd(), qPrintable(QString::number(cycle)));
            QTRY_VERIFY(!f.Thread); // freed itself
            const bool closing = f.Run.AppClosing;
            QCOMPARE(f.Recorder.Events.contains("exit:"), !closing);
            QVERIFY(!f.Recorder.Events.contains("exit:" + NetworkInterfaceError()));
            if (closing)
                QVERIFY(f.Recorder.Events.filter("exit").isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestStress)
#include "tst_stress.moc"
