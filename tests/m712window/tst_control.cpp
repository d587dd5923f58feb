// Test control and the live display: window states, level steps and restore, the ratio boxes,
// the title, the info bar, the refresh throttle and the level bars.
#include "support/simprocess.h"
#include "windowfixture.h"

#include "testset/blockbytes.h"
#include "window/rectangle.h"
#include "testset/status.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace m712;
using namespace testset;
using namespace testing;

namespace {

// Reduces a colour to a short code so an expected string can name it: "-" for a fully transparent
// colour, "k" for black, "r" for red, and the #AARRGGBB name for anything else.
QString ColorCode(const QColor& color)
{
    // Alpha is checked first, so a transparent colour reads "-" whatever its RGB values are.
    if (color.alpha() == 0)
        return QStringLiteral("-");
    if (color == QColor(Qt::black))
        return QStringLiteral("k");
    if (color == QColor(Qt::red))
        return QStringLiteral("r");
    return color.name(QColor::HexArgb);
}

// Joins a label's text and the code of its WindowText colour, e.g. "A-C-B:r" for red text; the
// readings and state-table rows are written in this form.
QString InfoText(const QLabel* cell)
{
    return cell->text() + ":" + ColorCode(cell->palette().color(QPalette::WindowText));
}

// The state table's items as one line: the enabled groups, then the title colour, the Start
// button's pressed look, the restore icon and each info cell as text:colour.
QString Snapshot(const TMainForm& form)
{
    QStringList parts;
    // Adds a group's name only when every flag is on, the name with "?" when some but not all are
    // on, and nothing when none are; so "steps?" would show the four step actions out of step with
    // each other.
    const auto group = [&parts](const QString& name, std::initializer_list<bool> flags) {
        const auto on = std::count(flags.begin(), flags.end(), true);
        if (on == std::ssize(flags))
            parts << name;
        else if (on != 0)
            parts << name + "?";
    };
    group("start", {form.AStart->isEnabled()});
    group("stop", {form.AStop->isEnabled()});
    group("cancel", {form.ACancel->isEnabled()});
    group("steps", {form.AMinusLarge->isEnabled(), form.AMinusSmall->isEnabled(),
                    form.APlusSmall->isEnabled(), form.APlusLarge->isEnabled()});
    group("restore", {form.ARestorePower->isEnabled()});
    group("menu", {form.MenuButton->isEnabled()});
    group("lists", {form.ModeBox->isEnabled(), form.SchemeBox->isEnabled(), form.PSourceBox->isEnabled(),
                    form.WindingBox->isEnabled(), form.Edit1()->isEnabled(), form.Edit2()->isEnabled(),
                    form.OtvodBox()->isEnabled()});
    // The title colour reads "clear" when transparent, "orange" for 0xFFA500 and its #rrggbb name
    // otherwise; the state rows expect only the first two.
    const QColor title = form.TitleColor();
    parts << "title=" + QString(title.alpha() == 0          ? "clear"
                                : title == QColor(0xFFA500) ? "orange"
                                                            : title.name());
    // Prints 1 or 0, matching the "pressed=1" and "pressed=0" of the state rows.
    parts << QStringLiteral("pressed=%1").arg(form.StartButton->isDown());
    parts << QStringLiteral("icon=%1").arg(!form.RestoreButton->icon().isNull());
    parts << "info=" + QStringList{InfoText(form.Info1), InfoText(form.Info2), InfoText(form.Info3),
                                   InfoText(form.Info4), InfoText(form.Info5)}
                           .join('|');
    return parts.join(' ');
}

// A reading as the instrument sends it: the block, the device level and the supply current.
void PutReading(TLinkValues& link, std::uint32_t status, float frequency = 50, float supply = 0,
                float firstVoltage = 0, quint16 level = 0)
{
    // Builds the measurement block with the status word at byte 0, the frequency as a float at
    // byte 4 and the same voltage three times from byte 8; the link's measurement takes the
    // block's bytes.
    TBlockBytes block;
    block.U32(0, status).F32(4, frequency).Triple(8, firstVoltage, firstVoltage, firstVoltage);
    link.TestSet.Measurement = block.Bytes;
    link.TestSet.SupplyCurrent = supply;
    link.TestSet.DeviceLevel = level;
}

// A run's start as the thread reports it, without a thread: the mode and source as Start sends them.
void EnterRunning(TWindowFixture& f, int mode, int source = 0)
{
    // The lists are set before OnDataStart so the window sees the mode and source a Start would
    // have sent, without Start's checks and without a thread.
    f.Form->ModeBox->setCurrentIndex(mode);
    f.Form->PSourceBox->setCurrentIndex(source);
    // Byte 3 of the test configuration carries the source, which stateTable checks after a real
    // run.
    f.Link.TestSet.TestConfig[3] = std::uint8_t(source);
    f.Form->OnDataStart();
}

void Press(TMainForm& form, const QString& key)
{
    // Function keys go to the form itself as key clicks, so they reach the actions only through
    // their shortcuts.
    static const QMap<QString, Qt::Key> keys{
        {"F5", Qt::Key_F5}, {"F6", Qt::Key_F6}, {"F7", Qt::Key_F7}, {"F8", Qt::Key_F8}};
    if (keys.contains(key)) {
        QTest::keyClick(&form, keys.value(key));
        return;
    }
    // Any other key names a tool button that is clicked with the mouse; "restore" is a button, not
    // a function key.
    const QMap<QString, QToolButton*> buttons{{"<<", form.MinusLargeButton},
                                              {"<", form.MinusSmallButton},
                                              {">", form.PlusSmallButton},
                                              {">>", form.PlusLargeButton},
                                              {"restore", form.RestoreButton}};
    // An unknown name fails the current test with the name as the message; QVERIFY2 only returns
    // from this helper, so the calling test goes on, with the failure already recorded.
    QVERIFY2(buttons.contains(key), qPrintable(key));
    QTest::mouseClick(buttons.value(key), Qt::LeftButton);
}

void PressAll(TMainForm& form, const QString& keys, int times = 1)
{
    // Presses the space-separated keys in order and repeats the whole sequence times times; empty
    // text presses nothing, so a row with "" checks only the level it starts from.
    for (int i = 0; i < times; ++i)
        for (const QString& key : keys.split(' ', Qt::SkipEmptyParts))
            Press(form, key);
}

} // namespace

class TestControl : public QObject
{
    Q_OBJECT

private slots:
    // Each rejected row expects the value to stay at the 42 set before the call, so a failed parse
    // writes nothing to it.
    void parseNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<float>("value");
        // Empty or blank-only text is accepted as 1, the same value the ratio boxes show as their
        // placeholder.
        QTest::newRow("empty is 1") << "" << true << 1.0f;
        QTest::newRow("blanks only") << "  \t" << true << 1.0f;
        QTest::newRow("blanks around") << " 2 " << true << 2.0f;
        QTest::newRow("control characters around") << "\t7\r\n" << true << 7.0f;
        // A comma and a point both serve as the decimal separator, yet "1,000.5" is rejected: a
        // comma is never taken as a group separator.
        QTest::newRow("comma") << "1,5" << true << 1.5f;
        QTest::newRow("point") << "1.5" << true << 1.5f;
        QTest::newRow("zero") << "0" << true << 0.0f;
        QTest::newRow("negative") << "-2" << true << -2.0f;
        QTest::newRow("exponent") << "1e-3" << true << 0.001f;
        // 3.4e38 still fits a float and is accepted; 1e39 overflows it and is rejected like inf
        // and nan, with either sign.
        QTest::newRow("largest float") << "3.4e38" << true << 3.4e38f;
        QTest::newRow("letters") << "abc" << false << 42.0f;
        QTest::newRow("grouping") << "1,000.5" << false << 42.0f;
        QTest::newRow("blank inside") << "1 5" << false << 42.0f;
        QTest::newRow("inf") << "inf" << false << 42.0f;
        QTest::newRow("nan") << "nan" << false << 42.0f;
        QTest::newRow("beyond float") << "1e39" << false << 42.0f;
        QTest::newRow("beyond float, negative") << "-1e39" << false << 42.0f;
    }

    // A fresh fixture per row keeps the dialog fake to this call's messages: an accepted number
    // shows no dialog, and a rejected one shows the single error text.
    void parseNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        TWindowFixture f;
        float value = 42.0f;
        QCOMPARE(f.Form->ParseNumber(text, value, true), accepted);
        QTEST(value, "value");
        QCOMPARE(f.Dialogs.Texts, accepted ? QStringList() : QStringList{"Число введено с ошибкой"});
    }

    // A rejected ratio starts nothing; a ratio read before it keeps its new value.
    void rejectedRatioStartsNothing()
    {
        TWindowFixture f;
        f.Form->ModeBox->setCurrentIndex(2);
        f.Form->Edit1()->setText("10");
        f.Form->Edit2()->setText("abc");
        // Start reads Edit1 before Edit2, so the voltage ratio already holds 10 when the bad
        // current ratio stops the start with one dialog, no thread, the window still Idle and
        // Start still enabled.
        f.Form->AStart->trigger();
        QCOMPARE(f.Dialogs.Texts, QStringList{"Число введено с ошибкой"});
        QCOMPARE(f.Results.VoltageRatio, 10.0f);
        QCOMPARE(f.Results.CurrentRatio, 1.0f);
        QCOMPARE(f.Link.Run.Threads(), 0);
        QCOMPARE(f.Form->UIState(), TUIState::Idle);
        QVERIFY(f.Form->AStart->isEnabled());
    }

    void level_data()
    {
        QTest::addColumn<double>("from"); // < 0: no level requested yet
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("target");
        // A small step is 0.2 %: from 0, one ">" gives 0.2 %, sent as 0.2 × 16384 / 100 = 32.768,
        // rounded to 33.
        QTest::newRow("> from 0") << 0.0 << ">" << 0.2 << 33;
        // Five small steps make 1 %, sent as 163.84 → 164.
        QTest::newRow("five >") << 0.0 << "> > > > >" << 1.0 << 164;
        // A large step is 2 % and stops at 100 %: 99 + 2 ends at 100, which sends 16384, and ">"
        // at 100 stays there.
        QTest::newRow(">> at 99") << 99.0 << ">>" << 100.0 << 16384;
        QTest::newRow("> at 100") << 100.0 << ">" << 100.0 << 16384;
        // A from below 0 skips SetLevel, so no level has been requested; "<" at the floor still
        // sends 0 rather than leaving no level at all.
        QTest::newRow("< at 0 sends 0") << -1.0 << "<" << 0.0 << 0;
        QTest::newRow("<< at 1") << 1.0 << "<<" << 0.0 << 0;
        // 0 + 2 + 2 − 0.2 + 0.2 = 4 %, sent as 655.36 → 655.
        QTest::newRow("mixed") << 0.0 << ">> >> < >" << 4.0 << 655;
        // F5 to F8 act as "<<", "<", ">", ">>": 10 + 2 + 0.2 + 0.2 − 0.2 − 2 = 10.2 %, sent as
        // 1671.168 → 1671.
        QTest::newRow("keys F5 to F8") << 10.0 << "F8 F7 F7 F6 F5" << 10.2 << 1671;
        // These rows press nothing and set a percent that maps to exactly 0.5, 1.5 and 2.5 units
        // of 16384: the target is rounded half to even, giving 0, 2 and 2.
        QTest::newRow("half to even, down") << 100 * 0.5 / 16384 << "" << 100 * 0.5 / 16384 << 0;
        QTest::newRow("half to even, up") << 100 * 1.5 / 16384 << "" << 100 * 1.5 / 16384 << 2;
        QTest::newRow("half to even, 2.5") << 100 * 2.5 / 16384 << "" << 100 * 2.5 / 16384 << 2;
    }

    void level()
    {
        QFETCH(double, from);
        QFETCH(QString, keys);
        TWindowFixture f;
        QVERIFY(f.Show());
        EnterRunning(f, 3);
        QVERIFY(f.Form->APlusSmall->isEnabled());
        // Entering a run requests no level by itself; the target stays NoLevel until a step or
        // SetLevel.
        QCOMPARE(f.TargetLevel(), iolink::TTestSetValues::NoLevel);
        if (from >= 0)
            f.Form->SetLevel(from);
        PressAll(*f.Form, keys);
        QTEST(f.Form->LevelPercent(), "percent");
        QTEST(int(f.TargetLevel()), "target");
        // The target bar's width is the level's share of the regulation track, e.g. 40 % of a
        // 300-pixel track is 120.
        const double track = f.Form->RegLayout->width();
        QCOMPARE(f.Form->TargetBarWidth(), track * f.Form->LevelPercent() / 100);
    }

    // Level keys do nothing while their commands are disabled.
    void levelKeysOnlyWhileRegulating()
    {
        TWindowFixture f;
        QVERIFY(f.Show());
        // With no run the step actions are disabled, so neither the F keys nor the buttons move
        // the level.
        PressAll(*f.Form, "F7 F8 > >>");
        QCOMPARE(f.Form->LevelPercent(), 0.0);
        EnterRunning(f, 0, 1); // external source: the window does not regulate
        QVERIFY(!f.Form->Regulating());
        PressAll(*f.Form, "F7 F8 > >>");
        QCOMPARE(f.Form->LevelPercent(), 0.0);
        // The presses during the external-source run requested nothing, so the target is still
        // NoLevel.
        QCOMPARE(f.TargetLevel(), iolink::TTestSetValues::NoLevel);
    }

    void title_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("title");
        QTest::newRow("all") << "M712"
                             << "0001e240"
                             << "2.3"
                             << "M712 #0001e240 v2.3";
        QTest::newRow("no version") << "M712"
                                    << "0001e240"
                                    << ""
                                    << "M712 #0001e240";
        QTest::newRow("no number") << "M712"
                                   << ""
                                   << "2.3"
                                   << "M712 v2.3";
    }

    void title()
    {
        TWindowFixture f;
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, version);
        // The device is given as name, version and number; the label joins them as "name #number
        // vversion" and drops an empty part together with its mark, while the window title stays
        // the bare name.
        f.Link.Run.Device = {name, version, number};
        EnterRunning(f, 1);
        QTEST(f.Form->TitleLabel->text(), "title");
        QCOMPARE(f.Form->windowTitle(), "M712");
        // After the run ends and the thread exits, the label keeps the device's title instead of
        // going back to the bare name.
        f.Form->EndTest();
        f.Form->OnThreadExit();
        QTEST(f.Form->TitleLabel->text(), "title");
    }

    void readings_data()
    {
        namespace bit = statusbit;
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("source");
        QTest::addColumn<quint32>("status");
        QTest::addColumn<float>("supply");
        QTest::addColumn<QString>("info"); // Info1 to Info5 as text:colour
        // A full reading carries both the data bit and the frequency-valid bit; each row drops or
        // adds bits to show what each one controls.
        const quint32 reading = bit::Data | bit::FrequencyValid;
        QTest::newRow("frequency, phase order A-B-C")
            << 1 << 0 << (reading | bit::PhaseOrderABC) << 1.5f << "50.00 Гц:k|A-B-C:k|вход I:k|вход U:k|:k";
        // Without the frequency-valid bit Info1 stays empty, although the block holds 50 Hz.
        QTest::newRow("frequency not valid")
            << 1 << 0 << (bit::Data | bit::PhaseOrderABC) << 0.0f << ":k|A-B-C:k|вход I:k|вход U:k|:k";
        // Without the phase-order bit the order reads A-C-B and is drawn in red.
        QTest::newRow("A-C-B in red")
            << 2 << 0 << reading << 0.0f << "50.00 Гц:k|A-C-B:r|вход I:k|вход U:k|:k";
        // In these rows Info5 shows the supply current with two decimals only in mode 3 and in
        // mode 0 with the internal source; NoFormFactor hides the phase order even though the
        // order bit is set.
        QTest::newRow("no form factor, no order")
            << 3 << 0 << (reading | bit::NoFormFactor | bit::PhaseOrderABC) << 1.5f
            << "50.00 Гц:k|:k|вход Uв:k|вход Uн:k|1.50 А:k";
        // Without the data bit the frequency and the current still show, but the phase order does
        // not.
        QTest::newRow("no reading, no order") << 3 << 0 << (bit::FrequencyValid | bit::PhaseOrderABC) << 0.0f
                                              << "50.00 Гц:k|:k|вход Uв:k|вход Uн:k|0.00 А:k";
        // Mode 0 shows no phase order even when the order bit is set.
        QTest::newRow("mode 0 shows no order") << 0 << 0 << (reading | bit::PhaseOrderABC) << 0.25f
                                               << "50.00 Гц:k|:k|вход I:k|вход U:k|0.25 А:k";
        QTest::newRow("mode 0, external source")
            << 0 << 1 << reading << 0.25f << "50.00 Гц:k|:k|вход I:k|вход U:k|:k";
        // Input1Second turns Info3 red; when Input1First is also set, Info3 stays black.
        QTest::newRow("input 1 second flag")
            << 1 << 0 << (reading | bit::Input1Second) << 0.0f << "50.00 Гц:k|A-C-B:r|вход I:r|вход U:k|:k";
        QTest::newRow("input 1 first flag wins") << 1 << 0 << (reading | bit::Input1First | bit::Input1Second)
                                                 << 0.0f << "50.00 Гц:k|A-C-B:r|вход I:k|вход U:k|:k";
        // In mode 3 Input2Second turns Info4 red.
        QTest::newRow("input 2 second flag") << 3 << 0 << (reading | bit::Input2Second | bit::PhaseOrderABC)
                                             << 0.0f << "50.00 Гц:k|A-B-C:k|вход Uв:k|вход Uн:r|0.00 А:k";
    }

    void readings()
    {
        QFETCH(int, mode);
        QFETCH(int, source);
        QFETCH(quint32, status);
        QFETCH(float, supply);
        TWindowFixture f;
        // The input captions are set here by hand to the mode's names, so only their colours come
        // from the reading.
        f.Form->Info3->setText(mode == 3 ? "вход Uв" : "вход I");
        f.Form->Info4->setText(mode == 3 ? "вход Uн" : "вход U");
        EnterRunning(f, mode, source);
        PutReading(f.Link, status, 50, supply);
        // Moving the clock 1000 ms forward puts this OnData outside the refresh throttle, so the
        // info bar is redrawn.
        f.Clock.Now += 1000;
        f.Form->OnData();
        const auto& form = *f.Form;
        QTEST(QStringList({InfoText(form.Info1), InfoText(form.Info2), InfoText(form.Info3),
                           InfoText(form.Info4), InfoText(form.Info5)})
                  .join('|'),
              "info");
    }

    // The device bar follows every poll; the grid and the info bar at most every 500 ms.
    void refreshThrottle()
    {
        TWindowFixture f;
        EnterRunning(f, 3);
        const double track = f.Form->RegLayout->width();
        // Row 2, column 1 of the ratio grid shows the first voltage with three decimals, so it
        // tells when the grid was last redrawn.
        const auto cell = [&f] { return f.Form->KTGrid()->item(2, 1)->text(); };
        // Device level 4096 is a quarter of 16384, so the device bar is a quarter of the track.
        PutReading(f.Link, statusbit::Data, 50, 0, 10, 4096);
        // The first OnData of the run redraws the grid at once.
        f.Form->OnData();
        QCOMPARE(cell(), "10.000");
        QCOMPARE(f.Form->DeviceBarWidth(), track / 4);

        PutReading(f.Link, statusbit::Data, 50, 0, 20, 8192);
        // 250 ms later the device bar already follows level 8192 (half the track, rounded to whole
        // pixels in the rectangle), while the grid keeps the old value.
        f.Clock.Now += 250;
        f.Form->OnData();
        QCOMPARE(f.Form->DeviceBarWidth(), track / 2);
        QCOMPARE(f.Form->DeviceRect->width(), qRound(track / 2));
        QCOMPARE(cell(), "10.000");
        // 250 + 249 = 499 ms is still inside the throttle; one more millisecond reaches 500, and
        // the grid shows 20.000.
        f.Clock.Now += 249;
        f.Form->OnData();
        QCOMPARE(cell(), "10.000");
        f.Clock.Now += 1;
        f.Form->OnData();
        QCOMPARE(cell(), "20.000");

        // The instrument's level is drawn as it comes, even beyond the track.
        PutReading(f.Link, statusbit::Data, 50, 0, 20, 32768);
        f.Form->OnData();
        QCOMPARE(f.Form->DeviceBarWidth(), 2 * track);

        // The tick counter wraps: the difference still counts.
        f.Clock.Now = 0xFFFFFF00u;
        f.Form->OnData();
        PutReading(f.Link, statusbit::Data, 50, 0, 30, 0);
        f.Clock.Now = 0x100u;
        f.Form->OnData();
        QCOMPARE(cell(), "30.000");
    }

    void barsOnlyWhileRegulating()
    {
        TWindowFixture f;
        EnterRunning(f, 1);
        // Mode 1 does not regulate, so even level 8192 leaves the device bar and its rectangle at
        // zero width.
        PutReading(f.Link, statusbit::Data, 50, 0, 1, 8192);
        f.Form->OnData();
        QCOMPARE(f.Form->DeviceBarWidth(), 0.0);
        QCOMPARE(f.Form->DeviceRect->width(), 0);
    }

    // Each state's items along one run against the simulator, by mode and source.
    void stateTable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("starting");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("stopping");
        QTest::addColumn<QString>("idle");
        QTest::addColumn<QString>("closing"); // closed during a second run
        // Starting, Running and Stopping share this tail: an orange title, Start drawn pressed and
        // no restore icon; mid(1) drops the leading space for the states in which no group is
        // enabled.
        const QString busy = " title=orange pressed=1 icon=0 info=";
        QTest::newRow("ratio")
            << 3 << 0 << busy.mid(1) + ":-|:-|вход Uв:-|вход Uн:-|:-"
            << "stop cancel steps" + busy + ":k|:k|вход Uв:-|вход Uн:-|:k"
            << busy.mid(1) + ":-|A-B-C:-|вход Uв:-|вход Uн:-|:-"
            << "start menu lists title=clear pressed=0 icon=0 info=:-|:-|вход Uв:-|вход Uн:-|:-"
            << "title=clear pressed=1 icon=0 info=:k|:k|вход Uв:-|вход Uн:-|:k";
        QTest::newRow("low voltage, internal")
            << 0 << 0 << busy.mid(1) + ":-|:-|вход I:-|вход U:-|:-"
            << "stop cancel steps" + busy + ":k|:k|вход I:-|вход U:-|:k"
            << busy.mid(1) + ":-|:-|вход I:-|вход U:-|:-"
            << "start menu lists title=clear pressed=0 icon=0 info=:-|:-|вход "
               "I:-|вход U:-|:-"
            << "title=clear pressed=1 icon=0 info=:k|:k|вход I:-|вход U:-|:k";
        // With the external source the steps are off during the run, the same as in no-load.
        QTest::newRow("low voltage, external")
            << 0 << 1 << busy.mid(1) + ":-|:-|вход I:-|вход U:-|:-"
            << "stop cancel" + busy + ":k|:k|вход I:-|вход U:-|:k"
            << busy.mid(1) + ":-|:-|вход I:-|вход U:-|:-"
            << "start menu lists title=clear pressed=0 icon=0 info=:-|:-|вход "
               "I:-|вход U:-|:-"
            << "title=clear pressed=1 icon=0 info=:k|:k|вход I:-|вход U:-|:k";
        QTest::newRow("no-load")
            << 1 << 0 << busy.mid(1) + ":-|:-|вход I:-|вход U:-|:-"
            << "stop cancel" + busy + ":k|:k|вход I:-|вход U:-|:k"
            << busy.mid(1) + ":-|A-B-C:-|вход I:-|вход U:-|:-"
            << "start menu lists title=clear pressed=0 icon=0 info=:-|:-|вход I:-|вход U:-|:-"
            << "title=clear pressed=1 icon=0 info=:k|:k|вход I:-|вход U:-|:k";
    }

    void stateTable()
    {
        QFETCH(int, mode);
        QFETCH(int, source);
        // The simulator process must be running before the window is built, because the window's
        // runs go to its port.
        TSimProcess sim;
        QVERIFY(sim.Start());
        TWindowFixture f(sim.Port());
        QVERIFY(f.Show());
        auto& form = *f.Form;
        // In Idle with nothing shown, Start, the menu and the lists are on, and the five info
        // cells are empty and transparent.
        QCOMPARE(Snapshot(form), "start menu lists title=clear pressed=0 icon=0 info=:-|:-|:-|:-|:-");
        form.ModeBox->setCurrentIndex(mode);
        form.PSourceBox->setCurrentIndex(source);

        // F9 is Start's shortcut; the window turns to Starting at once, before the thread reports
        // anything.
        QTest::keyClick(&form, Qt::Key_F9);
        QCOMPARE(form.UIState(), TUIState::Starting);
        QTEST(Snapshot(form), "starting");
        QCOMPARE(f.TargetLevel(), iolink::TTestSetValues::NoLevel);
        // Stop and Cancel wait until the instrument runs.
        QTest::keyClick(&form, Qt::Key_F10);
        // F10 and F11 were pressed during Starting and changed nothing.
        QTest::keyClick(&form, Qt::Key_F11);
        QCOMPARE(form.UIState(), TUIState::Starting);

        QVERIFY(f.WaitState(TUIState::Running));
        QTEST(Snapshot(form), "running");
        // Start again while a run is under way: nothing.
        QTest::keyClick(&form, Qt::Key_F9);
        // A second F9 while running starts no second thread.
        QCOMPARE(f.Link.Run.Threads(), 1);
        QCOMPARE(form.UIState(), TUIState::Running);
        // The info bar redraws only after the throttle; the wait ends when the first cell shows
        // the simulator's frequency.
        QVERIFY(f.WaitRefresh([&form] { return !form.Info1->text().isEmpty(); }));
        QCOMPARE(form.Info1->text(), "50.00 Гц");

        // F10 makes the state Stopping at once; it becomes Idle only when the thread ends.
        QTest::keyClick(&form, Qt::Key_F10);
        QCOMPARE(form.UIState(), TUIState::Stopping);
        QTEST(Snapshot(form), "stopping");
        QVERIFY(f.WaitState(TUIState::Idle));
        QTEST(Snapshot(form), "idle");
        // Back in Idle both bars are zero wide, regulation is off and the device level is reset to
        // 0.
        QCOMPARE(form.DeviceBarWidth(), 0.0);
        QCOMPARE(form.TargetBarWidth(), 0.0);
        QVERIFY(!form.Regulating());
        QCOMPARE(f.Link.TestSet.DeviceLevel, quint16(0));
        // The stop reaches the instrument: the simulator's last command is 'Q'.
        QVERIFY(sim.Commands().endsWith('Q'));
        // The mode index maps to the instrument's mode byte: mode 0 sends 1, mode 3 sends 3, and
        // modes 1 and 2 send 2.
        QCOMPARE(f.Link.TestSet.TestConfig[0], std::uint8_t(mode == 0 ? 1 : mode == 3 ? 3 : 2));
        QCOMPARE(f.Link.TestSet.TestConfig[3], std::uint8_t(source));

        form.AStart->trigger();
        QVERIFY(f.WaitState(TUIState::Running));
        // Closing during a run is accepted: the state turns to Closing, the closing page shows and
        // Start stays drawn pressed.
        QVERIFY(form.close());
        QCOMPARE(form.UIState(), TUIState::Closing);
        QTEST(Snapshot(form), "closing");
        QCOMPARE(form.TabControl1->currentWidget(), form.TabItem3);
    }

    // The restore command returns to the level the last run of the mode stopped at.
    void restoreRule()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TWindowFixture f(sim.Port());
        QVERIFY(f.Show());
        auto& form = *f.Form;
        // Runs one test with the given mode and source and returns whether restore was enabled
        // once running ("restore" or "-"), or a failure text when Running or Idle is not reached.
        const auto run = [&f, &form](int mode, int source, const QString& keys, int times, QAction* end) {
            form.ModeBox->setCurrentIndex(mode);
            form.PSourceBox->setCurrentIndex(source);
            form.AStart->trigger();
            if (!f.WaitState(TUIState::Running))
                return QStringLiteral("not running");
            const QString restore = form.ARestorePower->isEnabled() ? "restore" : "-";
            PressAll(form, keys, times);
            end->trigger();
            return f.WaitState(TUIState::Idle) ? restore : QStringLiteral("not idle");
        };

        // Twenty ">>" steps of 2 % end at 40 %, which the stop stores as the ratio mode's last
        // level.
        QCOMPARE(run(3, 0, ">>", 20, form.AStop), "-");
        QCOMPARE(form.LastLevelRatio(), 40.0);
        // The next ratio run offers restore; pressing it and then cancelling keeps the stored 40
        // %.
        QCOMPARE(run(3, 0, "restore", 1, form.ACancel), "restore");
        QCOMPARE(form.LastLevelRatio(), 40.0);

        // Restore sets the level at once; a run stopped at 0 leaves nothing to restore.
        form.AStart->trigger();
        QVERIFY(f.WaitState(TUIState::Running));
        QVERIFY(!form.RestoreButton->icon().isNull());
        // Restore sets 40 % at once: 40 × 16384 / 100 = 6553.6, sent as 6554.
        Press(form, "restore");
        QCOMPARE(form.LevelPercent(), 40.0);
        QCOMPARE(int(f.TargetLevel()), 6554);
        // Twenty "<<" bring the level back to 0, the stop stores 0, and the next run offers no
        // restore.
        PressAll(form, "<<", 20);
        form.AStop->trigger();
        QVERIFY(f.WaitState(TUIState::Idle));
        QCOMPARE(form.LastLevelRatio(), 0.0);
        QCOMPARE(run(3, 0, "", 0, form.AStop), "-");

        // Low voltage: only runs with the internal source count; other modes never do.
        QCOMPARE(run(0, 0, ">", 10, form.AStop), "-");
        // Ten ">" at 0.2 % store 2 %; the external-source run and the mode 1 run after it leave
        // this value unchanged.
        QCOMPARE(form.LastLevelLowVoltage(), 2.0);
        QCOMPARE(run(0, 1, "", 0, form.AStop), "-");
        QCOMPARE(run(1, 0, "", 0, form.AStop), "-");
        QCOMPARE(form.LastLevelLowVoltage(), 2.0);
        // The next internal low-voltage run offers restore again.
        QCOMPARE(run(0, 0, "restore", 1, form.AStop), "restore");
        QCOMPARE(form.LastLevelLowVoltage(), 2.0);
        // The ratio mode's stored level is still 0, so its run offers no restore; each mode keeps
        // a level of its own.
        QCOMPARE(run(3, 0, "", 0, form.AStop), "-");
    }

    // A run that fails while running leaves no restore button behind: in Idle and in the next
    // run's Starting it is off and blank, and pressing it changes no level.
    void restoreAfterFailedRun()
    {
        TWindowFixture f;
        QVERIFY(f.Show());
        auto& form = *f.Form;
        EnterRunning(f, 3);
        // Five ">>" make 10 %, which the stop stores, so the next mode 3 run offers restore.
        PressAll(form, ">>", 5);
        form.AStop->trigger();
        // An exit with no error text ends the run as the thread would.
        form.OnThreadExit();
        QCOMPARE(form.LastLevelRatio(), 10.0);
        EnterRunning(f, 3);
        QVERIFY(form.ARestorePower->isEnabled());
        // With an error text the exit ends a failed run: Idle, restore off and its icon cleared.
        f.Link.Run.ErrorText = QStringLiteral("Подключение к прибору потеряно");
        form.OnThreadExit();
        QCOMPARE(form.UIState(), TUIState::Idle);
        QVERIFY(!form.ARestorePower->isEnabled());
        QVERIFY(form.RestoreButton->icon().isNull());

        // Switching to mode 0 with the external source and forcing Starting leaves restore off,
        // and pressing its button requests no level and keeps the percent at 0.
        form.ModeBox->setCurrentIndex(0);
        form.PSourceBox->setCurrentIndex(1);
        form.SetUIState(TUIState::Starting);
        QVERIFY(!form.ARestorePower->isEnabled());
        QVERIFY(form.RestoreButton->icon().isNull());
        Press(form, "restore");
        QCOMPARE(f.TargetLevel(), iolink::TTestSetValues::NoLevel);
        QCOMPARE(form.LevelPercent(), 0.0);
    }
};

// QTEST_MAIN creates the application object the window needs and runs each private slot as a test,
// with each _data slot feeding the slot of the same name.
QTEST_MAIN(TestControl)
#include "tst_control.moc"
