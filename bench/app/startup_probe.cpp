// Start-up to the first painted window, the way M712 starts or as an empty Qt window:
//   m712-startup-probe m712|empty|label|switch-MODE|scheme-SCHEME SPAWN-NS
// SPAWN-NS is the steady clock in nanoseconds when the caller launched the probe; the probe prints
// the milliseconds from then to its window's first paint, and ends. switch-MODE starts M712 the
// same way and prints instead the milliseconds its first switch to mode MODE takes, repaint
// included: the pages the first window does not show are filled then. scheme-SCHEME does the same
// for the first pick of connection scheme SCHEME.
#include "m712/mainform.h"
#include "m712/program.h"
#include "shell/application.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace {

long long Now()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

class TFirstPaint : public QObject
{
public:
    // `report` gives the milliseconds to print; by default those since the launch.
    explicit TFirstPaint(long long spawnNs, std::function<double()> report = {})
        : FSpawnNs(spawnNs), FReport(std::move(report))
    {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            if (!FReport) {
                Print(double(Now() - FSpawnNs) / 1e6);
                return false;
            }
            // Once this paint is over, not inside it.
            QTimer::singleShot(0, qApp, [this] { Print(FReport()); });
        }
        return false;
    }

private:
    static void Print(double ms)
    {
        std::printf("%.3f\n", ms);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

    long long FSpawnNs;
    std::function<double()> FReport;
    bool FSeen = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string_view kind = argv[1];
    const bool scheme = kind.starts_with("scheme-");
    const bool switching = kind.starts_with("switch-") || scheme;
    const bool m712 = kind == "m712" || switching;
    QWidget* shown = nullptr;
    const auto switchMode = [&shown, scheme, index = switching ? std::atoi(argv[1] + 7) : 0] {
        auto* form = qobject_cast<m712::TMainForm*>(shown);
        if (!form)
            return -1.0;
        const long long start = Now();
        (scheme ? form->SchemeBox : form->ModeBox)->setCurrentIndex(index);
        QCoreApplication::sendPostedEvents();
        form->repaint();
        return double(Now() - start) / 1e6;
    };
    TFirstPaint probe(std::atoll(argv[2]), switching ? std::function<double()>(switchMode) : nullptr);
    if (!m712) {
        QApplication app(argc, argv);
        QWidget window;
        window.resize(400, 600);
        // The smallest window with text: the font set-up every window with text pays.
        if (kind == "label")
            new QLabel(QStringLiteral("M712"), &window);
        window.installEventFilter(&probe);
        window.show();
        return QApplication::exec();
    }
    // The program's own start-up sequence (its application object loads Qt's translations), with
    // the loop watched for the first paint.
    const shell::TApplication application(argc, argv, m712::Product);
    shell::TSessionSeams seams;
    seams.runEventLoop = [&probe, &shown](QWidget& window) {
        shown = &window;
        window.installEventFilter(&probe);
        return QApplication::exec();
    };
    m712::TProgram program({}, seams);
    return program.Run();
}
