// The resistance table: its byte layout, titles, undo copy, clearing and what the grid is handed.
#include "meter/resistance.h"

#include <QtTest>

#include <cmath>
#include <map>

using namespace meter;

namespace {

// The grid as ShowResistanceTable / ShowResistanceCell leave it: (column, row) -> text.
using TGrid = std::map<std::pair<int, int>, QString>;

// Each callback call writes its text under (column, row), so a cell handed twice keeps the last
// text; the map orders keys by column first, then row, which the first and last checks below rely
// on.
TGrid Shown(const TResistanceTable& table)
{
    TGrid grid;
    ShowResistanceTable(table, [&grid](int column, int row, const QString& text) {
        grid[{column, row}] = text;
    });
    return grid;
}

} // namespace

class TestResistance : public QObject
{
    Q_OBJECT

private slots:
    // Each row takes 24 bytes, six 4-byte floats, so entry (2, 3) sits at 24 * 2 + 4 * 3 = 60 and
    // the last entry (10, 5) at 240 + 20 = 260; entries never set, such as (0, 0) and (0, 1), hold
    // NoValue, whose bytes here are those of -1.0f.
    void byteLayout()
    {
        TResistanceData data;
        data.SetEntry(2, 3, 12.5f);
        data.SetEntry(10, 5, 0.0125f);
        const auto bytes = TableBytes(data.ResistanceTable);
        const auto floatAt = [&bytes](std::size_t offset) {
            float value;
            std::memcpy(&value, bytes.data() + offset, 4);
            return value;
        };
        QCOMPARE(floatAt(24 * 2 + 4 * 3), 12.5f);
        QCOMPARE(floatAt(24 * 10 + 4 * 5), 0.0125f);
        QCOMPARE(floatAt(0), NoValue);
        // Little-endian -1.0f.
        QCOMPARE((std::array<int, 4>{bytes[4], bytes[5], bytes[6], bytes[7]}),
                 (std::array<int, 4>{0, 0, 0x80, 0xBF}));
    }

    // Bytes run i * 7 + 1, wrapping past 255; the final check asks that save, clear and restore
    // give back every byte, the NaN's payload included, not just a value that compares alike.
    void bytesRoundTripBitForBit()
    {
        std::array<std::uint8_t, TableBytesSize> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t(i * 7 + 1);
        bytes[3] = 0x7F; // entry 0: a signalling NaN with a payload
        bytes[2] = 0x81;
        TResistanceData data;
        LoadTableBytes(data.ResistanceTable, bytes);
        QVERIFY(std::isnan(data.Entry(0, 0)));
        data.SaveResistanceTable();
        data.ClearResistanceTable();
        data.RestoreResistanceTable();
        QCOMPARE(TableBytes(data.ResistanceTable), bytes);
    }

    // Row titles name index 0 and the taps 1 to 10, column titles cover indices 0 to 5, and any
    // index past those, or negative, gets an empty title.
    void titles_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("column");
        QTest::newRow("0") << 0 << "НН"
                           << "AB";
        QTest::newRow("1") << 1 << "ВН отв. 1"
                           << "BC";
        QTest::newRow("5") << 5 << "ВН отв. 5"
                           << "CN";
        QTest::newRow("6") << 6 << "ВН отв. 6"
                           << "";
        QTest::newRow("10") << 10 << "ВН отв. 10"
                            << "";
        QTest::newRow("11") << 11 << ""
                            << "";
        QTest::newRow("-1") << -1 << ""
                            << "";
    }

    void titles()
    {
        QFETCH(int, index);
        QTEST(RowTitle(index), "row");
        QTEST(ColumnTitle(index), "column");
    }

    // Grid coordinates are entry indices plus one, leaving row 0 and column 0 for titles, so the
    // cells run from (1, 1) to (ColumnCount, RowCount); clearing empties only the working table,
    // not the undo copy.
    void freshAndClearedTablesAreEmpty()
    {
        TResistanceData data;
        for (const TResistanceTable* table : {&data.ResistanceTable, &data.ResistanceSaved})
            for (float value : *table)
                QCOMPARE(value, NoValue);
        const TGrid grid = Shown(data.ResistanceTable);
        QCOMPARE(grid.size(), std::size_t(EntryCount));
        QCOMPARE(grid.begin()->first, std::make_pair(1, 1)); // never a title cell
        QCOMPARE(grid.rbegin()->first, std::make_pair(ColumnCount, RowCount));
        for (const auto& cell : grid)
            QVERIFY(cell.second.isEmpty());

        data.SetEntry(4, 1, 2.5f);
        data.SaveResistanceTable();
        data.ClearResistanceTable();
        QCOMPARE(data.Entry(4, 1), NoValue);
        QCOMPARE(data.ResistanceSaved[std::size_t(EntryIndex(4, 1))], 2.5f); // the undo copy stays
    }

    // A run: save, empty the picked cell, store what the meter measured; then undo.
    void undoRestoresTheOldTexts()
    {
        // Entry (0, 0) starts at 0.1234 and (3, 2) starts empty; each pass is undone, so both must
        // come back as they were.
        TResistanceData data;
        data.SetEntry(0, 0, 0.1234f);
        for (const auto& [row, column] : {std::pair{0, 0}, std::pair{3, 2}}) {
            data.SaveResistanceTable();
            data.SetEntry(row, column, NoValue);
            data.SetEntry(row, column, 12.5f);
            // SetEntry takes (row, column) while the grid is keyed (column, row), both shifted by
            // one: entry (3, 2) shows at grid cell (3, 4).
            QCOMPARE(Shown(data.ResistanceTable).at(std::pair{column + 1, row + 1}), QStringLiteral("12.50"));
            data.RestoreResistanceTable();
        }
        const TGrid grid = Shown(data.ResistanceTable);
        QCOMPARE(grid.at(std::pair{1, 1}), QStringLiteral("0.1234"));
        QCOMPARE(grid.at(std::pair{3, 4}), QString()); // was empty, is empty again
    }

    void outsideTheTable_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("row -1") << -1 << 0;
        QTest::newRow("row 11") << 11 << 0;
        QTest::newRow("column -1") << 0 << -1;
        QTest::newRow("column 6") << 0 << 6;
        QTest::newRow("far away") << 1000000 << 1000000;
    }

    // A row outside 0 to 10 or a column outside 0 to 5 is ignored on write, reads as NoValue, has
    // no text and never reaches the grid callback; the whole table stays equal to the empty one.
    void outsideTheTable()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        TResistanceData data;
        data.SetEntry(row, column, 5.0f);
        QCOMPARE(data.Entry(row, column), NoValue);
        QCOMPARE(data.ResistanceTable, TResistanceData::EmptyTable());
        QCOMPARE(ResistanceText(data.ResistanceTable, row, column), QString());
        bool called = false;
        ShowResistanceCell(data.ResistanceTable, row, column,
                           [&called](int, int, const QString&) { called = true; });
        QVERIFY(!called);
    }

    // The text starts as "x", so an empty result shows the callback ran and handed an empty string
    // for the NaN; entry (1, 1) goes to grid cell (2, 2).
    void nanShowsEmpty()
    {
        TResistanceData data;
        data.SetEntry(1, 1, std::numeric_limits<float>::quiet_NaN());
        QString text = QStringLiteral("x");
        ShowResistanceCell(data.ResistanceTable, 1, 1, [&text](int column, int row, const QString& t) {
            QCOMPARE(std::make_pair(column, row), std::make_pair(2, 2));
            text = t;
        });
        QCOMPARE(text, QString());
    }
};

QTEST_GUILESS_MAIN(TestResistance)
#include "tst_resistance.moc"
