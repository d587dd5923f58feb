/*
 * Builds the resistance part of the protocol. The window's titles and cell texts become a result
 * table, and testobject judges the same values as an ohm grid against the nameplate.
 * AddResistances appends both the test and the resistance plot, but only when ProtocolTest finds
 * at least one shown value.
 */
#include "protocoltests.h"

#include "judging.h"

#include <algorithm>

namespace meter {

namespace {

protocol::TResultTable GridTable(const TResistanceTable& table)
{
    protocol::TResultTable result;
    for (int column = 0; column < ColumnCount; ++column)
        result.ColumnTitles << ColumnTitle(column);
    for (int row = 0; row < RowCount; ++row) {
        result.RowTitles << RowTitle(row);
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells << ResistanceText(table, row, column);
        result.Cells.push_back(cells);
    }
    return result;
}

} // namespace

std::optional<protocol::TTest> ProtocolTest(const TResistanceTable& table, const testobject::TNameplate& nameplate)
{
    protocol::TResultTable shown = GridTable(table);
    // A cell without a value formats as empty text, so a row with nothing to show joins to an
    // empty string. If every row does, no test is made.
    if (std::ranges::all_of(shown.Cells, [](const QStringList& row) { return row.join(QString()).isEmpty(); }))
        return std::nullopt;
    return protocol::TTest{QStringLiteral("Сопротивление обмоток постоянному току"), {std::move(shown)},
                           testobject::JudgeResistances(nameplate, ResistanceGrid(table))};
}

protocol::TInstrument MeterInstrument(const QString& name, const QString& number)
{
    return {QStringLiteral("Измеритель сопротивления обмоток"), name, number};
}

void AddResistances(protocol::TProtocol& protocol, const TResistanceTable& table)
{
    std::optional<protocol::TTest> test = ProtocolTest(table, protocol.Nameplate);
    if (!test)
        return;
    protocol.Tests.push_back(std::move(*test));
    // The plot is judged against the same protocol nameplate as the test, so both describe one
    // table.
    protocol.Plots.push_back(protocol::ResistancePlot(protocol.Nameplate, ResistanceGrid(table)));
}

} // namespace meter
