// Closes a program's main window from inside the unmodified program, as the window system's close
// button would, once the window is on the screen. Qt loads it as a generic plugin when the
// environment names it:
//   QT_PLUGIN_PATH=<folder holding generic/> QT_QPA_GENERIC_PLUGINS=m712closedriver <program>
// Before closing it prints what the window shows, for the test to compare:
//   window: <title>; about: <version label>; icon sizes: <n>
#include <QApplication>
#include <QGenericPlugin>
#include <QLabel>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int PollMilliseconds = 50;
constexpr int GiveUpPolls = 400;

class TCloseDriver : public QObject
{
public:
    TCloseDriver()
    {
        connect(&FTimer, &QTimer::timeout, this, &TCloseDriver::Poll);
        FTimer.start(PollMilliseconds);
    }

private:
    static QWidget* ShownMainWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("MainForm") && widget->isVisible() &&
                widget->windowHandle() && widget->windowHandle()->isExposed())
                return widget;
        }
        return nullptr;
    }

    void Poll()
    {
        QTextStream out(stdout);
        if (QWidget* window = ShownMainWindow()) {
            FTimer.stop();
            const auto* about = window->findChild<QLabel*>(QStringLiteral("AboutLabel"));
            out << "window: " << window->windowTitle() << "; about: " << (about ? about->text() : QString())
                << "; icon sizes: " << QApplication::windowIcon().availableSizes().size() << Qt::endl;
            window->close();
        } else if (++FPolls == GiveUpPolls) {
            FTimer.stop();
            out << "no main window shown" << Qt::endl;
            QCoreApplication::exit(3);
        }
    }

    QTimer FTimer;
    int FPolls = 0;
};

class TCloseDriverPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "closedriver.json")

public:
    QObject* create(const QString& key, const QString&) override
    {
        return key.compare(QLatin1String("m712closedriver"), Qt::CaseInsensitive) == 0 ? new TCloseDriver : nullptr;
    }
};

} // namespace

#include "closedriver.moc"
