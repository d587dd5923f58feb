// Start-up to the first painted window, the way M712 starts or as an empty Qt window:
//   m712-startup-probe m712|empty|label SPAWN-NS
// SPAWN-NS is the steady clock in nanoseconds when the caller launched the probe; the probe prints
// the milliseconds from then to its window's first paint, and ends.
#include "m712/program.h"
#include "shell/application.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

class TFirstPaint : public QObject
{
public:
    explicit TFirstPaint(long long spawnNs) : FSpawnNs(spawnNs) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            const long long now = std::chrono::steady_clock::now().time_since_epoch().count();
            std::printf("%.3f\n", double(now - FSpawnNs) / 1e6);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    long long FSpawnNs;
    bool FSeen = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string_view kind = argv[1];
    const bool m712 = kind == "m712";
    TFirstPaint probe(std::atoll(argv[2]));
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
    seams.runEventLoop = [&probe](QWidget& window) {
        window.installEventFilter(&probe);
        return QApplication::exec();
    };
    m712::TProgram program({}, seams);
    return program.Run();
}
