/*
 * CheckExport strips a byte-order mark and carriage returns and tells the meter's export from the
 * test set's by a leading separator. It then splits the text into rows of fields and runs the
 * matching checks. The checks find blocks by title with BlockOf and rows by their first field, and
 * feed every field through one TChecker, which counts it and writes an ok or WRONG line. True
 * values come from the transformer model: winding losses, nominal losses scaled by measured
 * voltage squared, pair ratios, clock number and cell resistances.
 */
#include "exportcheck.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace sim {

namespace {

// Titles of the two programs' exports.
const QString LowVoltageTitle = QStringLiteral("Рхх при малом напряжении");
const QString NoLoadTitle = QStringLiteral("Рхх при номинальном напряжении");
const QString ShortCircuitTitle = QStringLiteral("Ркз при номинальном напряжении");
const QString RatioTitle = QStringLiteral("Кт");
const QString GroupTitle = QStringLiteral("Группа");
const QString TapPrefix = QStringLiteral("Отвод ");
const QString VoltageRow = QStringLiteral("U, В");
const QString PowerRow = QStringLiteral("P, Вт");
const QString TotalRow = QStringLiteral("Pобщ.");
const QString LineVoltageRow = QStringLiteral("Uлин, В");
const QString LowWindingRow = QStringLiteral("НН");
const QString HighTapPrefix = QStringLiteral("ВН отв. ");
const QString AboveRange = QStringLiteral(">2k");
const QStringList Channels{"AB", "BC", "CA", "AN", "BN", "CN"};

// Only the first MiB of the file is read.
constexpr qsizetype MaxExportSize = 1 << 20;
constexpr double RatioTolerance = 0.001;
constexpr double ResistanceTolerance = 0.005;
constexpr double LossTolerance = 0.01;
constexpr double MeterLimit = 1999; // the meter's program shows ">2k" above it

using TRows = QList<QStringList>;

// How the programs write a number: measured values with fewer decimals as they grow, chosen before
// rounding (so 99.9996 shows as 100.000); resistances by the meter program's own bands.
enum class TFormat { Value, Resistance };

// A value may show its band's decimals or one more, while a resistance must match its band
// exactly; e.g. 123.4 lies in the two-decimal band, so 2 or 3 decimals pass.
bool DecimalsFit(double shown, int decimals, TFormat format)
{
    if (format == TFormat::Resistance)
        return decimals == ResistanceDecimals(shown);
    const int band = ValueDecimals(shown);
    return decimals == band || decimals == band + 1;
}

// A block of an M712 export: its title line up to the next empty line.
struct TBlockRows
{
    TRows Rows;

    // Finds the first row whose first field is the title, or null; rows from QString::split always
    // have at least one field, so r[0] exists.
    const QStringList* Row(const QString& title) const
    {
        const auto at =
            std::find_if(Rows.begin(), Rows.end(), [&](const QStringList& r) { return r[0] == title; });
        return at == Rows.end() ? nullptr : &*at;
    }
};

TBlockRows BlockOf(const TRows& rows, const QString& title)
{
    TBlockRows block;
    auto at = std::find_if(rows.begin(), rows.end(), [&](const QStringList& r) { return r[0] == title; });
    if (at == rows.end())
        return block;
    // Stops at a line that split into one empty field, which is an empty line; a missing title
    // gives an empty block, so every row lookup in it returns null.
    for (++at; at != rows.end() && !(at->size() == 1 && at->first().isEmpty()); ++at)
        block.Rows << *at;
    return block;
}

// The number after a row title's prefix, within 1..last, or 0.
int NumberAfter(const QString& title, const QString& prefix, int last)
{
    if (!title.startsWith(prefix))
        return 0;
    bool ok = false;
    // E.g. TapPrefix followed by 3 gives 3 when last is at least 3; a number outside 1..last or
    // any trailing text gives 0.
    const int n = title.mid(prefix.size()).toInt(&ok);
    return ok && n >= 1 && n <= last ? n : 0;
}

class TChecker
{
public:
    explicit TChecker(const TTransformer& transformer) : T(transformer) {}

    // A number field as either program writes it, with a point or a comma; nothing for an empty or
    // garbled field.
    static std::optional<double> Value(const QString& field, int* decimals = nullptr)
    {
        // Accepts only plain decimals: an optional minus, digits, and an optional point or comma
        // with digits. Exponents, spaces, plus signs and AboveRange fail. Capture 2 is the
        // fraction, so its length is the decimals shown.
        static const QRegularExpression number(QStringLiteral("^-?\\d+([.,](\\d+))?$"));
        const QRegularExpressionMatch m = number.match(field);
        if (!m.hasMatch())
            return std::nullopt;
        if (decimals)
            *decimals = int(m.capturedLength(2));
        return QString(field).replace(',', '.').toDouble();
    }

    // Written as the program writes it, and within a relative tolerance of the truth or one unit of the
    // last digit shown if that is more.
    void Near(const QString& what, const QString& field, double truth, double relative,
              TFormat format = TFormat::Value)
    {
        int decimals = 0;
        const std::optional<double> shown = Value(field, &decimals);
        // E.g. truth 100, relative 0.01, field "100,50": decimals 2 fit the band, allowed max(1,
        // 0.01) = 1, and the difference 0.5 passes. The 1e-9 slack keeps a difference of exactly
        // the allowed amount from failing on rounding.
        const double allowed = std::max(relative * std::abs(truth), std::pow(10.0, -decimals));
        Add(shown && DecimalsFit(*shown, decimals, format) &&
                std::abs(*shown - truth) <= allowed * (1 + 1e-9),
            what, field, Text(truth));
    }

    void Add(bool ok, const QString& what, const QString& shown, const QString& truth)
    {
        ++Result.Checked;
        // Every field counts once; its line shows the field as written and the truth to nine
        // significant digits.
        Result.Wrong += ok ? 0 : 1;
        Result.Lines << QStringLiteral("%1 %2 %3 %4").arg(ok ? "ok" : "WRONG", what, shown, truth);
    }

    static QString Text(double value) { return QString::number(value, 'g', 9); }

    const TTransformer& T;
    TExportCheck Result;
};

void CheckTaps(TChecker& c, const TRows& rows, const QString& title, bool group)
{
    // Rows whose first field is not a tap within 1..TapCount are passed over, and empty pair
    // fields are skipped as not measured.
    for (const QStringList& row : BlockOf(rows, title).Rows) {
        const int tap = NumberAfter(row[0], TapPrefix, TapCount);
        for (int pair = 0; tap > 0 && pair < 3; ++pair) {
            const QString field = row.value(1 + pair);
            const QString where = QStringLiteral("%1 %2").arg(tap).arg(Channels[pair]);
            if (field.isEmpty())
                continue;
            const QString clock = QString::number(c.T.Group().Clock);
            // A group field must equal the nameplate's clock number exactly as text.
            if (group)
                c.Add(field == clock, "group " + where, field, clock);
            else
                c.Near("ratio " + where, field, c.T.PairRatio(tap, pair), RatioTolerance);
        }
    }
}

// The low-voltage test: each winding's loss at the voltage it was measured at, and their total.
void CheckLowVoltage(TChecker& c, const TRows& rows)
{
    const TBlockRows block = BlockOf(rows, LowVoltageTitle);
    const QStringList* volts = block.Row(VoltageRow);
    const QStringList* power = block.Row(PowerRow);
    const QStringList* total = block.Row(TotalRow);
    // Without the voltage and power rows there is nothing to compare.
    if (!volts || !power)
        return;
    double sum = 0;
    int windings = 0;
    for (int w = 0; w < 3; ++w) {
        const std::optional<double> u = TChecker::Value(volts->value(1 + w));
        if (!u || power->value(1 + w).isEmpty())
            continue;
        // Each winding's truth is computed at the voltage the file says it was measured at, so the
        // check holds for any test voltage.
        const double loss = c.T.WindingLoss(w, *u);
        c.Near("low-voltage-loss " + Channels[w], power->value(1 + w), loss, LossTolerance);
        sum += loss;
        ++windings;
    }
    // The total is checked only when all three windings were, against half their summed truths.
    if (total && windings == 3 && !total->value(1).isEmpty())
        c.Near(QStringLiteral("low-voltage-total"), total->value(1), sum / 2, LossTolerance);
}

// A nominal-voltage test: the total loss at the excitation its line voltages show.
void CheckNominal(TChecker& c, const TRows& rows, bool shortCircuit)
{
    const TBlockRows block = BlockOf(rows, shortCircuit ? ShortCircuitTitle : NoLoadTitle);
    const QStringList* volts = block.Row(LineVoltageRow);
    const QStringList* total = block.Row(TotalRow);
    if (!volts || !total || total->value(1).isEmpty())
        return;
    double mean = 0;
    for (int p = 0; p < 3; ++p) {
        const std::optional<double> u = TChecker::Value(volts->value(1 + p));
        // One unreadable line voltage skips the whole block.
        if (!u)
            return;
        mean += *u / 3;
    }
    const TNameplate& n = c.T.Nameplate();
    // Short circuit scales the load loss by the measured mean voltage over the impedance voltage;
    // no load scales the nameplate loss by mean over rated low voltage, e.g. 396 V over 400 V
    // gives factor 0.9801.
    const double rated = shortCircuit ? c.T.HighRatedVolts() * n.ImpedancePercent / 100 : c.T.LowRatedVolts();
    const double loss = (shortCircuit ? c.T.LoadLoss() : n.NoLoadLossKw * 1000) * std::pow(mean / rated, 2);
    c.Near(shortCircuit ? "short-circuit-total" : "no-load-total", total->value(1), loss, LossTolerance);
}

void CheckResistances(TChecker& c, const TRows& rows)
{
    // The header's fields name each column's channel; the low winding is row 0, high-voltage taps
    // use their number, and any other row is skipped.
    const QStringList& header = rows.first();
    for (const QStringList& row : rows.mid(1)) {
        const int r = row[0] == LowWindingRow ? 0 : NumberAfter(row[0], HighTapPrefix, TapCount);
        if (r == 0 && row[0] != LowWindingRow)
            continue;
        for (int column = 1; column < row.size(); ++column) {
            const QString& field = row[column];
            const int channel = int(Channels.indexOf(header.value(column)));
            if (field.isEmpty() || channel < 0)
                continue;
            const QString where = QStringLiteral("resistance %1 %2").arg(r).arg(Channels[channel]);
            const std::optional<TCellWinding> cell = c.T.Cell(r, channel);
            // A value shown for a cell the model has no winding in is wrong. When either the field
            // is AboveRange or the truth exceeds MeterLimit, both must hold for the value to pass.
            if (!cell)
                c.Add(false, where, field, QStringLiteral("none"));
            else if (field == AboveRange || cell->Resistance > MeterLimit)
                c.Add(field == AboveRange && cell->Resistance > MeterLimit, where, field,
                      TChecker::Text(cell->Resistance));
            else
                c.Near(where, field, cell->Resistance, ResistanceTolerance, TFormat::Resistance);
        }
    }
}

} // namespace

TExportCheck CheckExport(const TTransformer& transformer, const QByteArray& csv)
{
    TChecker c(transformer);
    QString text = QString::fromUtf8(csv.left(MaxExportSize));
    // Left in place, a byte-order mark would sit before the first field and defeat both the meter
    // test and the first title match.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // M712R's export starts with its field separator (the grid's empty corner); M712's with a title.
    const bool meter = text.startsWith(',') || text.startsWith(';');
    // The meter's separator is whichever of the two its first character is; the test set's is a
    // semicolon.
    const QChar separator = meter ? text[0] : QChar(';');
    TRows rows;
    for (const QString& line : text.split('\n'))
        rows << line.split(separator);
    if (meter) {
        CheckResistances(c, rows);
    } else {
        CheckLowVoltage(c, rows);
        CheckNominal(c, rows, false);
        CheckNominal(c, rows, true);
        CheckTaps(c, rows, RatioTitle, false);
        CheckTaps(c, rows, GroupTitle, true);
    }
    // A summary line closes the list.
    c.Result.Lines << QStringLiteral("checked %1, wrong %2").arg(c.Result.Checked).arg(c.Result.Wrong);
    return c.Result;
}

int ValueDecimals(double value)
{
    const double x = std::abs(value);
    // E.g. 12.3 gives 3 decimals, 250 gives 2, 4321 gives 1, and 10000 or more gives none.
    return x >= 10000 ? 0 : x >= 1000 ? 1 : x >= 100 ? 2 : 3;
}

int ResistanceDecimals(double ohms)
{
    const double x = std::abs(ohms);
    // Bands from the top: above 999.9 none, from 99.99 one, from 9.999 two, below 0.9999 four,
    // else three; e.g. 0.5 Ω gives 4, 5 Ω gives 3, 50 Ω gives 2.
    return x > 999.9 ? 0 : x >= 99.99 ? 1 : x >= 9.999 ? 2 : x < 0.9999 ? 4 : 3;
}

} // namespace sim
