// Whole runs of the resistance window with the real run thread against the simulated meter on
// loopback: what Stop keeps, what Cancel and the meter's own stops give back, and closing while
// the meter still winds down.
#include "support/simprocess.h"
#include "windowfixture.h"

#include "link/errortexts.h"
#include "meter/metertexts.h"

#include <QAction>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

using namespace m712r;
using namespace meter;
using namespace testing;

namespace {

bool StartMeter(TSimProcess& sim, const QStringList& args = {})
{
    return sim.Start(QStringList{"--device", "meter"} + args);
}

// The connection byte of the first 'L' request.
int ChannelSent(TSimProcess& sim)
{
    for (const QByteArray& request : sim.Requests())
        if (request.size() == 3 && request[1] == 'L')
            return request[2];
    return -1;
}

} // namespace

class TestRun : public QObject
{
    Q_OBJECT

private slots:
    void runEnd_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("НН AB, stop") << 1 << 1 << false;
        QTest::newRow("ВН 3 AN, stop") << 4 << 4 << false;
        QTest::newRow("ВН 10 CN, cancel") << 11 << 6 << true;
    }

    // The picked cell goes empty, fills with the meter's reading, and then keeps it (Stop) or gets
    // its old value back (Cancel) once the meter has confirmed its stop.
    void runEnd()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, cancel);
        TSimProcess sim;
        QVERIFY(StartMeter(sim));
        TWindowFixture f(TRuns::Simulator, sim.Port());
        auto& form = *f.Form;
        f.Put(row, column, 0.1234f);
        f.Put(1, 2, 5.0f);
        QVERIFY(form.SelectCell(row, column));

        form.AStart->trigger();
        QCOMPARE(f.Cell(row, column), QString());
        QVERIFY(f.WaitState(TUIState::Running));
        QCOMPARE(form.TitleLabel->text(), "M712R  #00a1b2c3  v1.02");
        QVERIFY(f.WaitFor([&] { return form.Info1->text() == "измерение"; }));
        const QString measured = f.Cell(row, column);
        QVERIFY(!measured.isEmpty());
        QCOMPARE(measured, FormatResistance(f.Data.Entry(row - 1, column - 1)));
        QVERIFY(form.Info3->text().endsWith(" V"));
        QVERIFY(form.Info4->text().endsWith(" A"));
        QCOMPARE(form.Info2->text(), column <= 3 ? "режим 1" : "режим 2");

        (cancel ? form.ACancel : form.AStop)->trigger();
        QVERIFY(f.WaitState(TUIState::Idle));
        QVERIFY(f.Dialogs.Shown.isEmpty());
        QCOMPARE(ChannelSent(sim), column - 1);
        QVERIFY2(QRegularExpression("^ILRD+Q+$").match(QString::fromLatin1(sim.Commands())).hasMatch(),
                 sim.Commands().constData());
        QCOMPARE(f.Cell(row, column), cancel ? "0.1234" : measured);
        QCOMPARE(f.Cell(1, 2), "5.000");
        QVERIFY(form.SelectCell(2, 2));
    }

    void meterEnds_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("reachesRunning");
        QTest::newRow("overload") << QStringList{"--overload"} << "Перегрузка по току" << true;
        QTest::newRow("voltage input")
            << QStringList{"--voltage-fault"} << "Ошибка по входу напряжения" << true;
        QTest::newRow("no reason") << QStringList{"--self-stop"} << "Подключение прервано" << true;
        QTest::newRow("start refused")
            << QStringList{"--bad-content", "R"} << iolink::ConnectionLost() << false;
        QTest::newRow("a test set") << QStringList{"--name", "M712"} << iolink::ConnectError() << false;
    }

    // A run the meter or the link ends: the message first, then the cell's old value, then Idle;
    // no stop command follows.
    void meterEnds()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, error);
        QFETCH(bool, reachesRunning);
        TSimProcess sim;
        QVERIFY(StartMeter(sim, simArgs));
        TWindowFixture f(TRuns::Simulator, sim.Port());
        auto& form = *f.Form;
        f.Put(2, 2, 0.1234f);
        QVERIFY(form.SelectCell(2, 2));
        bool wasRunning = false;
        QString atMessage;
        f.Dialogs.OnShow = [&](const shell::TDialogQuestion&) {
            atMessage = QStringList{f.Cell(2, 2), form.Info4->text(), TMainForm::TextColor(form.Info4).name(),
                                    form.UIState() == TUIState::Idle ? "idle" : "busy"}
                            .join('|');
        };
        form.AStart->trigger();
        QVERIFY(f.WaitFor([&] {
            wasRunning = wasRunning || form.UIState() == TUIState::Running;
            return form.UIState() == TUIState::Idle;
        }));
        QCOMPARE(wasRunning, reachesRunning);
        QCOMPARE(f.Dialogs.Shown, QStringList{"error: " + error});
        if (error == "Перегрузка по току")
            QCOMPARE(atMessage, "|перегрузка|#ff0000|busy");
        QCOMPARE(f.Cell(2, 2), "0.1234");
        QVERIFY(!sim.Commands().contains('Q'));
        QVERIFY(form.AStart->isEnabled());
    }

    void linkDownDuringRun_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QStringList>("shown");
        const QStringList down{"--blackout", "2:4000"};
        const QString lost = "error: " + iolink::ConnectionLost();
        QTest::newRow("stop") << "stop" << down << QStringList{lost};
        QTest::newRow("cancel") << "cancel" << down << QStringList{lost};
        QTest::newRow("close") << "close" << down << QStringList{};
        // The meter hears the stop but never answers: it may still drive its current, and the user is
        // told, even by a closing window.
        const QStringList never{"--lose-after-polls", "2"};
        const QString warning = "error: " + iolink::StopUnconfirmedWarning();
        QTest::newRow("stop, never back") << "stop" << never << QStringList{lost, warning};
        QTest::newRow("close, never back") << "close" << never << QStringList{warning};
    }

    // The link goes down while the meter measures and the user ends the run meanwhile: the poll under
    // way gives up, and the stop reaches the meter once the link is back.
    void linkDownDuringRun()
    {
        QFETCH(QString, end);
        QFETCH(QStringList, simArgs);
        TSimProcess sim;
        QVERIFY(StartMeter(sim, simArgs));
        TWindowFixture f(TRuns::Simulator, sim.Port());
        QVERIFY(f.Show());
        auto& form = *f.Form;
        f.Put(1, 1, 0.1234f);
        QVERIFY(form.SelectCell(1, 1));
        form.AStart->trigger();
        QVERIFY(f.WaitState(TUIState::Running));
        // Two polls answered, the third under way: the link is gone.
        QTRY_VERIFY_WITH_TIMEOUT(sim.Commands().count('D') >= 3 || sim.Lost() > 0, 10000);
        if (end == "close") {
            QVERIFY(form.close());
            QCOMPARE(f.Link.Run.Threads(), 0);
        } else {
            (end == "cancel" ? form.ACancel : form.AStop)->trigger();
            QVERIFY(f.WaitState(TUIState::Idle, 30000));
            QCOMPARE(f.Cell(1, 1), "0.1234");
        }
        QTEST(f.Dialogs.Shown, "shown");
        QTRY_VERIFY(sim.Commands().endsWith('Q'));
        const QByteArray commands = sim.Commands();
        QVERIFY2(QRegularExpression("^ILRDD+Q+$").match(QString::fromLatin1(commands)).hasMatch(),
                 commands.constData());
    }

    // Closing during a run: the notice, the read-outs following the meter while it winds down, no
    // end report, and the window ends once the thread has.
    void closeDuringRun()
    {
        TSimProcess sim;
        QVERIFY(StartMeter(sim, {"--stop-delay", "1.5"}));
        TWindowFixture f(TRuns::Simulator, sim.Port());
        QVERIFY(f.Show());
        auto& form = *f.Form;
        form.AStart->trigger();
        QVERIFY(f.WaitFor([&] { return form.Info1->text() == "измерение"; }));
        const QString measured = f.Cell(1, 1);

        QStringList seen; // what the window showed while it waited
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            const QString shown = form.TabControl1->currentWidget() == form.TabItem2
                                      ? form.Info1->text() + "|" + form.Info4->text()
                                      : QStringLiteral("grid");
            if (seen.isEmpty() || seen.last() != shown)
                seen << shown;
        });
        sampler.start(10);
        QVERIFY(form.close());
        sampler.stop();

        QCOMPARE(f.Link.Run.Threads(), 0);
        QVERIFY(!f.Link.Run.IOThread || f.Link.Run.IOThread->isFinished());
        QVERIFY(!form.isVisible());
        QCOMPARE(form.UIState(), TUIState::Closing);
        QVERIFY(f.Dialogs.Shown.isEmpty());
        QVERIFY(sim.Commands().count('Q') >= 3);
        QVERIFY2(seen.size() >= 3, qPrintable(seen.join(", ")));
        QVERIFY2(seen.last().startsWith("остановка|"), qPrintable(seen.join(", ")));
        QCOMPARE(f.Cell(1, 1), measured);
        QCOMPARE(form.Label1->text(), "Отключение...");
    }

    // A new run at once after a cancelled one, closed while the meter is being identified: both
    // threads are waited for; the second run stops the meter without measuring and the window
    // hears nothing more.
    void closeWhileStarting()
    {
        TSimProcess sim;
        QVERIFY(StartMeter(sim));
        TWindowFixture f(TRuns::Simulator, sim.Port());
        QVERIFY(f.Show());
        auto& form = *f.Form;
        form.AStart->trigger();
        QVERIFY(f.WaitState(TUIState::Running));
        form.ACancel->trigger();
        QVERIFY(f.WaitState(TUIState::Idle));
        form.AStart->trigger();
        QCOMPARE(form.UIState(), TUIState::Starting);
        QVERIFY(form.close());
        QCOMPARE(f.Link.Run.Threads(), 0);
        QCOMPARE(form.UIState(), TUIState::Closing);
        QVERIFY(f.Dialogs.Shown.isEmpty());
        QTRY_VERIFY(sim.Commands().endsWith('Q'));
        QVERIFY2(
            QRegularExpression("^ILRD*Q+I(LR?)?Q+$").match(QString::fromLatin1(sim.Commands())).hasMatch(),
            sim.Commands().constData());
    }

    // A window destroyed without closing still waits for its run, so no call reaches it after.
    void destroyDuringRun()
    {
        TSimProcess sim;
        QVERIFY(StartMeter(sim));
        TWindowFixture f(TRuns::Simulator, sim.Port());
        f.Form->AStart->trigger();
        QVERIFY(f.WaitState(TUIState::Running));
        f.Form.reset();
        QCOMPARE(f.Link.Run.Threads(), 0);
        QTRY_VERIFY(sim.Commands().endsWith('Q'));
    }
};

QTEST_MAIN(TestRun)
#include "tst_run.moc"
