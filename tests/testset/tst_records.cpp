// The measurement block, the status decoders and the result records with their fillers.
#include "blockbytes.h"

#include "testset/fillers.h"
#include "testset/records.h"
#include "testset/results.h"
#include "testset/status.h"

#include <QtTest>

#include <cstring>

using namespace testset;
using testing::Bits;
using testing::PayloadNaN;
using testing::TBlockBytes;

namespace {
// A status mask with only bit n set. The shift is defined only for n in 0..31, and every row stays
// within that.
constexpr quint32 Bit(int n) { return 1u << n; }

// A block of the ratio mode with a distinct value in every field.
TBlockBytes RatioBlock()
{
    TBlockBytes b;
    b.U32(0, Bit(0) | Bit(12)).F32(4, 50.0f);
    b.Triple(8, 231.0f, 232.0f, 233.0f).Triple(20, 1.11f, 1.12f, 1.13f).Triple(32, 400.0f, 401.0f, 402.0f);
    b.Triple(44, 6000.0f, 6001.0f, 6002.0f).Triple(56, 10000.0f, 10001.0f, 10002.0f);
    // 65535 checks that the top of the 16-bit range is read unsigned.
    b.U16(68, 30).U16(70, 359).U16(72, 65535);
    return b;
}

// Compares object representations, so a NaN payload, −0.0 and reserved bytes all count. Float ==
// would miss these, since NaN never equals itself.
template <class T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    // From the rows: bit 0 means a reading is present. Frequency validity and the ABC order do not
    // depend on it, but form factor validity and the input states do. Without bit 0 the inputs
    // read 0.
    void statusDecoders_data()
    {
        QTest::addColumn<quint32>("status");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<bool>("frequency");
        QTest::addColumn<bool>("formFactor");
        QTest::addColumn<bool>("orderABC");
        QTest::addColumn<int>("input1");
        QTest::addColumn<int>("input2");

        QTest::newRow("nothing") << quint32(0) << false << false << false << false << 0 << 0;
        QTest::newRow("no reading, flags set")
            << (Bit(1) | Bit(5) | Bit(6) | Bit(9) | Bit(10) | Bit(12)) << false << true << false << true << 0 << 0;
        // Bit 0 alone gives a valid form factor and input state 2 on both inputs.
        QTest::newRow("reading only") << Bit(0) << true << false << true << false << 2 << 2;
        QTest::newRow("no form factor") << (Bit(0) | Bit(3) | Bit(12)) << true << false << false << true << 2 << 2;
        // Bits 5 and 6 set input 1 to 1 and 3, and bits 9 and 10 do the same for input 2. Where
        // both are set, the lower bit decides.
        QTest::newRow("bit 5 wins over 6") << (Bit(0) | Bit(5) | Bit(6)) << true << false << true << false << 1 << 2;
        QTest::newRow("input 1 second flag") << (Bit(0) | Bit(6)) << true << false << true << false << 3 << 2;
        QTest::newRow("bit 9 wins over 10") << (Bit(0) | Bit(9) | Bit(10)) << true << false << true << false << 2 << 1;
        QTest::newRow("input 2 second flag") << (Bit(0) | Bit(10)) << true << false << true << false << 2 << 3;
        QTest::newRow("unused bits") << (Bit(0) | Bit(2) | Bit(31)) << true << false << true << false << 2 << 2;
    }

    void statusDecoders()
    {
        QFETCH(quint32, status);
        QFETCH(bool, hasData);
        QFETCH(bool, frequency);
        QFETCH(bool, formFactor);
        QFETCH(bool, orderABC);
        QFETCH(int, input1);
        QFETCH(int, input2);
        QCOMPARE(HasData(status), hasData);
        QCOMPARE(FrequencyValid(status), frequency);
        QCOMPARE(FormFactorValid(status), formFactor);
        QCOMPARE(PhaseOrderABC(status), orderABC);
        QCOMPARE(Input1State(status), input1);
        QCOMPARE(Input2State(status), input2);
    }

    // The pair index runs 0..2 for AB, BC and CA. Any other index, or a status without bit 0,
    // gives false for both checks.
    void pairDecoders_data()
    {
        QTest::addColumn<quint32>("status");
        QTest::addColumn<int>("pair");
        QTest::addColumn<bool>("formFactor");
        QTest::addColumn<bool>("ratio");

        QTest::newRow("AB valid") << Bit(0) << 0 << true << true;
        QTest::newRow("CA valid") << Bit(0) << 2 << true << true;
        QTest::newRow("no reading") << quint32(0) << 1 << false << false;
        QTest::newRow("BC form factor bit") << (Bit(0) | Bit(15)) << 1 << false << true;
        // Bits 15 and 18 belong to pairs other than AB, so they leave AB's form factor and ratio
        // valid.
        QTest::newRow("other pair's bit") << (Bit(0) | Bit(15) | Bit(18)) << 0 << true << true;
        QTest::newRow("CA ratio bit") << (Bit(0) | Bit(19)) << 2 << true << false;
        QTest::newRow("pair 3") << Bit(0) << 3 << false << false;
        QTest::newRow("pair -1") << Bit(0) << -1 << false << false;
        QTest::newRow("pair 15") << Bit(0) << 15 << false << false;
    }

    void pairDecoders()
    {
        QFETCH(quint32, status);
        QFETCH(int, pair);
        QFETCH(bool, formFactor);
        QFETCH(bool, ratio);
        QCOMPARE(PhaseFormFactorValid(status, pair), formFactor);
        QCOMPARE(PhaseRatioValid(status, pair), ratio);
    }

    // A signalling NaN with a payload in the frequency must arrive bit for bit. Decoding must
    // therefore move bytes, not pass them through float arithmetic.
    void decodesBlockAtItsOffsets()
    {
        TBlockBytes b = RatioBlock();
        b.F32(4, PayloadNaN());
        const TMeasurementBlock block = b.Decoded();
        QCOMPARE(block.Status, Bit(0) | Bit(12));
        QCOMPARE(Bits(block.Frequency), Bits(PayloadNaN()));
        QCOMPARE(block.PhaseVoltage, (TTriple{231.0f, 232.0f, 233.0f}));
        QCOMPARE(block.FormFactor, (TTriple{1.11f, 1.12f, 1.13f}));
        QCOMPARE(block.LineVoltage, (TTriple{400.0f, 401.0f, 402.0f}));
        QCOMPARE(block.HighPhaseVoltage(), (TTriple{6000.0f, 6001.0f, 6002.0f}));
        QCOMPARE(block.HighLineVoltage(), (TTriple{10000.0f, 10001.0f, 10002.0f}));
        QCOMPARE(block.Angle, (std::array<std::uint16_t, 3>{30, 359, 65535}));
        // The single-winding view of the same bytes.
        QCOMPARE(block.WindingVoltage, 231.0f);
        // The single-winding fields reuse the phase voltage and form factor bytes at offsets 8,
        // 12, 16 and 20.
        QCOMPARE(block.WindingFormFactor, 232.0f);
        QCOMPARE(block.WindingCurrent, 233.0f);
        QCOMPARE(block.WindingPower, 1.11f);
    }

    // The record keeps the block's offsets, except that the high-voltage groups at 44 and 56 trade
    // places. The record also has two reserved bytes at 74.
    void ratioRecordTakesHighLineBeforePhase()
    {
        TBlockBytes b = RatioBlock();
        // Offset 48 is the block's high phase voltage B, so after the copy the NaN must sit in
        // HighPhaseVoltage[1] with unchanged bits.
        b.F32(48, PayloadNaN());
        TRatioResult record{};
        // Set before the copy to show that CopyRatioBlock writes only the first 74 bytes and
        // leaves the reserved pair alone.
        record.Reserved = {0xA5, 0x5A};
        CopyRatioBlock(record, b.Decoded());

        const auto bytes = RecordBytes(record);
        // Status to low line voltages keep the block's offsets; then the two high groups swap.
        QVERIFY(std::equal(bytes.begin(), bytes.begin() + 44, b.Bytes.begin()));
        QVERIFY(std::equal(bytes.begin() + 44, bytes.begin() + 56, b.Bytes.begin() + 56));
        QVERIFY(std::equal(bytes.begin() + 56, bytes.begin() + 68, b.Bytes.begin() + 44));
        QVERIFY(std::equal(bytes.begin() + 68, bytes.begin() + 74, b.Bytes.begin() + 68));
        QCOMPARE(bytes[74], 0xA5);
        QCOMPARE(bytes[75], 0x5A);
        QCOMPARE(Bits(record.HighPhaseVoltage[1]), Bits(PayloadNaN()));
    }

    // Voltages scale by the voltage ratio, current by the current ratio and power by both. For
    // example, 100 × 10 = 1000 V, 1 × 5 = 5 A and 2 × 10 × 5 = 100 W. The last row's power, 2 ×
    // 1e30 × 1e30, overflows float to infinity.
    void applyRatios_data()
    {
        QTest::addColumn<float>("voltageRatio");
        QTest::addColumn<float>("currentRatio");
        QTest::addColumn<float>("phaseVoltage");
        QTest::addColumn<float>("current");
        QTest::addColumn<float>("power");

        QTest::newRow("10 and 5") << 10.0f << 5.0f << 1000.0f << 5.0f << 100.0f;
        QTest::newRow("none") << 1.0f << 1.0f << 100.0f << 1.0f << 2.0f;
        // The expected voltage is computed in double and rounded to float once.
        QTest::newRow("beyond float range") << 1e30f << 1e30f << float(100.0 * double(1e30f)) << 1e30f
                                            << std::numeric_limits<float>::infinity();
    }

    void applyRatios()
    {
        QFETCH(float, voltageRatio);
        QFETCH(float, currentRatio);
        QFETCH(float, phaseVoltage);
        QFETCH(float, current);
        QFETCH(float, power);
        TBlockBytes b;
        b.U32(0, Bit(0) | Bit(1)).F32(4, PayloadNaN());
        b.Triple(8, 100.0f, 100.0f, 100.0f).Triple(20, 1.11f, 1.0f, 1.0f).Triple(32, 173.0f, 0, 0);
        b.Triple(44, 1.0f, 1.0f, -1.0f).Triple(56, 2.0f, 2.0f, -2.0f).U16(68, 123);
        TThreePhaseResult record{};
        ApplyRatios(record, b.Decoded(), voltageRatio, currentRatio);

        QCOMPARE(record.Status, Bit(0) | Bit(1));
        // Status, frequency and form factors are copied unscaled, and the NaN payload is kept.
        QCOMPARE(Bits(record.Frequency), Bits(PayloadNaN()));
        QCOMPARE(record.FormFactor, (TTriple{1.11f, 1.0f, 1.0f}));
        QCOMPARE(record.PhaseVoltage[0], phaseVoltage);
        QCOMPARE(record.LineVoltage[0], float(173.0 * voltageRatio));
        QCOMPARE(record.Current[0], current);
        QCOMPARE(record.Power[0], power);
        // Scaling keeps the sign, so a negative current or power stays negative.
        QCOMPARE(record.Current[2], -current);
        QCOMPARE(record.Power[2], -power);
    }

    // An all-ones status, a NaN payload, reserved bytes and −0.0 must survive writing the 76- and
    // 72-byte images and loading them back.
    void recordImagesKeepEveryBit()
    {
        TResults results;
        results.RatioData[4].Status = 0xFFFFFFFF;
        results.RatioData[4].Frequency = PayloadNaN();
        results.RatioData[4].Reserved = {1, 2};
        results.LowVoltageData.Power[2] = -0.0f;
        const auto ratio = RecordBytes(results.RatioData[4]);
        const auto lowVoltage = RecordBytes(results.LowVoltageData);

        TResults loaded;
        LoadRecordBytes(loaded.RatioData[4], std::span<const std::uint8_t, 76>(ratio));
        LoadRecordBytes(loaded.LowVoltageData, std::span<const std::uint8_t, 72>(lowVoltage));
        QVERIFY(SameBytes(loaded.RatioData[4], results.RatioData[4]));
        QVERIFY(SameBytes(loaded.LowVoltageData, results.LowVoltageData));
        QCOMPARE(ratio[74], 1);
        QCOMPARE(ratio[75], 2);
    }

    // SaveRecords(3) copies ratio tap 3, the no-load record and the low-voltage record into their
    // saved copies. ClearAll zeroes only the working records, and RestoreRecords(3) copies the
    // saved ones back.
    void clearingLeavesSavedCopies()
    {
        TResults results;
        CopyRatioBlock(results.RatioData[3], RatioBlock().Decoded());
        results.RatioData[3].Reserved = {7, 7};
        results.NoLoadData.Status = 1;
        results.NoLoadData.Power = {1, 2, 3};
        results.LowVoltageData.Status[1] = 1;
        results.SaveRecords(3);
        const TResults before = results;

        results.ClearAll();
        const TRatioResult zeroRatio{};
        const TThreePhaseResult zeroThreePhase{};
        QVERIFY(SameBytes(results.RatioData[3], zeroRatio)); // reserved bytes too
        QVERIFY(SameBytes(results.NoLoadData, zeroThreePhase));
        QCOMPARE(results.LowVoltageData.Status[1], 0u);
        QVERIFY(SameBytes(results.RatioSaved[3], before.RatioData[3]));
        QVERIFY(SameBytes(results.NoLoadSaved, before.NoLoadData));
        QVERIFY(SameBytes(results.LowVoltageSaved, before.LowVoltageData));

        results.RestoreRecords(3);
        QVERIFY(SameBytes(results.RatioData[3], before.RatioData[3]));
        QVERIFY(SameBytes(results.NoLoadData, before.NoLoadData));
    }

    // Saving and restoring touch only the chosen ratio index. Index 2 keeps its unsaved 9 while
    // index 5 returns to its saved 1.
    void savingTakesOnlyTheSelectedTap()
    {
        TResults results;
        results.RatioData[2].Status = 1;
        results.RatioData[5].Status = 1;
        results.SaveRecords(5);
        QCOMPARE(results.RatioSaved[2].Status, 0u);
        QCOMPARE(results.RatioSaved[5].Status, 1u);

        results.RatioData[2].Status = 9;
        results.RatioData[5].Status = 9;
        results.RestoreRecords(5);
        QCOMPARE(results.RatioData[2].Status, 9u);
        QCOMPARE(results.RatioData[5].Status, 1u);

        // A tap outside the list moves no ratio record, and nothing is written out of bounds.
        results.SaveRecords(10);
        results.RestoreRecords(-1);
        QCOMPARE(results.RatioSaved[5].Status, 1u);
    }
};

// QTEST_GUILESS_MAIN gives the tests a QCoreApplication without any GUI.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
