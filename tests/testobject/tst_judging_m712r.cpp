// The resistance table as the judgements see it: ohms, every cell without a value empty.
#include "meter/judging.h"

#include <QtTest>

#include <limits>

class TestJudgingM712R : public QObject
{
    Q_OBJECT

private slots:
    void grid()
    {
        meter::TResistanceData data;
        data.SetEntry(0, 0, 0.0016f);
        data.SetEntry(4, 3, 0.7f);
        data.SetEntry(4, 4, std::numeric_limits<float>::quiet_NaN());
        data.SetEntry(10, 5, 2500.0f); // above the grid's ">2k" is still a value
        // What a damaged or foreign file may hold is no value.
        data.SetEntry(5, 5, -0.0005f);
        data.SetEntry(6, 1, std::numeric_limits<float>::infinity());
        data.SetEntry(7, 0, 0.0f);
        const auto grid = meter::ResistanceGrid(data.ResistanceTable);
        int present = 0;
        for (const auto& row : grid)
            for (const auto& value : row)
                present += value.has_value();
        QCOMPARE(present, 3);
        QCOMPARE(*grid[0][0], double(0.0016f));
        QCOMPARE(*grid[4][3], double(0.7f));
        QCOMPARE(*grid[10][5], 2500.0);
    }
};

QTEST_GUILESS_MAIN(TestJudgingM712R)
#include "tst_judging_m712r.moc"
