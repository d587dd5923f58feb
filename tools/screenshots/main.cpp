// Renders the M712 window in each mode with results and during a run, against the simulator on
// loopback, and saves the pictures as PNG files:
//   m712-screenshots --sim <path of m712-sim> --out <folder>
#include "m712/mainform.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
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
quint16 StartSimulator(QProcess& sim, const QString& path)
{
    sim.start(path, {"--bind", "127.0.0.1", "--port", "0", "--quiet"});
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
    if (!ok)
        err << "a run did not go as planned\n";
    return ok ? 0 : 1;
}
