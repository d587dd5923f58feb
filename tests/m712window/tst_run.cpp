// Whole test runs of the window with the real run thread against the simulator on loopback:
// what Stop keeps, what Cancel and errors give back, and closing during a run.
#include "support/simprocess.h"
#include "windowfixture.h"

#include "link/errortexts.h"
#include "window/rectangle.h"
#include "testset/status.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace m712;
using namespace testset;
using namespace testing;

namespace {

// Every record holds a reading of 1.5 V in its first voltage cell.
void Prefill(TResults& results)
{
    results.LowVoltageData.Status = {statusbit::Data, statusbit::Data, statusbit::Data};
    results.LowVoltageData.Voltage = {1.5f, 1.5f, 1.5f};
    for (TThreePhaseResult* record : {&results.NoLoadData, &results.ShortCircuitData}) {
        record->Status = statusbit::Data;
        record->PhaseVoltage = {1.5f, 1.5f, 1.5f};
    }
    for (TRatioResult& record : results.RatioData) {
        record.Status = statusbit::Data;
        record.LowPhaseVoltage = {1.5f, 1.5f, 1.5f};
    }
}

// The record the mode measures (the ratio mode on `tap`), as bytes.
QByteArray RecordOf(const TResults& results, int mode, int tap)
{
    const auto bytes = [](const auto& record) {
        const auto raw = RecordBytes(record);
        return QByteArray(reinterpret_cast<const char*>(raw.data()), qsizetype(raw.size()));
    };
    switch (mode) {
    case 0:
        return bytes(results.LowVoltageData);
    case 1:
        return bytes(results.NoLoadData);
    case 2:
        return bytes(results.ShortCircuitData);
    default:
        return bytes(results.RatioData[std::size_t(tap)]);
    }
}

// The first voltage cell of the mode's grid.
QString VoltageCell(const TMainForm& form, int mode)
{
    const QTableWidget* grid = mode == 0 ? form.P1Grid : mode == 3 ? form.KTGrid() : form.P3Grid();
    return grid->item(2, 1)->text();
}

bool Measured(const TResults& results, int mode, int tap)
{
    switch (mode) {
    case 0:
        return HasData(results.LowVoltageData.Status[0]);
    case 1:
        return HasData(results.NoLoadData.Status);
    case 2:
        return HasData(results.ShortCircuitData.Status);
    default:
        return HasData(results.RatioData[std::size_t(tap)].Status);
    }
}

} // namespace

class TestRun : public QObject
{
    Q_OBJECT

private slots:
    void runEnd_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("cancel");
        for (int mode = 0; mode < 4; ++mode) {
            QTest::addRow("mode %d, stop", mode) << mode << false;
            QTest::addRow("mode %d, cancel", mode) << mode << true;
        }
    }

    // Start clears the entry measured; Stop keeps what the run measured, Cancel gives back the
    // records as they were, the cleared entry included.
    void runEnd()
    {
        QFETCH(int, mode);
        QFETCH(bool, cancel);
        constexpr int Tap = 4;
        TSimProcess sim;
        QVERIFY(sim.Start());
        TWindowFixture f(sim.Port());
        Prefill(f.Results);
        const TResults before = f.Results;
        auto& form = *f.Form;
        form.OtvodBox()->setCurrentIndex(Tap);
        form.ModeBox->setCurrentIndex(mode);
        QCOMPARE(VoltageCell(form, mode), "1.500");

        form.AStart->trigger();
        QCOMPARE(VoltageCell(form, mode), QString());
        QVERIFY(!Measured(f.Results, mode, Tap));
        QVERIFY(f.WaitState(TUIState::Running));
        QVERIFY(f.WaitRefresh([&] { return !VoltageCell(form, mode).isEmpty(); }));
        const QString measured = VoltageCell(form, mode);
        QVERIFY(measured != "1.500");

        (cancel ? form.ACancel : form.AStop)->trigger();
        QVERIFY(f.WaitState(TUIState::Idle));
        QVERIFY(sim.Commands().endsWith('Q'));
        QVERIFY(f.Dialogs.Texts.isEmpty());
        if (cancel) {
            QCOMPARE(VoltageCell(form, mode), "1.500");
            QCOMPARE(RecordOf(f.Results, mode, Tap), RecordOf(before, mode, Tap));
        } else {
            QCOMPARE(VoltageCell(form, mode), measured);
            QVERIFY(Measured(f.Results, mode, Tap));
        }
        // Only the tap measured took part; the info bar is blank and the bars are down.
        for (int tap = 0; tap < TapCount; ++tap)
            if (tap != Tap || mode != 3)
                QCOMPARE(RecordOf(f.Results, 3, tap), RecordOf(before, 3, tap));
        QCOMPARE(form.Info1->text(), QString());
        QCOMPARE(form.Info5->text(), QString());
        QCOMPARE(form.DeviceRect->width(), 0);
    }

    void runError_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("reachesRunning");
        QTest::addColumn<QStringList>("after"); // messages after the run's own
        // The test set hears the stop but never answers it: it may still be on, and the user is told.
        QTest::newRow("lost mid-run") << QStringList{"--lose-after-polls", "3"} << iolink::ConnectionLost() << true
                                      << QStringList{iolink::StopUnconfirmedWarning()};
        QTest::newRow("settings error") << QStringList{"--setup-error"} << iolink::SettingsError() << false
                                        << QStringList{};
    }

    // The message comes first, then the records as they were, then Idle; the level reached is
    // not kept for the restore command.
    void runError()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, error);
        QFETCH(bool, reachesRunning);
        QFETCH(QStringList, after);
        TSimProcess sim;
        QVERIFY(sim.Start(simArgs));
        TWindowFixture f(sim.Port());
        Prefill(f.Results);
        auto& form = *f.Form;
        form.ModeBox->setCurrentIndex(3);
        QString seenAtMessage;
        f.Dialogs.OnShow = [&](const shell::TDialogQuestion& question) {
            if (seenAtMessage.isEmpty())
                seenAtMessage =
                QStringLiteral("%1 %2 %3")
                    .arg(question.Kind == shell::TDialogKind::Error)
                    .arg(form.UIState() == TUIState::Idle ? "idle" : "busy", VoltageCell(form, 3));
        };
        form.AStart->trigger();
        QString during;
        if (reachesRunning) {
            QVERIFY(f.WaitState(TUIState::Running));
            for (int i = 0; i < 50; ++i)
                QTest::mouseClick(form.PlusSmallButton, Qt::LeftButton);
            QCOMPARE(form.LevelPercent(), 10.0);
            QVERIFY(f.WaitRefresh([&] { return !VoltageCell(form, 3).isEmpty(); }));
            during = VoltageCell(form, 3);
        }
        QVERIFY(f.WaitState(TUIState::Idle, 30000));
        QCOMPARE(f.Dialogs.Texts, QStringList{error} + after);
        QCOMPARE(seenAtMessage, QStringLiteral("1 busy %1").arg(during));
        QCOMPARE(VoltageCell(form, 3), "1.500");
        QVERIFY(HasData(f.Results.RatioData[0].Status));
        QCOMPARE(form.LastLevelRatio(), 0.0);
        QVERIFY(form.AStart->isEnabled());
        QCOMPARE(form.DeviceBarWidth(), 0.0);
        QCOMPARE(form.TargetBarWidth(), 0.0);
    }

    void linkDownDuringRun_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("stop") << "stop";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("close") << "close";
    }

    // The link goes down for 4 s and the user ends the run meanwhile: the poll under way gives up,
    // and the stop reaches the test set once the link is back. The link's loss is told as always.
    void linkDownDuringRun()
    {
        QFETCH(QString, end);
        TSimProcess sim;
        QVERIFY(sim.Start({"--blackout", "2:4000"}));
        TWindowFixture f(sim.Port());
        QVERIFY(f.Show());
        Prefill(f.Results);
        auto& form = *f.Form;
        form.ModeBox->setCurrentIndex(3);
        form.AStart->trigger();
        QVERIFY(f.WaitState(TUIState::Running));
        QTRY_VERIFY_WITH_TIMEOUT(sim.Lost() > 0, 10000);
        if (end == "close") {
            QVERIFY(form.close());
            QCOMPARE(f.Link.Run.Threads(), 0);
            QVERIFY(f.Dialogs.Texts.isEmpty());
        } else {
            (end == "cancel" ? form.ACancel : form.AStop)->trigger();
            QVERIFY(f.WaitState(TUIState::Idle));
            QCOMPARE(f.Dialogs.Texts, QStringList{iolink::ConnectionLost()});
            QCOMPARE(VoltageCell(form, 3), "1.500");
        }
        QTRY_VERIFY(sim.Commands().endsWith('Q'));
        QVERIFY2(QRegularExpression("^ILRDDQ$").match(QString::fromLatin1(sim.Commands())).hasMatch(),
                 sim.Commands().constData());
    }

    // Closing during a run: the notice, the instrument still stopped, no callback, and the
    // window ends once the thread has.
    void closeDuringRun()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TWindowFixture f(sim.Port());
        QVERIFY(f.Show());
        auto& form = *f.Form;
        form.ModeBox->setCurrentIndex(3);
        form.AStart->trigger();
        QVERIFY(f.WaitState(TUIState::Running));
        QVERIFY(form.close());
        QCOMPARE(f.Link.Run.Threads(), 0);
        QVERIFY(f.Link.Run.AppClosing);
        QVERIFY(!f.Link.Run.IOThread || f.Link.Run.IOThread->isFinished());
        QVERIFY(!form.isVisible());
        QCOMPARE(form.TabControl1->currentIndex(), TMainForm::ClosingPage);
        QCOMPARE(form.TabControl1->currentWidget(), form.TabItem3);
        QCOMPARE(form.UIState(), TUIState::Closing);
        QVERIFY(!form.AStart->isEnabled());
        QVERIFY(!form.MenuButton->isEnabled());
        QVERIFY(f.Dialogs.Texts.isEmpty()); // no question on the window system's close
        QTRY_VERIFY(sim.Commands().endsWith('Q'));
    }

    // Closed while the instrument is being identified: it is stopped without being configured or
    // started, never polled, and the window hears nothing more.
    void closeWhileStarting()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TWindowFixture f(sim.Port());
        QVERIFY(f.Show());
        auto& form = *f.Form;
        form.AStart->trigger();
        QCOMPARE(form.UIState(), TUIState::Starting);
        QVERIFY(form.close());
        QCOMPARE(f.Link.Run.Threads(), 0);
        QCOMPARE(form.UIState(), TUIState::Closing);
        QCOMPARE(form.TitleLabel->text(), "M712");
        // Closing usually begins before the identification reply is in ("IQ"); a quicker thread
        // may get as far as the start command, never to a poll.
        QTRY_VERIFY(sim.Commands().endsWith('Q'));
        QVERIFY2(QRegularExpression("^I(LR?)?Q$").match(QString::fromLatin1(sim.Commands())).hasMatch(),
                 sim.Commands().constData());
    }

    // A callback already on its way when closing began changes nothing on the closing window.
    void closeIgnoresQueuedCallback()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TWindowFixture f(sim.Port());
        QVERIFY(f.Show());
        auto& form = *f.Form;
        form.ModeBox->setCurrentIndex(1);
        form.AStart->trigger();
        QVERIFY(f.WaitState(TUIState::Running));
        QVERIFY(f.WaitRefresh([&] { return !VoltageCell(form, 1).isEmpty(); }));
        const QString measured = VoltageCell(form, 1);
        form.ACancel->trigger();
        // The thread stops the instrument and queues its end report, which waits for this thread;
        // the simulator's log shows the stop while this thread serves no event.
        QVERIFY(sim.SeesCommand('Q'));
        QVERIFY(form.close());
        QCOMPARE(f.Link.Run.Threads(), 0);
        QCOMPARE(form.UIState(), TUIState::Closing);
        QVERIFY(!form.AStart->isEnabled());
        QVERIFY(!form.MenuButton->isEnabled());
        QVERIFY(!form.ModeBox->isEnabled());
        QCOMPARE(VoltageCell(form, 1), measured); // the cancelled run was not rolled back either
        QVERIFY(sim.Commands().endsWith('Q'));
    }

    // What the instrument sends is shown as it is: markup in its version is text, not a picture,
    // and however long the title grows, the window keeps its width.
    void instrumentTextIsPlain()
    {
        const QString version = QStringLiteral("<img src=\"/x.png\" width=2000><b>2.0</b>");
        TSimProcess sim;
        QVERIFY(sim.Start({QStringLiteral("--version-text"), version + QString(200, QLatin1Char('9'))}));
        TWindowFixture f(sim.Port());
        QVERIFY(f.Show());
        auto& form = *f.Form;
        const int width = form.width();
        form.AStart->trigger();
        QVERIFY(f.WaitState(TUIState::Running));
        QVERIFY(form.TitleLabel->text().contains(version));
        QCOMPARE(form.TitleLabel->textFormat(), Qt::PlainText);
        QCoreApplication::processEvents();
        QCOMPARE(form.width(), width);
        QVERIFY(form.minimumSizeHint().width() < 500);
        form.AStop->trigger();
        QVERIFY(f.WaitState(TUIState::Idle));
    }

    // A window destroyed without closing still waits for its run, so no call reaches it after.
    void destroyDuringRun()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TWindowFixture f(sim.Port());
        f.Form->AStart->trigger();
        QVERIFY(f.WaitState(TUIState::Running));
        f.Form.reset();
        QCOMPARE(f.Link.Run.Threads(), 0);
        QTRY_VERIFY(sim.Commands().endsWith('Q'));
    }
};

QTEST_MAIN(TestRun)
#include "tst_run.moc"
