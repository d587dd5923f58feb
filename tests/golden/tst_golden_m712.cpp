// The M712 window drawn in every mode, idle with results and during a run with fixed readings,
// and with the side menu open, held against the committed pictures.
#include "goldenimage.h"
#include "testset/blockbytes.h"
#include "testset/status.h"
#include "m712/texts.h"
#include "testset/strings.h"
#include "m712window/windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace m712;
using namespace testset;
using namespace testing;

namespace {

// Status word put at offset 0 of each block built below, so every poll carries the same flag set:
// data present, frequency valid, ABC phase order and the two input-order bits.
constexpr std::uint32_t Reading = statusbit::Data | statusbit::FrequencyValid | statusbit::PhaseOrderABC |
                                  statusbit::Input1First | statusbit::Input2Second;

// One run played without a thread, as the thread would call back.
struct TPlayedRun
{
    // The fixture that holds the form, the link and the clock; the struct keeps only a reference,
    // so the fixture has to outlive every TPlayedRun made from it.
    TWindowFixture& F;

    void Begin(int mode, int source, int choice)
    {
        TMainForm& form = *F.Form;
        form.ModeBox->setCurrentIndex(mode);
        form.PSourceBox->setCurrentIndex(source);
        (mode == 3 ? form.OtvodBox() : form.WindingBox)->setCurrentIndex(mode == 3 ? choice : std::max(0, choice));
        // The first byte maps the mode: 0 gives 1, 3 gives 3, and 1 and 2 both give 2. Scheme and
        // winding are read back from the boxes after they were set, so the configuration matches
        // what the form shows.
        F.Link.TestSet.TestConfig = {std::uint8_t(mode == 0 ? 1 : mode == 3 ? 3 : 2),
                                     std::uint8_t(form.SchemeBox->currentIndex()),
                                     std::uint8_t(form.WindingBox->currentIndex()), std::uint8_t(source)};
        form.Info3->setText(mode == 3 ? text::InputHigh : text::InputCurrent);
        form.Info4->setText(mode == 3 ? text::InputLow : text::InputVoltage);
        // The form goes to Starting before OnDataStart, the same order a run's start would take.
        form.SetUIState(TUIState::Starting);
        // The device identity is on the link before OnDataStart runs.
        F.Link.Run.Device = {QStringLiteral("M712"), QStringLiteral("2.05"), QStringLiteral("00c0ffee")};
        form.OnDataStart();
    }

    // Loads one measurement block and the level and supply readings onto the link, then lets the
    // form take them as one poll.
    void Poll(const TBlockBytes& block, double percent, quint16 deviceLevel, float supply)
    {
        F.Link.TestSet.Measurement = block.Bytes;
        F.Link.TestSet.DeviceLevel = deviceLevel;
        F.Link.TestSet.SupplyCurrent = supply;
        // The percent only reaches the form while it regulates; modes 1 and 2 pass 0, which is
        // then ignored.
        if (F.Form->Regulating())
            F.Form->SetLevel(percent);
        // Each poll gets a clock 1000 later than the one before, so successive polls never share a
        // time.
        F.Clock.Now += 1000;
        F.Form->OnData();
    }

    void Stop()
    {
        F.Form->AStop->trigger();
        // With the error text cleared, OnThreadExit sees a run that ended without an error.
        F.Link.Run.ErrorText.clear();
        F.Form->OnThreadExit();
    }
};

TBlockBytes Winding(int winding)
{
    TBlockBytes block;
    block.U32(0, Reading).F32(4, 50.02f);
    // Values shift with the winding index. For winding 2 the block holds 382.4 at offset 8, 1.434
    // at offset 16 and 332.5 at offset 20, so the three windings draw differently.
    block.F32(8, 380.4f + float(winding)).F32(12, 1.112f).F32(16, 1.234f + 0.1f * float(winding));
    block.F32(20, 312.5f + 10 * float(winding));
    return block;
}

TBlockBytes ThreePhase(float phase, float current, float power)
{
    TBlockBytes block;
    block.U32(0, Reading).F32(4, 49.98f);
    // Each Triple fills three floats, 12 bytes, hence offsets 8, 20, 32, 44 and 56. The values at
    // 32 are about √3 times those at 8.
    block.Triple(8, phase, phase * 1.001f, phase * 0.999f).Triple(20, 1.111f, 1.112f, 1.113f);
    block.Triple(32, phase * 1.732f, phase * 1.733f, phase * 1.731f).Triple(44, current, current * 1.02f, current * 0.98f);
    return block.Triple(56, power, power * 1.01f, power * 0.99f);
}

TBlockBytes Ratio(float high, float low, std::uint16_t angle)
{
    TBlockBytes block;
    block.U32(0, Reading).F32(4, 50.0f);
    // Low values go at offsets 8 and 32 and high values at 44 and 56. With Ratio(175.6, 6.313,
    // 330) the high over low is about 27.8.
    block.Triple(8, low, low, low).Triple(32, low * 1.732f, low * 1.731f, low * 1.733f);
    block.Triple(44, high, high, high).Triple(56, high * 1.732f, high * 1.733f, high * 1.732f);
    // The same angle is written as three 16-bit words at offsets 68, 70 and 72.
    return block.U16(68, angle).U16(70, angle).U16(72, angle);
}

// All four tests measured, the last one per test left running when `running` is that mode.
void PlayTests(TWindowFixture& f, int runningMode)
{
    // A runningMode that matches no mode, such as -1, stops every run.
    TPlayedRun run{f};
    for (int winding = 0; winding < 3; ++winding) {
        run.Begin(0, 0, winding);
        run.Poll(Winding(winding), 38.0 + winding, quint16(10000 + 500 * winding), 1.5f);
        // In mode 0 only the third winding's run is left open; the first two are always stopped.
        if (runningMode == 0 && winding == 2)
            return;
        run.Stop();
    }
    // The ratios go both into the form's edits and into the stored results, so the two agree
    // before modes 1 and 2 are played.
    f.Form->Edit1()->setText(QStringLiteral("100"));
    f.Form->Edit2()->setText(QStringLiteral("8"));
    f.Results.VoltageRatio = 100;
    f.Results.CurrentRatio = 8;
    for (int mode : {1, 2}) {
        run.Begin(mode, 1, 0);
        run.Poll(mode == 1 ? ThreePhase(2.309f, 0.012f, 3.5f) : ThreePhase(0.257f, 4.52f, 25.3f), 0, 0, 0);
        if (runningMode == mode)
            return;
        run.Stop();
    }
    // Mode 3 plays two choices, 0 and 1, with high values 175.6 and 172.4 over the same low value.
    run.Begin(3, 0, 0);
    run.Poll(Ratio(175.6f, 6.313f, 330), 80.0, 26000, 2.25f);
    run.Stop();
    run.Begin(3, 0, 1);
    run.Poll(Ratio(172.4f, 6.313f, 330), 62.4, 19000, 2.5f);
    if (runningMode == 3)
        return;
    run.Stop();
}

} // namespace

class TestGoldenM712 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A non-empty mismatch skips every row, since no picture could match.
        const QString mismatch = GoldenSetupMismatch();
        if (!mismatch.isEmpty())
            QSKIP(qPrintable(mismatch));
    }

    void window_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("menu");
        // Eight rows for four modes, idle and running, plus one row with the menu open.
        for (int mode = 0; mode < 4; ++mode) {
            QTest::addRow("m712-mode%d-idle", mode) << mode << false << false;
            QTest::addRow("m712-mode%d-running", mode) << mode << true << false;
        }
        QTest::newRow("m712-menu") << 0 << false << true;
    }

    void window()
    {
        QFETCH(int, mode);
        QFETCH(bool, running);
        QFETCH(bool, menu);
        TWindowFixture f;
        QVERIFY(f.Show());
        PlayTests(f, running ? mode : -1);
        if (!running) {
            f.Form->ModeBox->setCurrentIndex(mode);
            // Idle rows switch to the shown mode after playing; mode 3 shows choice 1, the second
            // run played.
            f.Form->OtvodBox()->setCurrentIndex(mode == 3 ? 1 : 0);
        }
        if (menu) {
            f.Form->ShowMenu();
            // What the screen would show: the panel laid out before it is painted.
            QCoreApplication::processEvents();
        }
        // The row's data tag names the committed picture it is compared with.
        const QString differs = CompareGolden(*f.Form, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        // A run left open by PlayTests is stopped here.
        if (running) {
            f.Form->AStop->trigger();
            f.Form->OnThreadExit();
        }
    }
};

QTEST_MAIN(TestGoldenM712)
#include "tst_golden_m712.moc"
