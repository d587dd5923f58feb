/*
 * Builds the text a test script checks the simulator's results against. The first lines are '#'
 * comments that describe the format. Then come the nameplate values and the group as wired, the
 * ratio and pair ratio at each tap, the no-load values, and both nominal tests with their
 * measuring transformers and losses. Next is a resistance line for every meter row and channel.
 * The file ends with the verdicts from ExpectedJudgements and the flags from ExpectedComparisons.
 * Every value line has the form "<what> <arguments> <value>", so awk can pick out a value by its
 * leading words.
 */
#include "truth.h"

#include "compare.h"
#include "judge.h"
#include "modelset.h"

#include <QStringList>

namespace sim {

namespace {

const QStringList ChannelNames{"AB", "BC", "CA", "AN", "BN", "CN"};

QString Number(double value)
{
    return QString::number(value, 'g', 9);
}

// Writes one line per nominal test with the measuring-transformer ratios for that test's wiring.
// The caller supplies the loss because the two tests take it from different sources.
void AddNominal(QStringList& lines, const TTransformer& t, TNominalTest test, const char* name, double lossW)
{
    const TMeasuringTransformers m = MeasuringTransformers(t, test);
    lines << QStringLiteral("nominal %1 vt %2 ct %3 loss-w %4")
                 .arg(QLatin1String(name), Number(m.Voltage), Number(m.Current), Number(lossW));
}

} // namespace

// reversedPhases only reaches ExpectedJudgements, because the comparison lines do not depend on
// the supply's phase order.
QString TruthText(const TTransformer& t, bool reversedPhases)
{
    const TNameplate& n = t.Nameplate();
    QStringList lines{
        QStringLiteral("# m712-sim: the true values of transformer \"%1\"").arg(n.Name),
        QStringLiteral("# group, clock, angle: as the windings are connected; ratio <tap> <declared "
                       "high-voltage over low-voltage line voltage>; pair-ratio <tap> <AB|BC|CA> <what "
                       "the pair shows>; resistance <row> <channel> <ohms | none>, row 0 the low-voltage "
                       "winding, 1..10 the high-voltage winding at that tap, at the winding temperature; "
                       "nominal short-circuit loss-w at the winding temperature"),
        QStringLiteral("# judge ratio <tap> <AB|BC|CA> | group <tap> | no-load-loss | no-load-current | "
                       "load-loss | impedance | imbalance <row> <pairs|phases> | trend <tap 2..10>, then "
                       "pass, fail or marginal (near the limit: either verdict is right); an item without "
                       "a line is not judged. Tolerances: ratio 0.5 %, no-load loss +15 %, no-load "
                       "current +30 %, load loss at the reference temperature +15 %, impedance voltage "
                       "10 %, imbalance 2 %; trend: each tap's resistances step the way its turns do"),
        QStringLiteral("# compare ratio <tap> <AB|BC|CA> | resistance <row> <channel> | low-voltage-loss | "
                       "no-load-loss | no-load-current | load-loss | impedance, then flag, same or marginal: this "
                       "transformer against itself without its faults, both at the reference temperature. Limits: "
                       "ratio 0.5 %, resistance 2 %, no-load loss +10 %, no-load current +30 %, load loss +5 %, "
                       "impedance voltage 3 %, and never within the two readings' last digits shown"),
        "transformer " + n.Name,
        "power-kva " + Number(n.PowerKva),
        "high-kv " + Number(n.HighKv),
        "low-kv " + Number(n.LowKv),
        "group " + VectorGroupText(t.Group()),
        "clock " + QString::number(t.Group().Clock),
        "angle " + QString::number(t.Angle()),
        "nameplate-group " + VectorGroupText(n.Group),
        "reference-temperature " + Number(n.ReferenceTemperature),
        "winding-temperature " + Number(t.WindingTemperature()),
    };
    // The declared ratio straight from the nameplate, so faults never change these lines; faults
    // show up only in the pair-ratio lines below.
    for (int tap = 1; tap <= TapCount; ++tap)
        lines << QStringLiteral("ratio %1 %2").arg(tap).arg(Number(t.LineRatio(tap)));
    for (int tap = 1; tap <= TapCount; ++tap)
        for (int pair = 0; pair < 3; ++pair)
            lines << QStringLiteral("pair-ratio %1 %2 %3")
                         .arg(tap)
                         .arg(ChannelNames[pair], Number(t.PairRatio(tap, pair)));
    // The no-load loss is the nameplate's figure, while the current is computed at rated low
    // voltage. The low-voltage-loss line also carries the voltage it was taken at, so a script can
    // match it.
    lines << "no-load-loss-w " + Number(n.NoLoadLossKw * 1000)
          << "no-load-current-a " + Number(t.NoLoadCurrent(t.LowRatedVolts()))
          // What "Pобщ." of the low-voltage test shows with the source at full output.
          << QStringLiteral("low-voltage-loss-w %1 %2")
                 .arg(Number(SourceFullVolts), Number(t.NoLoadLoss(SourceFullVolts)));
    AddNominal(lines, t, TNominalTest::NoLoad, "no-load", n.NoLoadLossKw * 1000);
    // The short-circuit loss is taken at the winding temperature, so it differs from the
    // nameplate's figure whenever WindingTemperature is set away from the reference.
    AddNominal(lines, t, TNominalTest::ShortCircuit, "short-circuit", t.LoadLoss());
    for (int row = 0; row < MeterRows; ++row)
        for (int channel = 0; channel < ChannelNames.size(); ++channel) {
            // Cells without a terminal still get a line reading "none", so every row and channel
            // pair appears exactly once.
            const auto cell = t.Cell(row, channel);
            lines << QStringLiteral("resistance %1 %2 %3")
                         .arg(row)
                         .arg(ChannelNames[channel],
                              cell ? Number(cell->Resistance) : QStringLiteral("none"));
        }
    lines << ExpectedJudgements(t, reversedPhases) << ExpectedComparisons(t);
    // The join leaves the last line without a newline, so one is added to make every line end
    // alike.
    return lines.join('\n') + '\n';
}

} // namespace sim
