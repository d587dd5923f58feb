// A full protocol made by hand: a 630 kVA Dyn11 transformer, the four tests of the test set with
// ten taps, the whole resistance grid, both plots, and one failing tap (tap 7, pair BC, +0.80 %).
#pragma once

#include "protocol/protocol.h"
#include "shell/numberformat.h"

#include <cmath>

namespace fixture {

using namespace protocol;
using testobject::TJudgedTest;
using testobject::TJudgement;
using testobject::TVerdict;

// The fixture has ten taps; the tap loops below run from 1 to Taps, and RatioTable, RatioTest and
// ResistanceTest all make one entry per tap.
inline constexpr int Taps = 10;
inline constexpr int FailingTap = 7;
// An index into Pairs, so 1 is the second pair, BC.
inline constexpr int FailingPair = 1; // BC
// In percent above the declared ratio. At tap 7 this gives 24.0625 * 1.008 = 24.255, the figure
// the failing-tap check in tst_protocol.cpp looks for.
inline constexpr double FailingDeviation = 0.80;

// The order here is the pair index used everywhere in this file: 0 is AB, 1 is BC and 2 is CA.
inline const QStringList Pairs{QStringLiteral("AB"), QStringLiteral("BC"), QStringLiteral("CA")};

// The test set's grids: 3 to 0 decimals as the value grows.
inline QString Reading(double value)
{
    // The magnitude picks the number of decimals, so a negative reading gets the same grid as a
    // positive one. For example, 1402.3 is at least 1000 and keeps 1 decimal, 380.12 keeps 2, and
    // 16.21 keeps 3.
    const double m = std::abs(value);
    return shell::FormatFixed(value, m >= 10000 ? 0 : m >= 1000 ? 1 : m >= 100 ? 2 : 3);
}

// The resistance meter's grid.
inline QString Resistance(double x)
{
    // The thresholds sit just below each power of ten. For example, 0.00164 is under 0.9999 and
    // gets 4 decimals ("0.0016"), while 2.1473 * 1.1125 = 2.389 gets 3 decimals. A negative x also
    // falls into the 4-decimal branch.
    return shell::FormatFixed(x, x > 999.9 ? 0 : x >= 99.99 ? 1 : x >= 9.999 ? 2 : x < 0.9999 ? 4 : 3);
}

// Each call builds a new nameplate. MeasuredRatio and RatioTest call it again for every tap and
// pair, so the declared ratios always come from these same numbers.
inline testobject::TNameplate Plate()
{
    testobject::TNameplate n;
    n.SerialNumber = QStringLiteral("Т-4711");
    n.Description = QStringLiteral("ТМГ-630/10-У1");
    n.RatedPowerKva = 630;
    n.HighVoltage = 10000;
    n.LowVoltage = 400;
    n.FrequencyHz = 50;
    n.TapCount = Taps;
    n.Tap1OffsetPercent = 11.25;
    n.TapStepPercent = 2.5;
    QString error;
    testobject::SetVectorGroup(n, QStringLiteral("Dyn11"), error);
    n.HighMaterial = testobject::TMaterial::Copper;
    n.LowMaterial = testobject::TMaterial::Aluminium;
    n.NoLoadLossW = 1050;
    n.NoLoadCurrentPercent = 1.8;
    n.LoadLossW = 7600;
    n.ImpedancePercent = 5.5;
    n.WindingTemperature = 18.5;
    return n;
}

// The measured deviation of the ratio from the plate, %: small, but one pair of one tap is off.
inline double RatioDeviation(int tap, int pair)
{
    if (tap == FailingTap && pair == FailingPair)
        return FailingDeviation;
    // Without the failing pair, the deviation stays within ±0.08 %. For example, tap 1 with pair 0
    // gives (1 % 5 - 2) * 0.04 = -0.04, and tap 3 with pair 2 gives (5 % 5 - 2) * 0.04 = -0.08.
    // This keeps every other pair well inside the ±0.5 % limit that RatioTest applies.
    return 0.04 * ((tap + pair) % 5 - 2);
}

inline double MeasuredRatio(int tap, int pair)
{
    // The optional from DeclaredRatio is dereferenced without a check, so the tap must be one the
    // plate declares (1 to Taps here).
    return *testobject::DeclaredRatio(Plate(), tap) * (1 + RatioDeviation(tap, pair) / 100);
}

inline testobject::TTestSetValues TestSetValues()
{
    testobject::TTestSetValues values;
    for (int tap = 1; tap <= Taps; ++tap) {
        testobject::TRatioValues r;
        for (int pair = 0; pair < 3; ++pair) {
            // Every pair gets clock number 11, which matches the Dyn11 group set on the plate.
            // This array and RatioTable both take their ratios from MeasuredRatio, so the plot and
            // the tables agree.
            r.Ratio[std::size_t(pair)] = MeasuredRatio(tap, pair);
            r.Clock[std::size_t(pair)] = 11;
        }
        // Taps are numbered from 1, but the array is indexed from 0.
        values.Ratio[std::size_t(tap - 1)] = r;
    }
    return values;
}

// Ohms: the low-voltage winding, then the high-voltage winding growing with its turns.
inline double GridResistance(int row, int column)
{
    // Each column adds 0.2 %, so the six columns are close to each other but never equal. Columns
    // 0 to 2 use the line-to-line base and columns 3 to 5 the phase-to-neutral base.
    const double spread = 1 + 0.002 * column;
    if (row == 0)
        return (column < 3 ? 0.00164 : 0.00082) * spread;
    // The turns factor follows the plate's tap range. Row 1 (tap 1) gives 1 + 11.25/100 = 1.1125,
    // and row 10 gives 1 + (11.25 - 22.5)/100 = 0.8875, so the high-voltage resistance falls from
    // tap to tap.
    const double turns = 1 + (11.25 - 2.5 * (row - 1)) / 100;
    return (column < 3 ? 2.1473 : 3.2209) * turns * spread;
}

inline testobject::TResistanceGrid Grid()
{
    testobject::TResistanceGrid grid;
    // The grid fills every cell. ResistanceTest dereferences each one and titles the rows with one
    // low-voltage title plus Taps tap titles, so the row count must stay within that.
    for (int row = 0; row < testobject::ResistanceRows; ++row)
        for (int column = 0; column < testobject::ResistanceColumns; ++column)
            grid[std::size_t(row)][std::size_t(column)] = GridResistance(row, column);
    return grid;
}

inline TJudgement Judged(const QString& item, const QString& quantity, double measured, std::optional<double> declared,
                         const QString& tolerance, TVerdict verdict, const QString& note = {})
{
    std::optional<double> deviation;
    // With no declared value there is no deviation. For example, 1068.2 measured against 1050
    // declared gives (18.2 / 1050) * 100 = +1.73 %.
    if (declared)
        deviation = (measured - *declared) / *declared * 100;
    return {item, quantity, measured, declared, deviation, tolerance, verdict, note};
}

inline TResultTable ThreeColumns(const QString& title, const QStringList& rows, const std::vector<QStringList>& cells)
{
    // The second field is left empty, and the columns are always the three pairs.
    return {title, {}, Pairs, rows, cells};
}

inline TTest LowVoltageTest()
{
    const QStringList rows{QStringLiteral("Кф"), QStringLiteral("U, В"), QStringLiteral("I, мА"),
                           QStringLiteral("P, Вт"), QStringLiteral("Pобщ.")};
    const std::vector<QStringList> cells{
        {QStringLiteral("1.1107"), QStringLiteral("1.1109"), QStringLiteral("1.1102")},
        {Reading(380.12), Reading(380.47), Reading(379.86)},
        {Reading(1402.3), Reading(1012.8), Reading(1398.6)},
        {Reading(353.41), Reading(301.22), Reading(349.87)},
        {Reading((353.41 + 301.22 + 349.87) / 2), {}, {}},
    };
    TTest test{QStringLiteral("Рхх при малом напряжении"), {ThreeColumns({}, rows, cells)}, {}};
    test.Judgements.push_back(TJudgedTest{
        QStringLiteral("Холостой ход при малом напряжении"),
        {Judged(QStringLiteral("Потери ХХ"), QStringLiteral("P0, Вт"), 1044.6, 1050, QStringLiteral("+15 %"),
                TVerdict::Pass),
         {QStringLiteral("Ток ХХ"), QStringLiteral("i0, %"), {}, 1.8, {}, {}, TVerdict::NotJudged,
          QStringLiteral("нет линейного тока")}}});
    return test;
}

inline std::vector<QStringList> ThreePhaseCells(double volts, double amperes, double watts)
{
    // The phase voltage is the line voltage divided by √3. For example, 400.3 V gives 231.11 V,
    // and the other two phases differ from it by ±0.2 %.
    const double phase = volts / std::sqrt(3.0);
    return {{QStringLiteral("1.1106"), QStringLiteral("1.1108"), QStringLiteral("1.1104")},
            {Reading(phase), Reading(phase * 1.002), Reading(phase * 0.998)},
            {Reading(volts), Reading(volts * 1.001), Reading(volts * 0.999)},
            {Reading(amperes), Reading(amperes * 0.97), Reading(amperes * 1.01)},
            {Reading(watts * 0.34), Reading(watts * 0.31), Reading(watts * 0.35)},
            {Reading(watts), {}, {}}};
}

inline const QStringList& ThreePhaseRows()
{
    // The list is built once on first use and returned by reference, so both three-phase tests
    // share one list.
    static const QStringList rows{QStringLiteral("Кф"), QStringLiteral("Uфаз, В"), QStringLiteral("Uлин, В"),
                                  QStringLiteral("I, А"), QStringLiteral("P, Вт"), QStringLiteral("Pобщ.")};
    return rows;
}

inline TTest ThreePhaseTest(const QString& title, double volts, double amperes, double watts, TJudgedTest judged)
{
    return {title, {ThreeColumns({}, ThreePhaseRows(), ThreePhaseCells(volts, amperes, watts))}, {judged}};
}

inline TTest NoLoadTest()
{
    return ThreePhaseTest(QStringLiteral("Рхх при номинальном напряжении"), 400.3, 16.21, 1068.2,
                          {QStringLiteral("Холостой ход"),
                           {Judged(QStringLiteral("Потери ХХ"), QStringLiteral("P0, Вт"), 1068.2, 1050,
                                   QStringLiteral("+15 %"), TVerdict::Pass),
                            Judged(QStringLiteral("Ток ХХ"), QStringLiteral("i0, %"), 1.7837, 1.8,
                                   QStringLiteral("+30 %"), TVerdict::Pass)}});
}

inline TTest LoadTest()
{
    // The table shows 7341.5 W, while the judged loss is 7712.4 W with its note. The judgement
    // compares 7712.4 with 7600, which gives +1.48 %.
    return ThreePhaseTest(QStringLiteral("Ркз при номинальном напряжении"), 538.6, 35.82, 7341.5,
                          {QStringLiteral("Короткое замыкание"),
                           {Judged(QStringLiteral("Потери КЗ"), QStringLiteral("Pк, Вт"), 7712.4, 7600,
                                   QStringLiteral("+15 %"), TVerdict::Pass, QStringLiteral("приведено к 75 °C")),
                            Judged(QStringLiteral("Напряжение КЗ"), QStringLiteral("uк, %"), 5.6218, 5.5,
                                   QStringLiteral("±10 %"), TVerdict::Pass)}});
}

inline TResultTable RatioTable(int tap)
{
    const QStringList rows{QStringLiteral("Кф"),          QStringLiteral("Uнн. фаз, В"), QStringLiteral("Uнн. лин, В"),
                           QStringLiteral("Uвн. фаз, В"), QStringLiteral("Uвн. лин, В"), QStringLiteral("Кт"),
                           QStringLiteral("Группа")};
    std::vector<QStringList> cells(7);
    for (int pair = 0; pair < 3; ++pair) {
        // The low-voltage readings step 99.85, 99.95 and 100.05 across the pairs. Multiplying by
        // the measured ratio makes the Кт row, high / low, equal MeasuredRatio up to rounding.
        const double low = 99.85 + 0.1 * pair;
        const double high = low * MeasuredRatio(tap, pair);
        // This gives "1.1104", "1.1105" and "1.1106" for pairs 0 to 2.
        cells[0] << QStringLiteral("1.110%1").arg(pair + 4);
        cells[1] << Reading(low / std::sqrt(3.0));
        cells[2] << Reading(low);
        // The phase and line rows on the high-voltage side get the same reading.
        cells[3] << Reading(high);
        cells[4] << Reading(high);
        cells[5] << Reading(high / low);
        cells[6] << QStringLiteral("11");
    }
    return ThreeColumns(QStringLiteral("Отвод %1").arg(tap), rows, cells);
}

inline TTest RatioTest()
{
    TTest test{QStringLiteral("Коэф. трансформации и группа соед. обмоток"), {}, {}};
    TJudgedTest ratio{QStringLiteral("Коэффициент трансформации"), {}};
    TJudgedTest group{QStringLiteral("Группа соединения"), {}};
    for (int tap = 1; tap <= Taps; ++tap) {
        test.Tables.push_back(RatioTable(tap));
        const QString item = QStringLiteral("Отв. %1").arg(tap);
        for (int pair = 0; pair < 3; ++pair) {
            // Only tap 7, pair BC, at 0.80 % exceeds 0.5. That makes one Fail among the 30 ratio
            // items, while the 10 group items all pass.
            const bool fails = std::abs(RatioDeviation(tap, pair)) > 0.5;
            ratio.Items.push_back(Judged(item + QStringLiteral(", ") + Pairs[pair], QStringLiteral("Кт"),
                                         MeasuredRatio(tap, pair), testobject::DeclaredRatio(Plate(), tap),
                                         QStringLiteral("±0.5 %"), fails ? TVerdict::Fail : TVerdict::Pass));
        }
        group.Items.push_back(Judged(item, QStringLiteral("Группа"), 11, 11, QStringLiteral("0"), TVerdict::Pass));
    }
    test.Judgements = {ratio, group};
    return test;
}

inline TTest ResistanceTest()
{
    // The columns are the three line pairs followed by AN, BN and CN, six in all, which matches
    // the two bases in GridResistance. The row titles begin with the low-voltage row; the tap rows
    // are added below.
    TResultTable table{{}, {}, Pairs + QStringList{QStringLiteral("AN"), QStringLiteral("BN"), QStringLiteral("CN")},
                       {QStringLiteral("НН")}, {}};
    for (int tap = 1; tap <= Taps; ++tap)
        table.RowTitles << QStringLiteral("ВН отв. %1").arg(tap);
    const testobject::TResistanceGrid grid = Grid();
    TJudgedTest balance{QStringLiteral("Сопротивление обмоток"), {}};
    for (int row = 0; row < testobject::ResistanceRows; ++row) {
        QStringList cells;
        for (int column = 0; column < testobject::ResistanceColumns; ++column)
            cells << Resistance(*grid[std::size_t(row)][std::size_t(column)]);
        table.Cells.push_back(cells);
        // Every row gets the same balance figure of 0.3992 % with no declared value, so there is
        // no deviation to show.
        balance.Items.push_back({table.RowTitles[row], QStringLiteral("ΔR, %"), 0.3992, {}, {},
                                 QStringLiteral("2 %"), TVerdict::Pass, {}});
    }
    return {QStringLiteral("Сопротивление обмоток постоянному току"), {table}, {balance}};
}

inline TProtocol Full()
{
    TProtocol p;
    p.Header.Number = QStringLiteral("17/26");
    p.Header.DateTime = QDateTime(QDate(2026, 3, 14), QTime(10, 42));
    p.Header.Place = QStringLiteral("ПС 110/10 кВ «Северная», ячейка 5");
    p.Header.Operator = QStringLiteral("Иванов И. И.");
    p.Header.Instruments = {{QStringLiteral("Измеритель параметров трансформаторов"), QStringLiteral("M712"),
                             QStringLiteral("0420")},
                            {QStringLiteral("Измеритель сопротивления обмоток"), {}, {}}};
    p.Nameplate = Plate();
    // This order is the order that ExpectedTestTexts requires the tests to appear in the PDF text.
    p.Tests = {LowVoltageTest(), NoLoadTest(), LoadTest(), RatioTest(), ResistanceTest()};
    // The plots are built from the same plate, ratios and grid as the tests, so the failing tap
    // appears in the ratio plot too.
    p.Plots = {RatioPlot(p.Nameplate, TestSetValues()), ResistancePlot(p.Nameplate, Grid())};
    return p;
}

} // namespace fixture
