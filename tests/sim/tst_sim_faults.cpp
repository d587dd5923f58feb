// The simulator's faulty transformers: each switch changes just the readings it stands for, by the
// amount physics gives, and the verdicts --print-truth lists fail just the items it spoils.
#include "options.h"
#include "transformer.h"

#include <QtTest>

#include <cmath>
#include <map>

namespace {

// The model a command line plays; a failed parse leaves the transformer without a name.
sim::TTransformer TransformerOf(const QStringList& args)
{
    sim::TSimOptions options;
    QString text;
    if (sim::ParseOptions(QStringList{"m712-sim"} + args, options, text) != sim::TParseResult::Run ||
        !options.Model) {
        qWarning("%s", qPrintable(text));
        return sim::TTransformer(sim::TNameplate{});
    }
    return sim::TTransformer(options.Model->Nameplate, options.Model->TransformerFaults);
}

const QStringList Channels{"AB", "BC", "CA", "AN", "BN", "CN"};

// Every reading the model gives, by name: what the test set's ratio pairs show, the meter's cells that
// have terminals, and the three-phase tests at full excitation.
std::map<QString, double> Readings(const sim::TTransformer& t)
{
    std::map<QString, double> r;
    for (int pair = 0; pair < 3; ++pair) {
        r["angle " + Channels[pair]] = t.Angle() + t.PairAngleShift(pair);
        for (int tap = 1; tap <= sim::TapCount; ++tap)
            r[QStringLiteral("ratio %1 %2").arg(tap).arg(Channels[pair])] = t.PairRatio(tap, pair);
    }
    for (int row = 0; row < sim::MeterRows; ++row)
        for (int channel = 0; channel < 6; ++channel)
            if (const auto cell = t.Cell(row, channel))
                r[QStringLiteral("resistance %1 %2").arg(row).arg(Channels[channel])] = cell->Resistance;
    for (const auto test : {sim::TNominalTest::NoLoad, sim::TNominalTest::ShortCircuit}) {
        const sim::TThreePhaseReading reading = t.NominalTest(test, 1.0);
        const QString name = test == sim::TNominalTest::NoLoad ? "no-load" : "short-circuit";
        for (int p = 0; p < 3; ++p) {
            const QString phase(QChar('A' + p));
            r[name + " voltage " + phase] = reading.LineVoltage[p];
            r[name + " current " + phase] = reading.Current[p];
            r[name + " power " + phase] = reading.Power[p];
        }
    }
    for (int w = 0; w < 3; ++w)
        r["low-voltage power " + Channels[w]] = t.WindingLoss(w, 380);
    return r;
}

double Mean(double a, double b, double c)
{
    return (a + b + c) / 3;
}

} // namespace

class TestSimFaults : public QObject
{
    Q_OBJECT

private slots:
    // Each switch against the healthy transformer: the readings that change are exactly those the
    // pattern names.
    void faultChangesItsReadings_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("changed");
        const QStringList t630{"--transformer", "630-dyn11"};
        const QStringList t4000{"--transformer", "4000-yd11"};
        QTest::newRow("shorted turn, star low-voltage side: the two pairs of the limb's phase")
            << t630 + QStringList{"--shorted-turn", "A:5"} << "^(ratio \\d+|angle) (AB|CA)$";
        QTest::newRow("shorted turn, delta low-voltage side: all pairs, the limb's most")
            << t4000 + QStringList{"--shorted-turn", "a:5"} << "^(ratio \\d+ (AB|BC|CA)|angle (AB|BC))$";
        QTest::newRow("wrong group: the angles")
            << t630 + QStringList{"--wrong-group", "Dyn5"} << "^angle (AB|BC|CA)$";
        QTest::newRow("bad contact: one tap's resistances")
            << t630 + QStringList{"--contact-fault", "3:150"} << "^resistance 3 (AB|BC|CA)$";
        QTest::newRow("imbalance: the phase's windings in every row")
            << t630 + QStringList{"--imbalance", "B:10"}
            << "^resistance (0 (AB|BC|BN)|([1-9]|10) (AB|BC|CA))$";
        QTest::newRow("winding temperature: every resistance and the load loss")
            << t630 + QStringList{"--winding-temperature", "20"}
            << "^(resistance .*|short-circuit power [ABC])$";
        QTest::newRow("at the reference temperature: nothing")
            << t630 + QStringList{"--winding-temperature", "75"} << "^$";
    }

    void faultChangesItsReadings()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, changed);
        const auto healthy = Readings(TransformerOf(args.mid(0, 2)));
        const auto faulty = Readings(TransformerOf(args));
        QCOMPARE(faulty.size(), healthy.size());
        const QRegularExpression pattern(changed);
        QStringList wrong;
        for (const auto& [name, value] : healthy) {
            const bool differs = std::abs(faulty.at(name) - value) > 1e-12 * std::abs(value);
            if (differs != pattern.match(name).hasMatch())
                wrong << name;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
    }

    // A limb whose low-voltage winding gives s times its voltage (s = 1 / (1 - shorted share)). On a star
    // low-voltage side a pair with the limb's phase reads sqrt((s^2 + s + 1) / 3) times its voltage; a
    // closed delta shares the excess out by its circulating current: the limb's own pair (2s + 1) / 3,
    // the others sqrt(1 + d + d^2) with d = (s - 1) / 3. Ratio deviations, percent, at s = 1/0.95.
    void shortedTurnRatio_data()
    {
        QTest::addColumn<QString>("transformer");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QList<double>>("deviation"); // AB, BC, CA
        const double star = -2.5750;
        const double own = -3.3898;
        const double other = -0.8809;
        QTest::newRow("Dyn11 phase A") << "630-dyn11"
                                       << "A:5" << QList<double>{star, 0, star};
        QTest::newRow("Yyn0 phase C") << "250-yyn0"
                                      << "C:5" << QList<double>{0, star, star};
        QTest::newRow("Yd11 phase A, its winding across c-a") << "4000-yd11"
                                                              << "A:5" << QList<double>{other, other, own};
        QTest::newRow("Yd11 phase B") << "4000-yd11"
                                      << "B:5" << QList<double>{own, other, other};
    }

    void shortedTurnRatio()
    {
        QFETCH(QString, transformer);
        QFETCH(QString, fault);
        QFETCH(QList<double>, deviation);
        const sim::TTransformer t = TransformerOf({"--transformer", transformer, "--shorted-turn", fault});
        for (int tap : {1, 10})
            for (int pair = 0; pair < 3; ++pair) {
                const double shown = (t.PairRatio(tap, pair) / t.LineRatio(tap) - 1) * 100;
                QVERIFY2(std::abs(shown - deviation[pair]) < 0.001,
                         qPrintable(QStringLiteral("tap %1 %2: %3").arg(tap).arg(Channels[pair]).arg(shown)));
                QVERIFY(std::abs(t.PairAngleShift(pair)) < 1); // the clock number stays
            }
    }

    // The meter's readings: a contact adds its milliohms to every connection of its tap; an imbalance
    // raises one phase winding; the temperature scales every winding by (C + t) / (C + reference).
    void resistanceFaultSizes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("plate"); // lines added to a 1000 kVA Yyn0 nameplate
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("channel");
        QTest::addColumn<double>("factor");    // faulty over healthy
        QTest::addColumn<double>("milliohms"); // then added
        QTest::newRow("contact, tap 3 AB")
            << QStringList{"--contact-fault", "3:150"} << "" << 3 << 0 << 1.0 << 150.0;
        QTest::newRow("contact, tap 3 CN")
            << QStringList{"--contact-fault", "3:0.5"} << "" << 3 << 5 << 1.0 << 0.5;
        QTest::newRow("contact, not tap 4")
            << QStringList{"--contact-fault", "3:150"} << "" << 4 << 0 << 1.0 << 0.0;
        QTest::newRow("imbalance, phase B of the low-voltage side")
            << QStringList{"--imbalance", "B:10"} << "" << 0 << 4 << 1.1 << 0.0;
        QTest::newRow("imbalance, phase B of the high-voltage side")
            << QStringList{"--imbalance", "b:10"} << "" << 7 << 4 << 1.1 << 0.0;
        QTest::newRow("copper at 20")
            << QStringList{"--winding-temperature", "20"} << "" << 5 << 1 << 255.0 / 310 << 0.0;
        QTest::newRow("aluminium at 20")
            << QStringList{"--winding-temperature", "20"} << "high_material = aluminium\n"
            << 5 << 1 << 245.0 / 300 << 0.0;
        QTest::newRow("reference 20 on the plate, windings at 75")
            << QStringList{"--winding-temperature", "75"} << "reference_temperature = 20\n"
            << 0 << 3 << 310.0 / 255 << 0.0;
        QTest::newRow("reference 20 on the plate, no switch: as the plate")
            << QStringList{} << "reference_temperature = 20\n"
            << 0 << 3 << 1.0 << 0.0;
    }

    void resistanceFaultSizes()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, plate);
        QFETCH(int, row);
        QFETCH(int, channel);
        QFETCH(double, factor);
        QFETCH(double, milliohms);
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(("power_kva = 1000\nhigh_kv = 10\nlow_kv = 0.4\ngroup = YNyn0\nno_load_loss_kw = 1.5\n"
                    "no_load_current_percent = 1\nimpedance_percent = 5.5\nload_loss_kw = 11\n" +
                    plate)
                       .toUtf8());
        file.close();
        const QStringList base{"--transformer", file.fileName()};
        const auto healthy = TransformerOf(base).Cell(row, channel);
        const auto faulty = TransformerOf(base + args).Cell(row, channel);
        QVERIFY(healthy && faulty);
        const double expected = healthy->Resistance * factor + milliohms / 1000;
        QVERIFY2(std::abs(faulty->Resistance - expected) < 1e-12 * expected,
                 qPrintable(QStringLiteral("%1 instead of %2").arg(faulty->Resistance).arg(expected)));
    }

    // Warm windings lose more in their resistance and less in eddies; the correction of IEC 60076-1
    // Annex E, made with the meter's resistances at the load test's tap, gives the nameplate's loss back.
    void loadLossAtWindingTemperature_data()
    {
        QTest::addColumn<QString>("transformer");
        QTest::addColumn<double>("celsius");
        QTest::newRow("10/0.4 kV cold") << "630-dyn11" << 20.0;
        QTest::newRow("10/0.4 kV hot") << "630-dyn11" << 120.0;
        QTest::newRow("35/10.5 kV at 40") << "4000-yd11" << 40.0;
    }

    void loadLossAtWindingTemperature()
    {
        QFETCH(QString, transformer);
        QFETCH(double, celsius);
        const sim::TTransformer t =
            TransformerOf({"--transformer", transformer, "--winding-temperature", QString::number(celsius)});
        const sim::TThreePhaseReading reading = t.NominalTest(sim::TNominalTest::ShortCircuit, 1.0);
        const double measured = reading.Power[0] + reading.Power[1] + reading.Power[2];
        const double pk = t.Nameplate().LoadLossKw * 1000;
        QCOMPARE(measured < pk, celsius < 75);
        const auto lineMean = [&](int row) {
            return Mean(t.Cell(row, 0)->Resistance, t.Cell(row, 1)->Resistance, t.Cell(row, 2)->Resistance);
        };
        QCOMPARE(t.LoadTestTap(), 5); // +1.25 % and -1.25 % lie as near: the first
        const double i2r = 1.5 * (std::pow(t.RatedLineCurrent(true), 2) * lineMean(5) +
                                  std::pow(t.RatedLineCurrent(false), 2) * lineMean(0));
        const double k = (235 + 75) / (235 + celsius);
        const double corrected = i2r * k + (measured - i2r) / k;
        QVERIFY2(std::abs(corrected - pk) < 1e-6 * pk, qPrintable(QString::number(corrected)));
    }

    // The verdicts --print-truth lists: everything passes on the healthy transformer, and each switch at
    // a size that clearly fails fails just its items; a size near the limit is marginal.
    void truthVerdicts_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("judged");
        QTest::addColumn<QStringList>("notPassed"); // the judge lines not ending in "pass", in order
        const QStringList t630{"--transformer", "630-dyn11"};
        // 30 ratios, 10 groups, the four nominal-voltage items, 11 rows of pairs and one of phases, 9 steps
        const int judged630 = 30 + 10 + 4 + 12 + 9;
        const auto perTap = [](const QStringList& formats) {
            QStringList lines;
            for (int tap = 1; tap <= 10; ++tap)
                for (const QString& format : formats)
                    lines << format.arg(tap);
            return lines;
        };
        QTest::newRow("healthy") << t630 << judged630 << QStringList{};
        QTest::newRow("shorted turn") << t630 + QStringList{"--shorted-turn", "A:5"} << judged630
                                      << perTap({"judge ratio %1 AB fail", "judge ratio %1 CA fail"});
        QTest::newRow("shorted turn, delta low-voltage side")
            << QStringList{"--transformer", "4000-yd11", "--shorted-turn", "B:5"} << 30 + 10 + 4 + 11 + 9
            << perTap({"judge ratio %1 AB fail", "judge ratio %1 BC fail", "judge ratio %1 CA fail"});
        QTest::newRow("shorted turn within the noise of the limit")
            << t630 + QStringList{"--shorted-turn", "C:0.95"} << judged630
            << perTap({"judge ratio %1 BC marginal", "judge ratio %1 CA marginal"});
        QTest::newRow("wrong group") << t630 + QStringList{"--wrong-group", "Dyn5"} << judged630
                                     << perTap({"judge group %1 fail"});
        QTest::newRow("right group given as wrong")
            << t630 + QStringList{"--wrong-group", "Dyn11"} << judged630 << QStringList{};
        QTest::newRow("phases reversed")
            << t630 + QStringList{"--reversed-phases"} << judged630 << perTap({"judge group %1 fail"});
        QTest::newRow("bad contact") << t630 + QStringList{"--contact-fault", "3:150"} << judged630
                                     << QStringList{"judge trend 3 fail"};
        QTest::newRow("bad contact within a tap's step")
            << t630 + QStringList{"--contact-fault", "3:20"} << judged630 << QStringList{};
        QTest::newRow("bad contact at tap 1: nothing before it to break")
            << t630 + QStringList{"--contact-fault", "1:150"} << judged630 << QStringList{};
        QTest::newRow("imbalance") << t630 + QStringList{"--imbalance", "B:10"} << judged630
                                   << QStringList{"judge imbalance 0 pairs fail",
                                                  "judge imbalance 0 phases fail"} +
                                          perTap({"judge imbalance %1 pairs fail"});
        QTest::newRow("cold windings")
            << t630 + QStringList{"--winding-temperature", "20"} << judged630 << QStringList{};
        QTest::newRow("hot windings: 17 % more loss, none at the reference temperature")
            << t630 + QStringList{"--winding-temperature", "170"} << judged630 << QStringList{};
    }

    void truthVerdicts()
    {
        QFETCH(QStringList, args);
        QFETCH(int, judged);
        QFETCH(QStringList, notPassed);
        QProcess sim;
        sim.start(QStringLiteral(M712_SIM_PATH), args + QStringList{"--print-truth"});
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitCode(), 0);
        QStringList lines;
        for (const QByteArray& line : sim.readAllStandardOutput().split('\n'))
            if (line.startsWith("judge "))
                lines << QString::fromUtf8(line);
        QCOMPARE(lines.size(), judged);
        QStringList found;
        for (const QString& line : lines)
            if (!line.endsWith(" pass"))
                found << line;
        QCOMPARE(found, notPassed);
    }
};

QTEST_GUILESS_MAIN(TestSimFaults)
#include "tst_sim_faults.moc"
