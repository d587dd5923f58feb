// The side menu's clearing and export commands, the Back key and the close box.
#include "support/judgeprobe.h"
#include "support/simprocess.h"
#include "windowfixture.h"

#include "testset/status.h"
#include "shell/numberformat.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace m712;
using namespace testset;
using namespace testing;

namespace {

// Copies the raw bytes that RecordBytes gives for a record into a QByteArray, so records can be
// concatenated, compared and tested for all zeros.
template <class T> QByteArray Bytes(const T& record)
{
    const auto raw = RecordBytes(record);
    return QByteArray(reinterpret_cast<const char*>(raw.data()), qsizetype(raw.size()));
}

// Every record, current and saved, with a reading.
void Fill(TResults& results)
{
    // Both the current and the saved copy of every record get data, so a test can check that a
    // clear empties only the current ones and leaves the saved copies byte for byte as they were.
    for (TLowVoltageResult* r : {&results.LowVoltageData, &results.LowVoltageSaved}) {
        r->Status = {statusbit::Data, statusbit::Data, statusbit::Data};
        r->Voltage = {2.25f, 2.25f, 2.25f};
    }
    for (TThreePhaseResult* r :
         {&results.NoLoadData, &results.NoLoadSaved, &results.ShortCircuitData, &results.ShortCircuitSaved}) {
        r->Status = statusbit::Data;
        r->PhaseVoltage = {2.25f, 2.25f, 2.25f};
    }
    // Every tap of both the current and the saved ratio arrays gets a reading.
    for (auto* taps : {&results.RatioData, &results.RatioSaved})
        for (TRatioResult& r : *taps) {
            r.Status = statusbit::Data;
            r.LowPhaseVoltage = {2.25f, 2.25f, 2.25f};
        }
}

// Which current records hold anything: "L N S" and the taps as digits.
QString Holding(const TResults& results)
{
    // A record counts as empty only when every one of its bytes is zero. After Fill every record
    // holds something, so the result reads "LNS 0123456789". Clearing only the no-load record
    // gives "L-S 0123456789".
    const auto zero = [](const QByteArray& bytes) { return bytes.count('\0') == bytes.size(); };
    QString s;
    s += zero(Bytes(results.LowVoltageData)) ? "-" : "L";
    s += zero(Bytes(results.NoLoadData)) ? "-" : "N";
    s += zero(Bytes(results.ShortCircuitData)) ? "-" : "S";
    s += ' ';
    for (int tap = 0; tap < TapCount; ++tap)
        s += zero(Bytes(results.RatioData[std::size_t(tap)])) ? QChar('-') : QChar('0' + tap);
    return s;
}

// Hex text of all saved records joined in a fixed order, so one string comparison taken before and
// after an action shows whether any saved byte changed.
QString SavedCopies(const TResults& results)
{
    QByteArray all =
        Bytes(results.LowVoltageSaved) + Bytes(results.NoLoadSaved) + Bytes(results.ShortCircuitSaved);
    for (const TRatioResult& r : results.RatioSaved)
        all += Bytes(r);
    return QString::fromLatin1(all.toHex());
}

// The value cells of the grid of the selected mode, row by row.
QStringList ValueCells(const TMainForm& form)
{
    // Mode 0 reads the P1Grid field, mode 3 the KTGrid, and any other mode the P3Grid. The loops
    // start at 1, so row 0 and column 0 are never collected.
    const QTableWidget* grid = form.Mode() == 0 ? form.P1Grid : form.Mode() == 3 ? form.KTGrid() : form.P3Grid();
    QStringList cells;
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 1; c < grid->columnCount(); ++c)
            cells << grid->item(r, c)->text();
    return cells;
}

bool AllEmpty(const QStringList& cells)
{
    // An empty list also counts as all empty.
    return std::all_of(cells.begin(), cells.end(), [](const QString& s) { return s.isEmpty(); });
}

} // namespace

class TestMenu : public QObject
{
    Q_OBJECT

private slots:
    // Each row names the action's object name, the mode to select, the dialog answer, the question
    // expected and the Holding string expected afterwards. Clearing mode n empties only record n,
    // and mode 3 empties every tap. A No answer changes nothing.
    void clear_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("left"); // current records still holding something
        const QString mode = "Очистить данные режима?";
        const QString all = "Очистить все данные?";
        QTest::newRow("mode 0") << "AClearModeData" << 0 << true << mode << "-NS 0123456789";
        QTest::newRow("mode 1") << "AClearModeData" << 1 << true << mode << "L-S 0123456789";
        QTest::newRow("mode 2") << "AClearModeData" << 2 << true << mode << "LN- 0123456789";
        QTest::newRow("mode 3: every tap") << "AClearModeData" << 3 << true << mode << "LNS ----------";
        QTest::newRow("mode 3, No") << "AClearModeData" << 3 << false << mode << "LNS 0123456789";
        QTest::newRow("all") << "AClearAllData" << 1 << true << all << "--- ----------";
        QTest::newRow("all, No") << "AClearAllData" << 1 << false << all << "LNS 0123456789";
    }

    void clear()
    {
        QFETCH(QString, command);
        QFETCH(int, mode);
        QFETCH(bool, yes);
        TWindowFixture f;
        Fill(f.Results);
        const QString saved = SavedCopies(f.Results);
        auto& form = *f.Form;
        form.ModeBox->setCurrentIndex(mode);
        form.OtvodBox()->setCurrentIndex(2);
        const QStringList shown = ValueCells(form);
        // The grid must show data before the clear. Otherwise the emptiness check after it would
        // prove nothing.
        QVERIFY(!AllEmpty(shown));
        f.Dialogs.Answer = yes ? shell::TDialogAnswer::Yes : shell::TDialogAnswer::No;
        form.ShowMenu();
        form.findChild<QAction*>(command)->trigger();
        QVERIFY(!form.MenuShown());
        // Exactly one question is asked, whatever the answer.
        QCOMPARE(f.Dialogs.Texts.size(), 1);
        QTEST(f.Dialogs.Texts.value(0), "question");
        QTEST(Holding(f.Results), "left");
        // No clear touches the saved copies.
        QCOMPARE(SavedCopies(f.Results), saved);
        QCOMPARE(AllEmpty(ValueCells(form)), yes);
        if (!yes)
            QCOMPARE(ValueCells(form), shown);
        // Every mode's grid shows what its records hold when the mode is selected.
        for (int m = 0; m < 4; ++m) {
            form.ModeBox->setCurrentIndex(m);
            const QString left = Holding(f.Results);
            // For modes 0 to 2, position m of Holding is 'L', 'N' or 'S'. For mode 3 it is tap 2's
            // digit. In the "mode 1" row, left is "L-S 0123456789", so mode 1 must show an empty
            // grid and the others must not.
            const bool holds = m == 3 ? left.at(4 + 2) != '-' : left.at(m) != '-';
            QCOMPARE(AllEmpty(ValueCells(form)), !holds);
        }
    }

    // The judgement view follows the results when they are shown anew (loaded, cleared, a mode
    // chosen) and at most once per refresh during a run; closed, it judges nothing.
    void judgementFollows()
    {
        TWindowFixture f;
        auto& form = *f.Form;
        auto& keeper = f.Features->Nameplate.Keeper();
        TJudgeProbe probe;
        keeper.SetJudge(probe.Judge([&f] { return f.Results.NoLoadData.LineVoltage[0]; }), true);
        form.ModeBox->setCurrentIndex(1);
        f.Results.NoLoadData.LineVoltage[0] = 3.75f;
        form.ShowData();
        // The view is not open yet, so showing data judges nothing.
        QCOMPARE(probe.Calls, 0);

        form.findChild<QAction*>("AJudgement")->trigger();
        QVERIFY(keeper.View()->isVisible());
        QCOMPARE(probe.Calls, 1);
        // The judged no-load line voltage of 3.75 is shown with four decimals.
        QCOMPARE(TJudgeProbe::Shown(keeper), "3.7500");
        f.Dialogs.Answer = shell::TDialogAnswer::Yes;
        form.AClearAllData->trigger();
        // A confirmed clear shows the results anew, so a second judgement sees the zeroed voltage.
        QCOMPARE(probe.Calls, 2);
        QCOMPARE(TJudgeProbe::Shown(keeper), "0");

        form.OnData();
        form.OnData(); // within the same refresh period
        // Two OnData calls without the manual clock moving count as one refresh, so only one
        // judgement is added.
        QCOMPARE(probe.Calls, 3);
        f.Clock.Now += 1000;
        form.OnData();
        // Advancing the clock by 1000 opens a new refresh period, which allows another judgement.
        QCOMPARE(probe.Calls, 4);

        keeper.HideJudgement();
        form.ModeBox->setCurrentIndex(2);
        // With the view hidden, selecting a mode judges nothing.
        QCOMPARE(probe.Calls, 4);
    }

    // A run cancelled after a clear returns to the cleared records: Start took its copies after it.
    void cancelAfterClear()
    {
        // The fixture talks to a simulated device through the port of the started process.
        TSimProcess sim;
        QVERIFY(sim.Start());
        TWindowFixture f(sim.Port());
        Fill(f.Results);
        auto& form = *f.Form;
        form.ModeBox->setCurrentIndex(1);
        f.Dialogs.Answer = shell::TDialogAnswer::Yes;
        form.AClearAllData->trigger();
        form.AStart->trigger();
        QVERIFY(f.WaitState(TUIState::Running));
        // Waits until a refresh shows readings, so the cancel comes after the run produced data.
        QVERIFY(f.WaitRefresh([&] { return !AllEmpty(ValueCells(form)); }));
        form.ACancel->trigger();
        QVERIFY(f.WaitState(TUIState::Idle));
        // Cancel brings back the copies Start took, and those were the cleared records, not
        // Fill's.
        QCOMPARE(Holding(f.Results), "--- ----------");
        QVERIFY(AllEmpty(ValueCells(form)));
    }

    // Start from the keyboard while the menu is open closes it: its commands never overlap a run.
    void startClosesMenu()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TWindowFixture f(sim.Port());
        QVERIFY(f.Show());
        f.Form->ShowMenu();
        QTest::keyClick(f.Form.get(), Qt::Key_F9);
        // The F9 release is handled at once: the state is Starting before the run is Running.
        QCOMPARE(f.Form->UIState(), TUIState::Starting);
        QVERIFY(!f.Form->MenuShown());
        QVERIFY(f.WaitState(TUIState::Running));
        // The run is stopped so the simulated device ends in Idle.
        f.Form->AStop->trigger();
        QVERIFY(f.WaitState(TUIState::Idle));
    }

    // The export gets every table rebuilt with the system's separator; the grids keep the point.
    void exportUsesSystemSeparator()
    {
        TWindowFixture f;
        Fill(f.Results);
        // A distinct value on tap 9, phase 2, tells the ratio table's exported cell apart from the
        // others.
        f.Results.RatioData[9].LowPhaseVoltage[1] = 7.5f;
        auto& form = *f.Form;
        form.ModeBox->setCurrentIndex(2);
        // The system separator becomes a comma. It is reset before any check, because a failing
        // check returns from the test and would otherwise leave the comma for later tests.
        shell::SetSystemDecimalSeparator(QChar(','));
        QStringList exported;
        QChar separatorDuringExport;
        int exports = 0;
        // Only the third file entry is set. It runs when Export is triggered and records the
        // shell's separator and one cell of each table at that moment.
        form.SetFileEntries({{}, {}, [&] {
                                 ++exports;
                                 separatorDuringExport = shell::DecimalSeparator();
                                 exported << f.Results.LowVoltageTable[0].at(1)
                                          << f.Results.NoLoadTable[0].at(1)
                                          << f.Results.ShortCircuitTable[0].at(1)
                                          << f.Results.RatioTable[9][1].at(1);
                             }});
        form.ShowMenu();
        form.AExport->trigger();
        shell::SetSystemDecimalSeparator(QChar('.'));
        QVERIFY(!form.MenuShown());
        QCOMPARE(exports, 1);
        QCOMPARE(exported, (QStringList{"2,250", "2,250", "2,250", "7,500"}));
        // The tables use the comma while the shell's own separator stays a point during the
        // export.
        QCOMPARE(separatorDuringExport, QChar('.'));
        QCOMPARE(form.P3Grid()->item(2, 1)->text(), "2.250");
        form.ShowData();
        // Showing the data again rebuilds the tables with the point.
        QCOMPARE(f.Results.ShortCircuitTable[0].at(1), "2.250");
    }

    // The Back key first takes the focus from a ratio box; only then it asks to quit.
    void backKey()
    {
        TWindowFixture f;
        QVERIFY(f.Show());
        auto& form = *f.Form;
        form.ModeBox->setCurrentIndex(1);
        for (QLineEdit* edit : {form.Edit1(), form.Edit2()}) {
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            // The key is sent as a release. On a focused ratio box it only removes the focus and
            // asks nothing.
            QTest::keyRelease(edit, Qt::Key_Back);
            QVERIFY(!edit->hasFocus());
            QVERIFY(f.Dialogs.Texts.isEmpty());
        }
        QTest::keyRelease(&form, Qt::Key_Escape);
        // Escape and Backspace on the form ask nothing.
        QTest::keyRelease(&form, Qt::Key_Backspace);
        QVERIFY(f.Dialogs.Texts.isEmpty());

        QTest::keyRelease(&form, Qt::Key_Back);
        // With the fake's answer not yet set to Yes, the quit question leaves the window shown and
        // Idle.
        QCOMPARE(f.Dialogs.Texts, QStringList{"Выйти из программы?"});
        QVERIFY(form.isVisible());
        QCOMPARE(form.UIState(), TUIState::Idle);

        f.Dialogs.Answer = shell::TDialogAnswer::Yes;
        // The question is asked again, and a Yes hides the window and moves the state to Closing.
        QTest::keyRelease(&form, Qt::Key_Back);
        QCOMPARE(f.Dialogs.Texts.size(), 2);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.UIState(), TUIState::Closing);
    }

    void closeBoxAsksNothing()
    {
        TWindowFixture f;
        QVERIFY(f.Show());
        // The close box closes without a question and sets the link's AppClosing flag.
        QVERIFY(f.Form->close());
        QVERIFY(f.Dialogs.Texts.isEmpty());
        QCOMPARE(f.Form->UIState(), TUIState::Closing);
        QVERIFY(f.Link.Run.AppClosing);
    }
};

// The Q_OBJECT class lives in this .cpp, so the generated moc file must be included after it.
QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
