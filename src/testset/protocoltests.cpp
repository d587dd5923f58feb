/*
 * Builds the protocol's test sections from the test set's results. ProtocolTests fills every table
 * on a copy, judges all modes once through JudgeTestSet, and emits a section only for each mode
 * that holds data, with its grid tables and its judgement sheets. The sections always come in the
 * order low voltage, no load, short circuit, ratio. AddTestSet appends these sections to a
 * protocol, collects the names of tests not made, and adds the ratio plot when any tap has data.
 */
#include "protocoltests.h"

#include "judging.h"
#include "modes.h"
#include "status.h"
#include "strings.h"

#include <algorithm>

namespace testset {

namespace {

using protocol::TResultTable;
using protocol::TTest;

// JudgeTestSet's sheets, in its order.
enum TJudged { LowVoltageJudged, NoLoadJudged, ShortCircuitJudged, RatioJudged, GroupJudged };

// The sheets of one test.
testobject::TJudgementSheet Sheets(const testobject::TJudgementSheet& all, std::initializer_list<TJudged> which)
{
    // Indices past the end of `all` are skipped, so a shorter judgement list gives fewer sheets
    // instead of an out-of-range read.
    testobject::TJudgementSheet sheets;
    for (const TJudged i : which)
        if (std::size_t(i) < all.size())
            sheets.push_back(all[std::size_t(i)]);
    return sheets;
}

QString ModeName(TMode mode)
{
    // ModeNames is indexed by the enum value, so its order must follow TMode's.
    return ModeNames()[int(mode)];
}

// The text table turned the grid's way: one list of texts per row.
TResultTable GridTable(const QString& title, const QStringList& columns, const QStringList& rows,
                       const TTextTable& table)
{
    // The text table is read by column (0 to 2), and each grid row takes the row-th text of each
    // column; the number of rows comes from `rows`.
    TResultTable result{title, {}, columns, rows, {}};
    for (int row = 0; row < rows.size(); ++row)
        result.Cells.push_back({table[0].value(row), table[1].value(row), table[2].value(row)});
    return result;
}

bool HasAnyData(const TLowVoltageResult& record)
{
    return std::ranges::any_of(record.Status, [](std::uint32_t status) { return HasData(status); });
}

bool HasAnyTap(const TResults& results)
{
    return std::ranges::any_of(results.RatioData, [](const TRatioResult& record) { return HasData(record.Status); });
}

TTest RatioTest(const TResults& results, const testobject::TJudgementSheet& judged)
{
    // The ratio section carries both the ratio and the group sheets, and one table per tap with
    // data, each titled with its tap name.
    TTest test{ModeName(TMode::Ratio), {}, Sheets(judged, {RatioJudged, GroupJudged})};
    for (int tap = 0; tap < TapCount; ++tap)
        if (HasData(results.RatioData[std::size_t(tap)].Status))
            test.Tables.push_back(
                GridTable(TapName(tap), PhaseColumnTitles(), RatioCaptions(), results.RatioTable[std::size_t(tap)]));
    return test;
}

} // namespace

std::vector<TTest> ProtocolTests(const TResults& results, const testobject::TNameplate& nameplate,
                                 const std::optional<testobject::TResistanceGrid>& resistances, QStringList* notMade)
{
    TResults filled = results; // the window's tables may show another tap or be stale
    filled.FillAllTables();
    // Judging reads the records, not the tables, so it can take the original results.
    const testobject::TJudgementSheet judged = JudgeTestSet(nameplate, TestSetValues(results), resistances);
    // A sheet not made is exactly one whose mode holds no data, left out below.
    for (const testobject::TJudgedTest& sheet : judged)
        if (notMade && !sheet.Made)
            *notMade += sheet.NotMade;

    std::vector<TTest> tests;
    if (HasAnyData(filled.LowVoltageData))
        tests.push_back({ModeName(TMode::LowVoltage),
                         {GridTable({}, PairColumnTitles(), LowVoltageCaptions(), filled.LowVoltageTable)},
                         Sheets(judged, {LowVoltageJudged})});
    if (HasData(filled.NoLoadData.Status))
        tests.push_back({ModeName(TMode::NoLoad),
                         {GridTable({}, PhaseColumnTitles(), ThreePhaseCaptions(), filled.NoLoadTable)},
                         Sheets(judged, {NoLoadJudged})});
    if (HasData(filled.ShortCircuitData.Status))
        tests.push_back({ModeName(TMode::ShortCircuit),
                         {GridTable({}, PhaseColumnTitles(), ThreePhaseCaptions(), filled.ShortCircuitTable)},
                         Sheets(judged, {ShortCircuitJudged})});
    if (HasAnyTap(filled))
        tests.push_back(RatioTest(filled, judged));
    return tests;
}

protocol::TInstrument TestSetInstrument(const QString& name, const QString& number)
{
    return {QStringLiteral("Измеритель параметров трансформаторов"), name, number};
}

void AddTestSet(protocol::TProtocol& protocol, const TResults& results,
                const std::optional<testobject::TResistanceGrid>& resistances)
{
    // Judges against the protocol's own nameplate and appends after any tests the protocol already
    // holds.
    for (TTest& test : ProtocolTests(results, protocol.Nameplate, resistances, &protocol.NotMade))
        protocol.Tests.push_back(std::move(test));
    // The plot is added only when at least one tap has data, which is the same condition that adds
    // the ratio section.
    if (HasAnyTap(results))
        protocol.Plots.push_back(protocol::RatioPlot(protocol.Nameplate, TestSetValues(results)));
}

} // namespace testset
