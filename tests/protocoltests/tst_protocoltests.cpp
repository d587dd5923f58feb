// Both programs' parts of the protocol from their records: the grids' titles and texts, each
// test's judgements and the plots.
#include "recordsfixture.h"

#include "instruments/protocolparts.h"
#include "meter/judging.h"
#include "meter/protocoltests.h"
#include "testset/protocoltests.h"

#include <QtTest>

using testobject::TVerdict;

namespace {

// Returns a pointer into the given vector, so it stays valid only while that vector lives; it
// returns nullptr when no test has exactly this title.
const protocol::TTest* FindTest(const std::vector<protocol::TTest>& tests, const QString& title)
{
    const auto found = std::ranges::find(tests, title, &protocol::TTest::Title);
    return found == tests.end() ? nullptr : &*found;
}

// Collects the titles of a test's judgement groups in order, so the grouping can be compared as a
// whole.
QStringList JudgedTitles(const protocol::TTest& test)
{
    QStringList titles;
    for (const auto& judged : test.Judgements)
        titles << judged.Title;
    return titles;
}

// Searches every group's items and returns the first whose name matches exactly, or nullptr; a
// name that appears in two groups yields the item from the earlier group.
const testobject::TJudgement* FindItem(const protocol::TTest& test, const QString& item)
{
    for (const auto& judged : test.Judgements)
        for (const auto& candidate : judged.Items)
            if (candidate.Item == item)
                return &candidate;
    return nullptr;
}

} // namespace

class TestProtocolTests : public QObject
{
    Q_OBJECT

private slots:
    // Each row names a test and one of its tables by title, the expected column titles, and one
    // row by index with its title and cell texts. The low-voltage table is headed by pairs alone,
    // the others by pair and phase.
    void testSetTables_data()
    {
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("rowTitle");
        QTest::addColumn<QStringList>("cells");

        const QStringList pairs{"AB", "BC", "CA"};
        const QStringList phases{"AB (A)", "BC (B)", "CA (C)"};
        const QString lowVoltage = "Рхх при малом напряжении";
        const QString noLoad = "Рхх при номинальном напряжении";
        const QString ratio = "Коэф. трансформации и группа соед. обмоток";
        QTest::newRow("low voltage: form factors") << lowVoltage << "" << pairs << 0 << "Кф"
                                                   << QStringList{"1.1107", "1.1109", "1.1102"};
        // The record holds amperes, so 1.4023 A shows as 1402.3 mA.
        QTest::newRow("low voltage: current in mA") << lowVoltage << "" << pairs << 2 << "I, мА"
                                                    << QStringList{"1402.3", "1012.8", "1398.6"};
        // 353.41 + 301.22 + 349.87 = 1004.5 W, half of which is 502.25; the value fills only the
        // first cell.
        QTest::newRow("low voltage: half the sum") << lowVoltage << "" << pairs << 4 << "Pобщ."
                                                   << QStringList{"502.25", "", ""};
        // The no-load status carries NoFormFactor, so the row keeps its title but all three cells
        // are empty.
        QTest::newRow("no-load: no form factors") << noLoad << "" << phases << 0 << "Кф" << QStringList{"", "", ""};
        QTest::newRow("no-load: line voltages") << noLoad << "" << phases << 2 << "Uлин, В"
                                                << QStringList{"400.30", "400.10", "399.90"};
        // 363.2 + 331.1 + 373.9 = 1068.2, the plain sum here, unlike the low-voltage half sum.
        QTest::newRow("no-load: total") << noLoad << "" << phases << 5 << "Pобщ." << QStringList{"1068.2", "", ""};
        // Tap 1's status carries NoRatioBC, so BC's ratio and group cells stay empty, while AB and
        // CA give 2625 / 100 = 26.250.
        QTest::newRow("tap 1: BC has no ratio") << ratio << "Отвод 1" << phases << 5 << "Кт"
                                                << QStringList{"26.250", "", "26.250"};
        QTest::newRow("tap 1: nor a group") << ratio << "Отвод 1" << phases << 6 << "Группа"
                                            << QStringList{"11", "", "11"};
        // CA's high line voltage is 2550 against 100 on the low side, giving 25.500; the other
        // pairs give 2500 / 100 = 25.000.
        QTest::newRow("tap 3: CA off") << ratio << "Отвод 3" << phases << 5 << "Кт"
                                       << QStringList{"25.000", "25.000", "25.500"};
        QTest::newRow("tap 3: high line voltages") << ratio << "Отвод 3" << phases << 4 << "Uвн. лин, В"
                                                   << QStringList{"2500.0", "2500.0", "2550.0"};
    }

    // The records' tables are filled here, whatever the window's tables last showed.
    void testSetTables()
    {
        QFETCH(QString, test);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(int, row);
        QFETCH(QString, rowTitle);
        QFETCH(QStringList, cells);

        // Built afresh from the records for each row, so no row depends on another's results.
        const auto tests = testset::ProtocolTests(records::TestSet(), records::Plate());
        const protocol::TTest* found = FindTest(tests, test);
        QVERIFY(found);
        // Tables are told apart by title: the low-voltage and no-load tests are looked up by an
        // empty title, and the ratio test has one table per tap.
        const auto t = std::ranges::find(found->Tables, table, &protocol::TResultTable::Title);
        QVERIFY(t != found->Tables.end());
        QCOMPARE(t->ColumnTitles, columns);
        // value() gives an empty string for an index out of range, so a wrong row index fails here
        // as a title mismatch.
        QCOMPARE(t->RowTitles.value(row), rowTitle);
        QCOMPARE(t->Cells.at(std::size_t(row)), cells);
    }

    void testSetTestsAndJudgements()
    {
        const auto tests = testset::ProtocolTests(records::TestSet(), records::Plate());
        QStringList titles;
        for (const auto& test : tests)
            titles << test.Title;
        // All four tests appear, in this order, because the records hold data for each of them.
        QCOMPARE(titles, (QStringList{"Рхх при малом напряжении", "Рхх при номинальном напряжении",
                                      "Ркз при номинальном напряжении", "Коэф. трансформации и группа соед. обмоток"}));
        QCOMPARE(JudgedTitles(tests[0]), QStringList{"Холостой ход при малом напряжении"});
        QCOMPARE(JudgedTitles(tests[1]), QStringList{"Холостой ход"});
        QCOMPARE(JudgedTitles(tests[2]), QStringList{"Короткое замыкание"});
        QCOMPARE(JudgedTitles(tests[3]), (QStringList{"Коэффициент трансформации", "Группа соединения"}));
        // Tables exist only for the taps with data, tap 1 and tap 3, not for all five taps on the
        // plate.
        QCOMPARE(tests[3].Tables.size(), 2u); // only the measured taps

        const auto* off = FindItem(tests[3], "Отв. 3, CA");
        QVERIFY(off);
        QCOMPARE(off->Verdict, TVerdict::Fail);
        // (25.5 − 25) / 25 = 2 %, measured against the declared 25 for tap 3, and this deviation
        // gives a Fail.
        QCOMPARE(*off->Deviation, 2.0);
        QCOMPARE(FindItem(tests[3], "Отв. 1, BC")->Verdict, TVerdict::NotJudged);
        QCOMPARE(FindItem(tests[3], "Отв. 1, AB")->Verdict, TVerdict::Pass);
        // The group for tap 3 is judged as a separate item, named by the tap alone, and it passes
        // although CA's ratio fails.
        QCOMPARE(FindItem(tests[3], "Отв. 3")->Verdict, TVerdict::Pass); // the group
    }

    // A test without data is left out; the meter's grid, when given, corrects the load loss.
    void testSetLoadLoss()
    {
        testset::TResults results = records::TestSet();
        // The lambda captures results by reference, so the last call sees the status cleared
        // below; when the test is absent the lambda returns "no test" instead of a note.
        const auto loss = [&](const std::optional<testobject::TResistanceGrid>& grid) {
            const auto tests = testset::ProtocolTests(results, records::Plate(), grid);
            const protocol::TTest* test = FindTest(tests, "Ркз при номинальном напряжении");
            return test ? FindItem(*test, "Потери КЗ")->Note : QString("no test");
        };
        // Without a grid the note says the loss is not corrected to 75 °C for lack of resistances;
        // with the meter's grid it says the loss is corrected.
        QVERIFY(loss({}).startsWith("не приведено к 75 °C: нет сопротивлений"));
        QVERIFY(loss(meter::ResistanceGrid(records::Meter())).startsWith("приведено к 75 °C"));
        results.ShortCircuitData.Status = 0;
        QCOMPARE(loss({}), "no test");
    }

    void testSetIntoProtocol()
    {
        // An empty TResults adds neither tests nor plots.
        protocol::TProtocol p;
        p.Nameplate = records::Plate();
        testset::AddTestSet(p, testset::TResults{});
        QVERIFY(p.Tests.empty());
        QVERIFY(p.Plots.empty());

        testset::AddTestSet(p, records::TestSet());
        QCOMPARE(p.Tests.size(), 4u);
        QCOMPARE(p.Plots.size(), 1u);
        // There is one plot with a series per pair; CA is the third series.
        const protocol::TSeries& ca = p.Plots[0].Series[2];
        // There is one value per tap on the plate. Tap 2 has no data, so its value is empty; tap 3
        // holds CA's 2 % deviation.
        QCOMPARE(ca.Values.size(), 5u); // the plate's taps
        QVERIFY(!ca.Values[1]);
        QCOMPARE(*ca.Values[2], 2.0);
        // The overall verdict is Fail because of tap 3's CA ratio.
        QCOMPARE(testobject::Overall(protocol::AllJudgements(p)), TVerdict::Fail);
    }

    // A test not made has no place among the protocol's tests, but the overall verdict names it.
    void testSetNotMade()
    {
        protocol::TProtocol p;
        p.Nameplate = records::Plate();
        testset::TResults results = records::TestSet();
        results.ShortCircuitData.Status = 0;
        testset::AddTestSet(p, results);
        // Without the load test three tests remain, and the load test is named once, in lower
        // case, in NotMade.
        QCOMPARE(p.Tests.size(), 3u);
        QCOMPARE(p.NotMade, QStringList{"короткое замыкание"});
        const testobject::TConclusion c = protocol::Conclusion(p);
        QCOMPARE(c.Verdict, TVerdict::Fail);
        // The conclusion also names the ratio taps without data, 2 and 4 to 5 of the five, ahead
        // of the load test.
        QCOMPARE(c.NotMade, (QStringList{"коэффициент трансформации на отв. 2, 4–5", "короткое замыкание"}));
    }

    void meterTable()
    {
        const auto test = meter::ProtocolTest(records::Meter(), records::Plate());
        QVERIFY(test);
        QCOMPARE(test->Tables.size(), 1u);
        const protocol::TResultTable& t = test->Tables[0];
        QCOMPARE(t.ColumnTitles, (QStringList{"AB", "BC", "CA", "AN", "BN", "CN"}));
        // One low-voltage row and ten high-voltage tap rows are drawn whether or not they were
        // measured; row 10 is empty throughout.
        QCOMPARE(t.RowTitles.size(), 11);
        QCOMPARE(t.RowTitles.first(), "НН");
        QCOMPARE(t.RowTitles.last(), "ВН отв. 10");
        QCOMPARE(t.Cells.size(), 11u);
        // 0.00164 and 0.00165 both print as 0.0016, with four decimals in this row.
        QCOMPARE(t.Cells[0], (QStringList{"0.0016", "0.0016", "0.0016", "", "", ""}));
        QCOMPARE(t.Cells[1], (QStringList{"2.389", "2.391", "2.600", "", "", ""}));
        // The cell at row 2, column 3 holds 12.5 and prints with two decimals; 2500 at column 4 is
        // beyond the meter's range and prints as ">2k".
        QCOMPARE(t.Cells[2], (QStringList{"", "", "", "12.50", ">2k", ""}));
        QCOMPARE(t.Cells[10], QStringList(6, QString()));

        QCOMPARE(test->Judgements.at(0).Title, "Сопротивление обмоток");
        // The first failing item belongs to tap 1, where CA's 2.600 lies about 8.5 % off the row's
        // other two values.
        const auto failing = std::ranges::find(test->Judgements[0].Items, TVerdict::Fail, &testobject::TJudgement::Verdict);
        QVERIFY(failing != test->Judgements[0].Items.end());
        QVERIFY2(failing->Item.startsWith("ВН отв. 1"), qPrintable(failing->Item));
    }

    void meterIntoProtocol()
    {
        protocol::TProtocol p;
        p.Nameplate = records::Plate();
        // An empty table gives no test and no plot.
        meter::AddResistances(p, meter::TResistanceData::EmptyTable());
        QVERIFY(p.Tests.empty());
        QVERIFY(p.Plots.empty());

        meter::AddResistances(p, records::Meter());
        QCOMPARE(p.Tests.size(), 1u);
        // The plot's first value, tap 1 AB, is 2.389 × (235 + 75) / (235 + 20) = 2.389 × 310 / 255
        // ≈ 2.904.
        QCOMPARE(p.Plots.size(), 1u);
        // Tap 1, AB, at 75 °C as the tables: copper measured at 20 °C.
        QCOMPARE(*p.Plots[0].Series[0].Values[0], double(2.389f) * 310 / 255);
    }

    // One protocol of both instruments, as either program and the office tool make it: the test
    // set first, its load loss corrected by the meter's grid, then the meter's grid; an instrument
    // without data is left out.
    void bothInstruments()
    {
        const testset::TResults testSet = records::TestSet();
        const meter::TResistanceTable grid = records::Meter();
        protocol::TProtocol both;
        both.Nameplate = records::Plate();
        // The test set's number, 0042, becomes the first instrument's number; the meter's entry
        // follows second, with the role that MeterInstrument gives.
        instruments::AddInstruments(both, {&testSet, "M712", "0042", &grid, {}, {}});
        QCOMPARE(both.Header.Instruments.size(), 2u);
        QCOMPARE(both.Header.Instruments[0].Number, "0042");
        QCOMPARE(both.Header.Instruments[1].Role, meter::MeterInstrument().Role);
        // The test set's tests must match what ProtocolTests gives with the meter's grid, so the
        // joint protocol carries the corrected load loss.
        const auto corrected = testset::ProtocolTests(testSet, records::Plate(), meter::ResistanceGrid(grid));
        QCOMPARE(both.Tests.size(), corrected.size() + 1);
        // Only the judgements are compared, test by test from the front; the meter's test follows
        // as the last one.
        QVERIFY(std::equal(corrected.begin(), corrected.end(), both.Tests.begin(),
                           [](const auto& a, const auto& b) { return a.Judgements == b.Judgements; }));
        QVERIFY(both.Tests.back().Judgements == meter::ProtocolTest(grid, records::Plate())->Judgements);
        QCOMPARE(both.Tests.back().Tables.size(), 1u);
        QCOMPARE(both.Plots.size(), 2u);

        protocol::TProtocol meterOnly;
        meterOnly.Nameplate = records::Plate();
        // With no test-set record only the meter appears, under the name passed here.
        instruments::AddInstruments(meterOnly, {nullptr, {}, {}, &grid, "M712R", {}});
        QCOMPARE(meterOnly.Header.Instruments.size(), 1u);
        QCOMPARE(meterOnly.Header.Instruments[0].Name, "M712R");
        QCOMPARE(meterOnly.Tests.size(), 1u);
    }
};

QTEST_GUILESS_MAIN(TestProtocolTests)
#include "tst_protocoltests.moc"
