// Renders the M712 window in each mode with results and during a run, and the M712R window with a
// few cells measured, against the simulator on loopback, and saves the pictures as PNG files:
//   m712-screenshots --sim <path of m712-sim> --out <folder>
#include "m712/mainform.h"
#include "m712r/mainform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <functional>

namespace {

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

void Pause(int ms)
{
    QDeadlineTimer deadline(ms);
    WaitFor([&deadline] { return deadline.hasExpired(); }, ms + 1000);
}

// Starts the simulator on a free loopback port and returns the port, or 0.
quint16 StartSimulator(QProcess& sim, const QString& path, const QStringList& extraArgs = {})
{
    sim.start(path, QStringList{"--bind", "127.0.0.1", "--port", "0", "--quiet"} + extraArgs);
    if (!sim.waitForStarted(5000))
        return 0;
    QByteArray seen;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        sim.waitForReadyRead(100);
        seen += sim.readAllStandardOutput();
        const qsizetype at = seen.indexOf("LISTENING");
        const qsizetype end = seen.indexOf('\n', at);
        if (at >= 0 && end > at)
            return seen.mid(at, end - at).trimmed().split(' ').value(2).toUShort();
    }
    return 0;
}

struct TShot
{
    int Mode;
    double Level; // percent the run is raised to, where the window regulates
    QString File;
};

class TShooter
{
public:
    TShooter(quint16 port, QString folder)
        : FForm(FResults, FLink, m712::TFormSeams{{QStringLiteral("127.0.0.1"), port, 0}}),
          FFolder(std::move(folder))
    {
        FForm.show();
    }

    ~TShooter() { FForm.close(); }

    bool Run(const TShot& shot, const QString& duringRunFile = {})
    {
        FForm.ModeBox->setCurrentIndex(shot.Mode);
        FForm.AStart->trigger();
        if (!WaitFor([this] { return FForm.UIState() == m712::TUIState::Running; }, 10000))
            return false;
        if (FForm.Regulating())
            FForm.SetLevel(shot.Level);
        // A few refreshes, with the instrument's level following the setpoint.
        Pause(2500);
        if (!duringRunFile.isEmpty() && !Save(duringRunFile))
            return false;
        FForm.AStop->trigger();
        if (!WaitFor([this] { return FForm.UIState() == m712::TUIState::Idle; }, 15000))
            return false;
        return Save(shot.File);
    }

    bool Save(const QString& file) { return FForm.grab().save(QDir(FFolder).filePath(file)); }

    m712::TMainForm& Form() { return FForm; }

private:
    m712::TResults FResults;
    m712::TLinkValues FLink;
    m712::TMainForm FForm;
    QString FFolder;
};

// The M712R window against the simulated meter: measures cells one after the other.
class TResistanceShooter
{
public:
    TResistanceShooter(quint16 port, QString folder)
        : FForm(FData, FLink, m712r::TFormSeams{{QStringLiteral("127.0.0.1"), port, 0}, {}}),
          FFolder(std::move(folder))
    {
        FForm.show();
    }

    ~TResistanceShooter() { FForm.close(); }

    // Measures one cell until the meter reports a value, saving a picture then when asked.
    bool Measure(int row, int column, const QString& duringRunFile = {})
    {
        if (!FForm.SelectCell(row, column))
            return false;
        FForm.AStart->trigger();
        const auto measuring = [this] { return FForm.Info1->text() == QStringLiteral("измерение"); };
        if (!WaitFor(measuring, 15000))
            return false;
        if (!duringRunFile.isEmpty() && !Save(duringRunFile))
            return false;
        FForm.AStop->trigger();
        return WaitFor([this] { return FForm.UIState() == m712r::TUIState::Idle; }, 15000);
    }

    bool Save(const QString& file) { return FForm.grab().save(QDir(FFolder).filePath(file)); }

    m712r::TMainForm& Form() { return FForm; }

private:
    m712r::TResistanceData FData;
    m712r::TLinkValues FLink;
    m712r::TMainForm FForm;
    QString FFolder;
};

bool ShootResistanceWindow(quint16 port, const QString& folder)
{
    TResistanceShooter shooter(port, folder);
    if (!shooter.Measure(1, 1) || !shooter.Measure(1, 2) || !shooter.Measure(1, 4) ||
        !shooter.Measure(2, 1, QStringLiteral("m712r-running.png")) ||
        !shooter.Save(QStringLiteral("m712r-measured.png")))
        return false;
    shooter.Form().ShowMenu();
    const bool saved = shooter.Save(QStringLiteral("m712r-menu.png"));
    shooter.Form().HideMenu();
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the M712 window into PNG files."));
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

    QProcess sim;
    const quint16 port = StartSimulator(sim, parser.value(simOption));
    if (port == 0) {
        err << "the simulator did not start\n";
        return 1;
    }
    bool ok = true;
    {
        TShooter shooter(port, folder);
        shooter.Form().Edit1->setText(QStringLiteral("1"));
        ok = shooter.Run({0, 60, QStringLiteral("m712-mode0.png")}, QStringLiteral("m712-running.png")) &&
             shooter.Run({1, 0, QStringLiteral("m712-mode1.png")}) &&
             shooter.Run({2, 0, QStringLiteral("m712-mode2.png")}) &&
             shooter.Run({3, 80, QStringLiteral("m712-mode3.png")});
        if (ok) {
            shooter.Form().ShowMenu();
            ok = shooter.Save(QStringLiteral("m712-menu.png"));
            shooter.Form().HideMenu();
        }
    }
    sim.kill();
    sim.waitForFinished(3000);
    if (ok) {
        QProcess meter;
        const quint16 meterPort = StartSimulator(meter, parser.value(simOption), {"--device", "meter"});
        ok = meterPort != 0 && ShootResistanceWindow(meterPort, folder);
        meter.kill();
        meter.waitForFinished(3000);
    }
    if (!ok)
        err << "a run did not go as planned\n";
    return ok ? 0 : 1;
}
