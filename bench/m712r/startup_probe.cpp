// Start-up of M712R to its first painted window, through the program's own start-up sequence:
//   m712r-startup-probe SPAWN-NS
// SPAWN-NS is the steady clock in nanoseconds when the caller launched the probe; the probe prints
// the milliseconds from then to the window's first paint, and ends. (The empty Qt window it is
// compared with is M712's probe, m712-startup-probe empty.)
#include "m712r/program.h"
#include "shell/application.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const long long spawnNs = std::atoll(argv[1]);
    // The program's own application object: it loads Qt's translations as M712R does.
    const shell::TApplication application(argc, argv, m712r::Product);
    shell::TSessionSeams seams;
    seams.runEventLoop = [spawnNs](QWidget& window) {
        // Reported from the first paint of the window itself, then the loop ends.
        struct TFirstPaint : QObject
        {
            long long Spawn;
            explicit TFirstPaint(long long spawn) : Spawn(spawn) {}
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() != QEvent::Paint)
                    return false;
                const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
                std::printf("%.3f\n", double(now - Spawn) / 1e6);
                std::fflush(stdout);
                watched->removeEventFilter(this);
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                return false;
            }
        } firstPaint(spawnNs);
        window.installEventFilter(&firstPaint);
        const int code = QApplication::exec();
        window.removeEventFilter(&firstPaint);
        return code;
    };
    m712r::TProgram program({}, seams);
    return program.Run();
}
