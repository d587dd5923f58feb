// Renders the README's pictures of M712 and M712R against the simulator playing a 630 kVA Dyn11
// transformer on loopback: a walk-through (ratio over the taps, no-load loss at low and at nominal
// voltage, the resistance grid) and the windows in each mode. Every picture of results waits for
// readings that hold still, so the numbers are the transformer's, not a source still slewing; at the
// end the programs' exports of those results are compared with the true values.
//   m712-screenshots --sim <path of m712-sim> --out <folder>
#include "metershots.h"
#include "simulator.h"
#include "testsetshots.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QString Transformer = QStringLiteral("630-dyn11");
constexpr int TapCount = 10;
constexpr double RatioLevel = 80;       // percent of the internal source: about 11 V on the low side
constexpr double LowVoltageLevel = 100; // the source's full 380 V across one low-voltage winding
constexpr int LowVoltageWindings = 3;

QTextStream& Out()
{
    static QTextStream out(stdout);
    return out;
}

// A step of the plan; says which one failed, so a broken run is easy to find.
bool Step(bool ok, const QString& what)
{
    if (!ok)
        QTextStream(stderr) << "failed: " << what << '\n';
    return ok;
}

void PrintGrid(const QString& title, const QString& grid)
{
    Out() << "== " << title << '\n' << grid;
    Out().flush();
}

// A ratio run on each tap in turn, as the simulator moves the tap between runs; the first raises the
// level by hand, the later ones bring it back with the Restore command.
bool ShootRatio(shots::TTestSetShooter& s)
{
    s.Choose(3, 0);
    // Halfway up the level bar shows both the target's frame and the source's level.
    if (!Step(s.Start() && s.Aim(RatioLevel) && s.Reach(0.5), "ratio run on tap 1") ||
        !s.Save(QStringLiteral("m712-running.png")) || !Step(s.Reach() && s.Settle(), "ratio run on tap 1") ||
        !s.Save(QStringLiteral("walkthrough-1-ratio-running.png")) ||
        !Step(s.Stop(), "stopping the ratio run on tap 1") ||
        !s.Save(QStringLiteral("walkthrough-2-ratio-tap1.png")) || !s.Save(QStringLiteral("m712-mode3.png")))
        return false;
    PrintGrid(QStringLiteral("ratio, tap 1"), s.GridText());
    for (int tap = 1; tap < TapCount; ++tap) {
        s.Choose(3, tap);
        const QString what = QStringLiteral("ratio run on tap %1").arg(tap + 1);
        if (!Step(s.Start() && s.Raise(-1) && s.Settle() && s.Stop(), what))
            return false;
        PrintGrid(QStringLiteral("ratio, tap %1").arg(tap + 1), s.GridText());
    }
    return s.Save(QStringLiteral("walkthrough-3-ratio-tap%1.png").arg(TapCount));
}

// The three low-voltage windings one after the other from the internal source.
bool ShootLowVoltage(shots::TTestSetShooter& s)
{
    for (int winding = 0; winding < LowVoltageWindings; ++winding) {
        s.Choose(0, -1, winding);
        const QString what = QStringLiteral("low-voltage run on winding %1").arg(winding + 1);
        if (!Step(s.Start() && s.Raise(winding == 0 ? LowVoltageLevel : -1) && s.Settle() && s.Stop(), what))
            return false;
    }
    PrintGrid(QStringLiteral("no load, low voltage"), s.GridText());
    return s.Save(QStringLiteral("walkthrough-4-noload-low.png")) && s.Save(QStringLiteral("m712-mode0.png"));
}

// The nominal tests in the simulator's order: no load, then short circuit with its voltage and current
// transformers' ratios typed in.
bool ShootNominal(shots::TTestSetShooter& s)
{
    s.Choose(1);
    s.SetRatios(QStringLiteral("1"), QStringLiteral("1"));
    if (!Step(s.Start() && s.Settle() && s.Stop(), QStringLiteral("no-load run")) ||
        !s.Save(QStringLiteral("walkthrough-5-noload-nominal.png")) ||
        !s.Save(QStringLiteral("m712-mode1.png")))
        return false;
    PrintGrid(QStringLiteral("no load, nominal voltage"), s.GridText());
    s.Choose(2);
    s.SetRatios(QStringLiteral("100"), QStringLiteral("8"));
    if (!Step(s.Start() && s.Settle() && s.Stop(), QStringLiteral("short-circuit run")) ||
        !s.Save(QStringLiteral("m712-mode2.png")))
        return false;
    PrintGrid(QStringLiteral("short circuit"), s.GridText());
    return true;
}

bool ShootTestSet(quint16 port, const QString& folder, const QString& exportFile)
{
    shots::TTestSetShooter s(port, folder);
    if (!ShootRatio(s) || !ShootLowVoltage(s) || !ShootNominal(s))
        return false;
    s.Form().ShowMenu();
    const bool saved = s.Save(QStringLiteral("m712-menu.png"));
    s.Form().HideMenu();
    return saved && Step(s.Export(exportFile), QStringLiteral("exporting the results"));
}

// The low-voltage row with all six connections, then the high-voltage winding's three pairs on the
// first taps, as the simulator moves the leads (a new row when a connection is not right of the last).
bool ShootMeter(quint16 port, const QString& folder, const QString& exportFile)
{
    constexpr int LowColumns = 6;
    constexpr int HighColumns = 3;
    constexpr int LastRow = 4;
    shots::TMeterShooter s(port, folder);
    for (int row = 1; row <= LastRow; ++row) {
        const int columns = row == 1 ? LowColumns : HighColumns;
        for (int column = 1; column <= columns; ++column) {
            const QString what = QStringLiteral("resistance of row %1, column %2").arg(row).arg(column);
            if (row == LastRow && column == columns) {
                // The last cell is shown while its reading still creeps down.
                if (!Step(s.Start(row, column) && s.Measuring(), what) ||
                    !s.Save(QStringLiteral("walkthrough-6-resistance-running.png")) ||
                    !s.Save(QStringLiteral("m712r-running.png")) || !Step(s.Settle() && s.Stop(), what))
                    return false;
            } else if (!Step(s.Measure(row, column), what)) {
                return false;
            }
        }
    }
    PrintGrid(QStringLiteral("resistance"), s.GridText());
    if (!s.Save(QStringLiteral("walkthrough-7-resistance-grid.png")) ||
        !s.Save(QStringLiteral("m712r-measured.png")))
        return false;
    s.Form().ShowMenu();
    const bool saved = s.Save(QStringLiteral("m712r-menu.png"));
    s.Form().HideMenu();
    return saved && Step(s.Export(exportFile), QStringLiteral("exporting the resistances"));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Renders the M712 and M712R windows into PNG files against m712-sim playing the %1 "
            "transformer, prints the grids they show and checks the programs' exports of them against the "
            "transformer's true values.")
            .arg(Transformer));
    parser.addHelpOption();
    const QCommandLineOption simOption(QStringLiteral("sim"), QStringLiteral("Path of m712-sim."),
                                       QStringLiteral("path"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                                       QStringLiteral("folder"));
    parser.addOptions({simOption, outOption});
    parser.process(app);
    QTextStream err(stderr);
    if (!parser.isSet(simOption) || !parser.isSet(outOption)) {
        err << "both --sim and --out are needed\n";
        return 2;
    }
    const QString folder = parser.value(outOption);
    QDir().mkpath(folder);
    const QString simPath = parser.value(simOption);
    const QStringList model{QStringLiteral("--transformer"), Transformer};

    // The programs' own exports of what the pictures show, held up against the true values.
    QTemporaryDir exports;
    const QString testSetExport = exports.filePath(QStringLiteral("m712.csv"));
    const QString meterExport = exports.filePath(QStringLiteral("m712r.csv"));
    bool ok = Step(exports.isValid(), QStringLiteral("making a folder for the exports"));
    if (ok) {
        shots::TSimulator testSet;
        const quint16 port = testSet.Start(simPath, model);
        ok = Step(port != 0, QStringLiteral("starting the simulated test set")) &&
             ShootTestSet(port, folder, testSetExport);
    }
    if (ok) {
        shots::TSimulator meter;
        const quint16 port =
            meter.Start(simPath, model + QStringList{QStringLiteral("--device"), QStringLiteral("meter")});
        ok = Step(port != 0, QStringLiteral("starting the simulated meter")) &&
             ShootMeter(port, folder, meterExport);
    }
    if (ok) {
        Out() << "== M712's export against the true values\n";
        Out().flush();
        const bool testSetRight = shots::CheckExport(simPath, model, testSetExport);
        Out() << "== M712R's export against the true values\n";
        Out().flush();
        const bool meterRight = shots::CheckExport(simPath, model, meterExport);
        ok = Step(testSetRight && meterRight, QStringLiteral("the shown values against the true ones"));
    }
    if (!ok)
        err << "a run did not go as planned\n";
    return ok ? 0 : 1;
}
