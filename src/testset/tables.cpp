/*
 * Turns raw result records into the texts of the grids and the export. Each fill function first
 * brings its table to the row count. Then, for each of the three columns, it writes a formatted
 * value where the record's status marks data and an empty text where it does not, so a cleared
 * record blanks its column. The precision of values comes from testobject::TestSetDecimals, while
 * form factors and the clock number have fixed formats.
 */
#include "tables.h"

#include "shell/numberformat.h"
#include "status.h"
#include "testobject/resolution.h"

#include <cmath>

namespace testset {
namespace {

constexpr double MilliamperesPerAmpere = 1000;

// Tables keep the length the window gave them; one made elsewhere is brought to it.
void EnsureRows(TTextTable& table, int rows)
{
    // Only columns of the wrong length are resized: growing pads with empty texts, shrinking drops
    // the tail, and texts within the length are kept.
    for (QStringList& column : table)
        if (column.size() != rows)
            column.resize(rows);
}

} // namespace

TTextTable MakeTextTable(int rows)
{
    TTextTable table;
    EnsureRows(table, rows);
    return table;
}

QString FormatValue(double value)
{
    return shell::FormatFixed(value, testobject::TestSetDecimals(value));
}

QString FormatFormFactor(double value) { return shell::FormatFixed(value, 4); }

int ClockNumber(unsigned angle)
{
    // Rounds to the nearest 30° sector by adding 15 before dividing. The clock then counts the
    // other way: 30° gives 11, 330° gives (345 / 30) % 12 = 11 and so 1, and 355° wraps to 0.
    const unsigned n = ((angle + 15) / 30) % 12;
    return n == 0 ? 0 : int(12 - n);
}

void FillLowVoltageTable(const TLowVoltageResult& record, TTextTable& table)
{
    EnsureRows(table, LowVoltageRows);
    for (std::size_t w = 0; w < 3; ++w) {
        QStringList& column = table[w];
        // Each winding has its own status word, so one winding's column can show while another
        // stays blank.
        const bool data = HasData(record.Status[w]);
        column[1] = data ? FormatValue(record.Voltage[w]) : QString();
        // Records hold amperes and the grid row is in mA: 0.0123 A shows as 12.3.
        column[2] = data ? FormatValue(record.Current[w] * MilliamperesPerAmpere) : QString();
        column[3] = data ? FormatValue(record.Power[w]) : QString();
        // Needs data and a clear NoFormFactor bit, so the form factor can be blank while the other
        // rows of the winding show.
        column[0] = FormFactorValid(record.Status[w]) ? FormatFormFactor(record.FormFactor[w]) : QString();
    }
    // The three windings are measured one at a time; the total needs all three.
    const bool all = HasData(record.Status[0]) && HasData(record.Status[1]) && HasData(record.Status[2]);
    const double sum = double(record.Power[0]) + record.Power[1] + record.Power[2];
    // Half the sum of the three winding powers: 10, 12 and 14 W give 18 W.
    table[0][4] = all ? FormatValue(sum / 2) : QString();
}

void FillThreePhaseTable(const TThreePhaseResult& record, TTextTable& table)
{
    EnsureRows(table, ThreePhaseRows);
    const bool data = HasData(record.Status);
    const bool formFactor = FormFactorValid(record.Status);
    for (std::size_t p = 0; p < 3; ++p) {
        QStringList& column = table[p];
        column[1] = data ? FormatValue(record.PhaseVoltage[p]) : QString();
        column[2] = data ? FormatValue(record.LineVoltage[p]) : QString();
        column[3] = data ? FormatValue(record.Current[p]) : QString();
        column[4] = data ? FormatValue(record.Power[p]) : QString();
        column[0] = formFactor ? FormatFormFactor(record.FormFactor[p]) : QString();
    }
    const double sum = double(record.Power[0]) + record.Power[1] + record.Power[2];
    // A plain sum of the three phases, shown whenever the single status word marks data.
    table[0][5] = data ? FormatValue(sum) : QString();
}

void FillRatioTable(const TRatioResult& record, TTextTable& table)
{
    EnsureRows(table, RatioRows);
    const bool data = HasData(record.Status);
    for (std::size_t p = 0; p < 3; ++p) {
        QStringList& column = table[p];
        const int pair = int(p);
        column[1] = data ? FormatValue(record.LowPhaseVoltage[p]) : QString();
        column[2] = data ? FormatValue(record.LowLineVoltage[p]) : QString();
        column[3] = data ? FormatValue(record.HighPhaseVoltage[p]) : QString();
        column[4] = data ? FormatValue(record.HighLineVoltage[p]) : QString();
        // Each pair has its own form-factor bit, 14 + pair, checked together with the data bit.
        column[0] = PhaseFormFactorValid(record.Status, pair) ? FormatFormFactor(record.FormFactor[p]) : QString();
        // Without a low-voltage reading the ratio is not defined: the cell stays empty.
        const bool ratio = PhaseRatioValid(record.Status, pair);
        const double low = record.LowLineVoltage[p];
        // The ratio is high-side over low-side line voltage, so 10000 V / 400 V gives 25. A zero
        // low voltage leaves the cell empty rather than dividing.
        column[5] = ratio && low != 0 ? FormatValue(double(record.HighLineVoltage[p]) / low) : QString();
        // The group cell uses the same pair bit as the ratio, but it is filled even when the low
        // voltage is zero.
        column[6] = ratio ? QString::number(ClockNumber(record.Angle[p])) : QString();
    }
}

} // namespace testset
