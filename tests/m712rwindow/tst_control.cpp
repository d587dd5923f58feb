// Test control and the live display with the run's callbacks played by the test: the window
// states, Start on the selected cell, the read-outs, what Stop keeps and what Cancel and errors
// give back, clearing, the Back key and the close box.
#include "windowfixture.h"

#include "support/judgeprobe.h"

#include "link/errortexts.h"

#include <QAction>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <limits>

using namespace m712r;
using namespace meter;
using namespace testing;

namespace {

// Stands for "no reading". The readouts rows feed it as a meter value, and the runEnd rows use it
// to skip the state-3 reply.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Turns a colour into a short name so that whole window states compare as text. Alpha is tested
// first, so a transparent colour counts as "none" whatever its RGB. A colour not in the list falls
// back to its #AARRGGBB name, so a mismatch still shows which colour came.
QString ColorName(const QColor& color)
{
    if (color.alpha() == 0)
        return QStringLiteral("none");
    if (color == QColor(Qt::black))
        return QStringLiteral("black");
    if (color == QColor(Qt::red))
        return QStringLiteral("red");
    if (color == QColor(0xFF, 0xA5, 0x00))
        return QStringLiteral("orange");
    return color.name(QColor::HexArgb);
}

// What a window state sets, in one line.
QString Describe(const TMainForm& form)
{
    const auto on = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    // The four read-out colours, in the order Info1 to Info4, joined with commas.
    QStringList readouts;
    for (QLabel* readout : {form.Info1, form.Info2, form.Info3, form.Info4})
        readouts << ColorName(TMainForm::TextColor(readout));
    // The fields come in a fixed order. "down" is the Start button's pressed look and "locked" is
    // SelectionLocked(), so a data row must list them exactly this way.
    return QStringLiteral("menu:%1 title:%2 down:%3 start:%4 stop:%5 cancel:%6 locked:%7 readouts:%8")
        .arg(on(form.MenuButton->isEnabled()), ColorName(form.TitleColor()), on(form.StartButton->isDown()),
             on(form.AStart->isEnabled()), on(form.AStop->isEnabled()), on(form.ACancel->isEnabled()),
             on(form.SelectionLocked()), readouts.join(QLatin1Char(',')));
}

// The read-out texts in the order Info1 to Info4. They are compared as one list against the data
// rows.
QStringList Readouts(const TMainForm& form)
{
    return {form.Info1->text(), form.Info2->text(), form.Info3->text(), form.Info4->text()};
}

} // namespace

// Each test builds its own TWindowFixture and drives the form directly. The test plays the run's
// side by calling OnDataStart, Reply and Exit after Start. Dialogs land in f.Dialogs.Shown as
// "kind: text".
class TestControl : public QObject
{
    Q_OBJECT

private slots:
    void states_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("readoutsShown");
        QTest::newRow("idle") << QStringList()
                              << "menu:1 title:none down:0 start:1 stop:0 cancel:0 locked:0 "
                                 "readouts:none,none,none,none"
                              << false;
        // After Start alone the window is Starting. Stop and Cancel stay disabled until
        // OnDataStart, and the read-outs stay uncoloured.
        QTest::newRow("starting") << QStringList{"start"}
                                  << "menu:0 title:orange down:1 start:0 stop:0 cancel:0 locked:1 "
                                     "readouts:none,none,none,none"
                                  << false;
        QTest::newRow("running") << QStringList{"start", "running"}
                                 << "menu:0 title:orange down:1 start:0 stop:1 cancel:1 locked:1 "
                                    "readouts:black,black,black,black"
                                 << true;
        // Stopping disables Stop and Cancel again, but the Start button stays down and the
        // read-outs stay black.
        QTest::newRow("stopping") << QStringList{"start", "running", "stop"}
                                  << "menu:0 title:orange down:1 start:0 stop:0 cancel:0 locked:1 "
                                     "readouts:black,black,black,black"
                                  << true;
        QTest::newRow("idle after the run") << QStringList{"start", "running", "stop", "exit"}
                                            << "menu:1 title:none down:0 start:1 stop:0 cancel:0 locked:0 "
                                               "readouts:none,none,none,none"
                                            << false;
        // Closing during a run clears the title colour but keeps the button down, the selection
        // locked and the read-outs. Only this row switches to the closing page (checked at the
        // end).
        QTest::newRow("closing during the run")
            << QStringList{"start", "running", "close"}
            << "menu:0 title:none down:1 start:0 stop:0 cancel:0 locked:1 "
               "readouts:black,black,black,black"
            << true;
    }

    // Each state sets what it names and leaves the rest: Stopping keeps the read-outs (texts and
    // colours), Idle empties all four.
    void states()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, readoutsShown);
        TWindowFixture f;
        auto& form = *f.Form;
        // The steps run in list order. A name not handled here does nothing.
        for (const QString& step : steps) {
            if (step == "start") {
                form.AStart->trigger();
            } else if (step == "running") {
                // "running" is OnDataStart plus one measuring reply. It produces the `shown` texts
                // below.
                form.OnDataStart();
                f.Reply(3, 0x04, 2.0f, 4.9f, 2.45f);
            } else if (step == "stop") {
                form.AStop->trigger();
            } else if (step == "exit") {
                f.Exit();
            } else if (step == "close") {
                QVERIFY(form.close());
            }
        }
        QTEST(Describe(form), "state");
        // These come from Reply(3, 0x04, 2.0f, 4.9f, 2.45f): state 3 gives "измерение", flag 0x04
        // gives "режим 1", voltage 4.9 gives "4.900 V" and current 2.0 gives "2.000 A".
        const QStringList shown{"измерение", "режим 1", "4.900 V", "2.000 A"};
        QCOMPARE(Readouts(form), readoutsShown ? shown : QStringList(4, QString()));
        QCOMPARE(form.TabControl1->currentIndex(),
                 steps.contains("close") ? TMainForm::ClosingPage : TMainForm::GridPage);
    }

    // Start measures the selected cell: its column is the meter's connection, its old value is kept
    // for the undo and the cell stays empty until the meter measures.
    void start()
    {
        TWindowFixture f;
        auto& form = *f.Form;
        // Put and Cell take grid coordinates, where row 0 and column 0 hold titles. Grid cell (4,
        // 5) is data Entry(3, 4), as the check below shows.
        f.Put(4, 5, 0.1234f);
        f.Put(1, 1, 3.5f);
        const TResistanceTable before = f.Data.ResistanceTable;
        QVERIFY(form.SelectCell(4, 5));
        form.ShowMenu(); // F9 works with the menu open, which then closes
        form.AStart->trigger();
        QCOMPARE(f.Starts, 1);
        QVERIFY(!form.MenuShown());
        QCOMPARE(form.UIState(), TUIState::Starting);
        // The channel is the grid column minus one: column 5, titled BN, gives channel 4.
        QCOMPARE(f.Link.Meter.MeasureChannel, std::uint8_t(4)); // BN
        QCOMPARE(form.MeasureRow(), 4);
        QCOMPARE(form.MeasureColumn(), 5);
        // 0 means no status has been written yet. Info1 is rewritten only when the state changes.
        QCOMPARE(form.ShownState(), std::uint8_t(0));
        QVERIFY(form.KeepResults());
        // The whole table is copied before the selected cell is blanked. Cancel and errors restore
        // the cell from this copy (see runEnd).
        QCOMPARE(f.Data.ResistanceSaved, before);
        // The measured cell is set to -1.0, the cleared value, so it shows empty. The other cell
        // at (1, 1) keeps its text.
        QCOMPARE(f.Data.Entry(3, 4), -1.0f);
        QCOMPARE(f.Cell(4, 5), QString());
        QCOMPARE(f.Cell(1, 1), "3.500");
        // Nothing can be selected until the run has ended.
        QVERIFY(!form.SelectCell(1, 1));
        QCOMPARE(form.SelectedRow(), 4);
    }

    // A mend: with no cell selected Start does nothing, instead of writing outside the table.
    void startNeedsValueCell()
    {
        TWindowFixture f;
        auto& form = *f.Form;
        f.Put(1, 1, 3.5f);
        const TResistanceTable before = f.Data.ResistanceTable;
        // With nothing selected, SelectedRow reports -1.
        form.RGrid->clearSelection();
        QCOMPARE(form.SelectedRow(), -1);
        form.AStart->trigger();
        // Starts counts the runs the fixture was asked to start; 0 means Start launched nothing.
        QCOMPARE(f.Starts, 0);
        QCOMPARE(form.UIState(), TUIState::Idle);
        QVERIFY(form.AStart->isEnabled());
        QCOMPARE(f.Data.ResistanceTable, before);
        // The undo copy is untouched and still equals the empty table.
        QCOMPARE(f.Data.ResistanceSaved, TResistanceData::EmptyTable());
    }

    void readouts_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("flags");
        QTest::addColumn<float>("current");
        QTest::addColumn<float>("voltage");
        QTest::addColumn<float>("resistance");
        QTest::addColumn<QStringList>("readouts");
        QTest::addColumn<QString>("cell");
        // Columns: the state code, the flag bits, then current, voltage and resistance as replied.
        // The rows show flag 0x04 giving "режим 1", 0x02 giving "режим 2", and 0x08 replacing the
        // current with "перегрузка".
        QTest::newRow("preparing, mode 1")
            << 1 << 0x04 << 0.5f << 0.0f << 0.0f << QStringList{"подготовка", "режим 1", "", "0.500 A"} << "";
        QTest::newRow("setting the current, mode 2")
            << 2 << 0x02 << 1.25f << 0.3f << 7.0f << QStringList{"установка тока", "режим 2", "", "1.250 A"}
            << "";
        // With both mode bits set (0x06), "режим 1" wins. Only state 3 shows a voltage. Decimals
        // follow magnitude: 25 gives "25.00 V", 12.5 gives "12.50" in the cell, and the current
        // always has three decimals.
        QTest::newRow("measuring, both modes")
            << 3 << 0x06 << 2.0f << 25.0f << 12.5f
            << QStringList{"измерение", "режим 1", "25.00 V", "2.000 A"} << "12.50";
        // Small values get four decimals: voltage 0.25 gives "0.2500 V" and resistance 0.0123
        // gives "0.0123". A current of 10 still gives "10.000 A".
        QTest::newRow("measuring, low voltage")
            << 3 << 0x02 << 10.0f << 0.25f << 0.0123f
            << QStringList{"измерение", "режим 2", "0.2500 V", "10.000 A"} << "0.0123";
        // A resistance of 2500 shows as ">2k". Flags 0 leave the mode read-out empty.
        QTest::newRow("measuring, above 2k") << 3 << 0 << 0.001f << 2.5f << 2500.0f
                                             << QStringList{"измерение", "", "2.500 V", "0.001 A"} << ">2k";
        QTest::newRow("stopping") << 4 << 0x04 << 0.75f << 1.0f << 2.0f
                                  << QStringList{"остановка", "режим 1", "", "0.750 A"} << "";
        // State 5 blanks the status and the current but keeps the mode.
        QTest::newRow("stopped") << 5 << 0x04 << 0.75f << 1.0f << 2.0f << QStringList{"", "режим 1", "", ""}
                                 << "";
        QTest::newRow("state 0") << 0 << 0 << 0.75f << 1.0f << 2.0f << QStringList{"", "", "", ""} << "";
        // An unknown state shows no status. With flag 0x01 the mode read-out stays empty too,
        // while the current is still shown.
        QTest::newRow("unknown state")
            << 9 << 0x01 << 0.75f << 1.0f << 2.0f << QStringList{"", "", "", "0.750 A"} << "";
        QTest::newRow("overload") << 2 << 0x0C << 0.75f << 1.0f << 2.0f
                                  << QStringList{"установка тока", "режим 1", "", "перегрузка"} << "";
        // The overload text appears even in state 5, where the current would not.
        QTest::newRow("overload while stopped")
            << 5 << 0x08 << 0.0f << 0.0f << 0.0f << QStringList{"", "", "", "перегрузка"} << "";
        // The current is printed with its sign.
        QTest::newRow("negative current as it comes")
            << 2 << 0 << -0.25f << 0.0f << 0.0f << QStringList{"установка тока", "", "", "-0.250 A"} << "";
        // A mend: a reading that is not a number shows nothing, never "nan".
        QTest::newRow("not a number")
            << 3 << 0x04 << NaN << NaN << NaN << QStringList{"измерение", "режим 1", "", ""} << "";
    }

    // One reply shown: state, mode, voltage (while measuring), current or overload, and the
    // resistance stored in the cell being measured.
    void readouts()
    {
        QFETCH(int, state);
        QFETCH(int, flags);
        QFETCH(float, current);
        QFETCH(float, voltage);
        QFETCH(float, resistance);
        TWindowFixture f;
        auto& form = *f.Form;
        // Grid cell (2, 3) is data Entry(1, 2), which is checked at the end.
        QVERIFY(form.SelectCell(2, 3));
        form.AStart->trigger();
        form.OnDataStart();
        f.Reply(std::uint8_t(state), std::uint8_t(flags), current, voltage, resistance);
        QTEST(Readouts(form), "readouts");
        QTEST(f.Cell(2, 3), "cell");
        // Info4 turns red exactly when bit 0x08 is set in the reply.
        QCOMPARE(ColorName(TMainForm::TextColor(form.Info4)), flags & 0x08 ? "red" : "black");
        // Only a state-3 reply stores the resistance. NaN is skipped because it never compares
        // equal, even to itself.
        if (state == 3 && !std::isnan(resistance))
            QCOMPARE(f.Data.Entry(1, 2), resistance);
    }

    // The status read-out is written only when the state changes; the overload's red stays until
    // the window next becomes Running or Idle, and the voltage goes as soon as the meter leaves
    // measuring.
    void readoutsAcrossReplies()
    {
        TWindowFixture f;
        auto& form = *f.Form;
        form.AStart->trigger();
        form.OnDataStart();
        f.Reply(1);
        QCOMPARE(form.ShownState(), std::uint8_t(1));
        // Overwriting Info1 by hand shows whether the next reply with the same state rewrites it.
        form.Info1->setText("kept");
        f.Reply(1);
        QCOMPARE(form.Info1->text(), "kept");
        f.Reply(2, 0x08, 1.0f);
        QCOMPARE(form.Info1->text(), "установка тока");
        QCOMPARE(ColorName(TMainForm::TextColor(form.Info4)), "red");
        // Flags 0 empty the mode read-out, but Info4 keeps the red from the earlier overload
        // reply.
        f.Reply(3, 0, 2.0f, 4.0f, 2.0f);
        QCOMPARE(Readouts(form), (QStringList{"измерение", "", "4.000 V", "2.000 A"}));
        QCOMPARE(ColorName(TMainForm::TextColor(form.Info4)), "red");
        // The state-4 reply drops the voltage, and its resistance of 9.0 is not stored in the
        // cell.
        f.Reply(4, 0, 1.0f, 2.0f, 9.0f);
        QCOMPARE(form.Info3->text(), QString());
        QCOMPARE(f.Cell(1, 1), "2.000"); // the last measured value stays
        // Entering Running resets Info4 to black.
        form.SetUIState(TUIState::Running);
        QCOMPARE(ColorName(TMainForm::TextColor(form.Info4)), "black");
        f.Reply(2, 0x08);
        // Stopping keeps the overload red that the reply just set; only Idle clears the colour.
        form.AStop->trigger();
        QCOMPARE(ColorName(TMainForm::TextColor(form.Info4)), "red");
        f.Exit();
        QCOMPARE(ColorName(TMainForm::TextColor(form.Info4)), "none");
    }

    void runEnd_data()
    {
        QTest::addColumn<QString>("end");    // stop, cancel or the error text
        QTest::addColumn<float>("measured"); // NaN: no state-3 reply came
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("dialogs");
        // The dialogs column carries the cell's text at the moment each dialog showed, appended by
        // the OnShow hook in runEnd. For example, "(12.50)" proves the message comes before the
        // old value is restored.
        QTest::newRow("stop after a measurement") << "stop" << 12.5f << "12.50" << QStringList();
        QTest::newRow("stop before any measurement") << "stop" << NaN << "" << QStringList();
        QTest::newRow("cancel") << "cancel" << 12.5f << "0.1234" << QStringList();
        QTest::newRow("cancel before any measurement") << "cancel" << NaN << "0.1234" << QStringList();
        QTest::newRow("overload") << "Перегрузка по току" << 12.5f << "0.1234"
                                  << QStringList{"error: Перегрузка по току (12.50)"};
        // With no measurement the cell is still blank when the message shows, hence "()".
        QTest::newRow("lost") << iolink::ConnectionLost() << NaN << "0.1234"
                              << QStringList{"error: Подключение к прибору потеряно ()"};
    }

    // Stop keeps what the meter measured last; Cancel and errors give back the cell's old value,
    // after the message.
    void runEnd()
    {
        QFETCH(QString, end);
        QFETCH(float, measured);
        TWindowFixture f;
        auto& form = *f.Form;
        // Cell (3, 2) is the one measured. Cell (1, 1) is a bystander that must keep "7.000"
        // through every ending.
        f.Put(3, 2, 0.1234f);
        f.Put(1, 1, 7.0f);
        QVERIFY(form.SelectCell(3, 2));
        form.AStart->trigger();
        form.OnDataStart();
        // States 1 and 2 come first, then the optional measuring reply.
        f.Reply(1);
        f.Reply(2, 0, 1.0f);
        if (!std::isnan(measured))
            f.Reply(3, 0, 2.0f, 25.0f, measured);
        // Appends the measured cell's current text to the last dialog line while that dialog is
        // showing.
        f.Dialogs.OnShow = [&](const shell::TDialogQuestion&) { f.Dialogs.Shown.last() += " (" + f.Cell(3, 2) + ")"; };
        // Stop and Cancel pass through Stopping and a state-4 reply before Exit. An error ends the
        // run at once through Exit with its text.
        if (end == "stop" || end == "cancel") {
            (end == "stop" ? form.AStop : form.ACancel)->trigger();
            QCOMPARE(form.UIState(), TUIState::Stopping);
            f.Reply(4, 0, 0.5f, 0.2f);
            f.Exit();
        } else {
            f.Exit(end);
        }
        QTEST(f.Cell(3, 2), "cell");
        QTEST(f.Dialogs.Shown, "dialogs");
        QCOMPARE(f.Cell(1, 1), "7.000");
        QCOMPARE(form.UIState(), TUIState::Idle);
        QCOMPARE(Readouts(form), QStringList(4, QString()));
        // After the run, selection works again.
        QVERIFY(form.SelectCell(5, 5));
    }

    void title_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        // The number gets "#", the version gets "v", and each part is preceded by two spaces. An
        // empty part is dropped together with its spaces.
        QTest::newRow("whole") << "M712R"
                               << "1.02"
                               << "00a1b2c3"
                               << "M712R  #00a1b2c3  v1.02";
        QTest::newRow("no version") << "M712R"
                                    << ""
                                    << "00a1b2c3"
                                    << "M712R  #00a1b2c3";
        QTest::newRow("no number") << "M712R"
                                   << "1.02"
                                   << ""
                                   << "M712R  v1.02";
    }

    // The meter's identification with two spaces before each part; it stays after the run.
    void title()
    {
        QFETCH(QString, name);
        QFETCH(QString, version);
        QFETCH(QString, number);
        TWindowFixture f;
        auto& form = *f.Form;
        form.AStart->trigger();
        // Until OnDataStart the title is the plain name.
        QCOMPARE(form.TitleLabel->text(), "M712R");
        // The device identification is set before OnDataStart, which is when the title picks it
        // up.
        f.Link.Run.Device = {name, version, number};
        form.OnDataStart();
        QTEST(form.TitleLabel->text(), "title");
        form.ACancel->trigger();
        f.Exit();
        QTEST(form.TitleLabel->text(), "title");
        // The window title keeps the plain name; only the label shows the identification.
        QCOMPARE(form.windowTitle(), "M712R");
    }

    // F9 to F11 work only while their commands are enabled.
    void functionKeys()
    {
        TWindowFixture f;
        QVERIFY(f.Show());
        auto& form = *f.Form;
        // In Idle, Stop and Cancel are disabled, so F10 and F11 change nothing.
        QTest::keyClick(&form, Qt::Key_F10);
        QTest::keyClick(&form, Qt::Key_F11);
        QCOMPARE(form.UIState(), TUIState::Idle);
        QTest::keyClick(&form, Qt::Key_F9);
        QCOMPARE(form.UIState(), TUIState::Starting);
        QTest::keyClick(&form, Qt::Key_F10);
        QTest::keyClick(&form, Qt::Key_F11);
        QCOMPARE(form.UIState(), TUIState::Starting);
        form.OnDataStart();
        // F9 during a run starts no second run; Starts stays at 1.
        QTest::keyClick(&form, Qt::Key_F9);
        QCOMPARE(f.Starts, 1);
        // F11 is Cancel: the window goes to Stopping and KeepResults is false. F10 (Stop) below
        // keeps them, which is how the two are told apart.
        QTest::keyClick(&form, Qt::Key_F11);
        QCOMPARE(form.UIState(), TUIState::Stopping);
        QVERIFY(!form.KeepResults());
        f.Exit();
        QTest::keyClick(&form, Qt::Key_F9);
        form.OnDataStart();
        QTest::keyClick(&form, Qt::Key_F10);
        QCOMPARE(form.UIState(), TUIState::Stopping);
        QVERIFY(form.KeepResults());
        QCOMPARE(f.Starts, 2);
    }

    // The judgement view follows the table: at every reading of a run and when the table is shown
    // anew; closed, it judges nothing.
    void judgementFollows()
    {
        TWindowFixture f;
        auto& form = *f.Form;
        auto& keeper = f.Features->Nameplate.Keeper();
        TJudgeProbe probe;
        // The probe judges data Entry(0, 0), which is grid cell (1, 1), the cell selected when the
        // form is created, so this run measures it.
        keeper.SetJudge(probe.Judge([&f] { return f.Data.Entry(0, 0); }), false);
        form.AStart->trigger();
        form.OnDataStart();
        f.Reply(iolink::MeterMeasuring, 0, 1.5f, 2.5f, 0.5f);
        // While the judgement view is closed, readings trigger no judging.
        QCOMPARE(probe.Calls, 0);

        // Opening the view judges once.
        form.findChild<QAction*>("AJudgement")->trigger();
        QCOMPARE(probe.Calls, 1);
        QCOMPARE(TJudgeProbe::Shown(keeper), "0.50000");
        // Each measuring reply judges again with the new value.
        f.Reply(iolink::MeterMeasuring, 0, 1.5f, 2.5f, 0.25f);
        QCOMPARE(probe.Calls, 2);
        QCOMPARE(TJudgeProbe::Shown(keeper), "0.25000");
        form.ACancel->trigger();
        f.Exit();
        // Cancel restores the cell's old cleared value, -1, and the table shown anew is judged a
        // third time.
        QCOMPARE(TJudgeProbe::Shown(keeper), "-1");
        QCOMPARE(probe.Calls, 3);

        // Once the view is hidden, clearing the table judges nothing.
        keeper.HideJudgement();
        f.Dialogs.Answer = shell::TDialogAnswer::Yes;
        form.AClearData->trigger();
        QCOMPARE(probe.Calls, 3);
    }

    void clear_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    // "Очистить данные" asks first; Yes empties every cell, No changes nothing. The undo copy
    // stays as it was.
    void clear()
    {
        QFETCH(bool, yes);
        TWindowFixture f;
        auto& form = *f.Form;
        f.Put(1, 1, 0.5f);
        f.Put(11, 6, 1500.0f);
        // The undo copy is set directly, so the test can see that clearing leaves it alone.
        f.Data.ResistanceSaved[7] = 3.0f;
        const TResistanceData before = f.Data;
        f.Dialogs.Answer = yes ? shell::TDialogAnswer::Yes : shell::TDialogAnswer::No;
        form.ShowMenu();
        form.AClearData->trigger();
        QVERIFY(!form.MenuShown());
        QCOMPARE(f.Dialogs.Shown, QStringList{"question: Очистить все данные?"});
        QCOMPARE(f.Data.ResistanceTable, yes ? TResistanceData::EmptyTable() : before.ResistanceTable);
        QCOMPARE(f.Data.ResistanceSaved, before.ResistanceSaved);
        QCOMPARE(f.Cell(1, 1), yes ? "" : "0.5000");
        QCOMPARE(f.Cell(11, 6), yes ? "" : "1500");
        // Title cells survive the clear.
        QCOMPARE(f.Cell(0, 6), "CN");
        QCOMPARE(f.Cell(11, 0), "ВН отв. 10");
    }

    void backKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("closed");
        const QStringList quit{"question: Выйти из приложения?"};
        QTest::newRow("back, no") << int(Qt::Key_Back) << false << quit << false;
        QTest::newRow("back, yes") << int(Qt::Key_Back) << true << quit << true;
        // Escape shows no question and does not close, even with Yes as the prepared answer.
        QTest::newRow("escape") << int(Qt::Key_Escape) << true << QStringList() << false;
    }

    // The Back key asks before closing, also when released in the grid; other keys are not its.
    void backKey()
    {
        QFETCH(int, key);
        QFETCH(bool, yes);
        TWindowFixture f;
        QVERIFY(f.Show());
        f.Dialogs.Answer = yes ? shell::TDialogAnswer::Yes : shell::TDialogAnswer::No;
        // The key is released, not pressed, and goes to the grid rather than the form.
        QTest::keyRelease(f.Form->RGrid, Qt::Key(key));
        QTEST(f.Dialogs.Shown, "asked");
        QTEST(!f.Form->isVisible(), "closed");
        // The window is in the Closing state exactly when it is hidden.
        QCOMPARE(f.Form->UIState() == TUIState::Closing, !f.Form->isVisible());
    }

    // The window system's close box closes without asking.
    void closeBox()
    {
        TWindowFixture f;
        QVERIFY(f.Show());
        QVERIFY(f.Form->close());
        QVERIFY(f.Dialogs.Shown.isEmpty());
        QCOMPARE(f.Form->UIState(), TUIState::Closing);
        // The close box also sets the run's AppClosing flag.
        QVERIFY(f.Link.Run.AppClosing);
    }
};

QTEST_MAIN(TestControl)
#include "tst_control.moc"
