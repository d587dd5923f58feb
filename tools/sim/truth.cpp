#include "truth.h"

#include "modelset.h"

#include <QStringList>

namespace sim {

namespace {

const QStringList ChannelNames{"AB", "BC", "CA", "AN", "BN", "CN"};

QString Number(double value)
{
    return QString::number(value, 'g', 9);
}

void AddNominal(QStringList& lines, const TTransformer& t, TNominalTest test, const char* name, double lossKw)
{
    const TMeasuringTransformers m = MeasuringTransformers(t, test);
    lines << QStringLiteral("nominal %1 vt %2 ct %3 loss-w %4")
                 .arg(QLatin1String(name), Number(m.Voltage), Number(m.Current), Number(lossKw * 1000));
}

} // namespace

QString TruthText(const TTransformer& t)
{
    const TNameplate& n = t.Nameplate();
    QStringList lines{
        QStringLiteral("# m712-sim: the true values of transformer \"%1\"").arg(n.Name),
        QStringLiteral("# ratio <tap> <high-voltage over low-voltage line voltage>; "
                       "resistance <row> <channel> <ohms | none>, row 0 the low-voltage winding, "
                       "1..10 the high-voltage winding at that tap"),
        "transformer " + n.Name,
        "power-kva " + Number(n.PowerKva),
        "high-kv " + Number(n.HighKv),
        "low-kv " + Number(n.LowKv),
        "group " + VectorGroupText(n.Group),
        "clock " + QString::number(n.Group.Clock),
        "angle " + QString::number(t.Angle()),
    };
    for (int tap = 1; tap <= TapCount; ++tap)
        lines << QStringLiteral("ratio %1 %2").arg(tap).arg(Number(t.LineRatio(tap)));
    lines << "no-load-loss-w " + Number(n.NoLoadLossKw * 1000)
          << "no-load-current-a " + Number(t.NoLoadCurrent(t.LowRatedVolts()))
          // What "Pобщ." of the low-voltage test shows with the source at full output.
          << QStringLiteral("low-voltage-loss-w %1 %2")
                 .arg(Number(SourceFullVolts), Number(t.NoLoadLoss(SourceFullVolts)));
    AddNominal(lines, t, TNominalTest::NoLoad, "no-load", n.NoLoadLossKw);
    AddNominal(lines, t, TNominalTest::ShortCircuit, "short-circuit", n.LoadLossKw);
    for (int row = 0; row < MeterRows; ++row)
        for (int channel = 0; channel < ChannelNames.size(); ++channel) {
            const auto cell = t.Cell(row, channel);
            lines << QStringLiteral("resistance %1 %2 %3")
                         .arg(row)
                         .arg(ChannelNames[channel],
                              cell ? Number(cell->Resistance) : QStringLiteral("none"));
        }
    return lines.join('\n') + '\n';
}

} // namespace sim
