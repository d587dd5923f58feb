/*
 * Tests start-up and shut-down of shell::TSession, using a shared log to check the order in which
 * sleep prevention, link values and windows are created and destroyed. It also checks the folders,
 * settings file and window placement that a session leaves behind. init points HOME and
 * XDG_CONFIG_HOME at a fresh temporary folder for each test. Each test passes TSessionSeams that
 * replace the sleep prevention and, where given, the event loop with lambdas that record what they
 * see and close the window. Tests about folders that cannot be written and settings files that are
 * not regular files start this same binary again as a child, selected in main by M712_SHELL_CHILD,
 * which reports its placement and exit code on stdout.
 */
#include "nodes.h"
#include "shell/application.h"
#include "shell/numberformat.h"
#include "shell/placement.h"
#include "shell/shellvalues.h"
#include "shell/systemcritical.h"
#include "utf16.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

using testing::Utf16Le;

namespace {

using TLog = QStringList;

class TLoggingCritical final : public shell::TSystemCritical
{
public:
    // The settings file's path is kept only so that switching off can report whether it exists by
    // then.
    TLoggingCritical(TLog& log, QString settingsFile) : FLog(log), FSettingsFile(std::move(settingsFile))
    {
        FLog << QStringLiteral("sleep prevention created");
    }
    ~TLoggingCritical() override { FLog << QStringLiteral("sleep prevention released"); }

protected:
    // Logs each change; on switching off it also checks the settings file, which proves the
    // session writes settings before it drops sleep prevention.
    void ApplyCritical(bool critical) override
    {
        // At "off" the settings file must be written already.
        FLog << (critical ? QStringLiteral("sleep prevention on")
                          : QStringLiteral("sleep prevention off, settings file %1")
                                .arg(QFileInfo::exists(FSettingsFile) ? "written" : "missing"));
    }

private:
    TLog& FLog;
    QString FSettingsFile;
};

// The main window as the programs make it: default size, then the saved placement; the close
// handler saves the placement.
class TFakeMainForm final : public QWidget
{
public:
    explicit TFakeMainForm(TLog& log) : FLog(log)
    {
        setObjectName(QStringLiteral("MainForm"));
        // The size is set before the saved placement is loaded, so 400 by 600 at the origin is the
        // fallback whenever a value is missing or unreadable.
        resize(400, 600);
        shell::LoadFormPlacement(*this);
        FLog << QStringLiteral("main window");
    }
    ~TFakeMainForm() override { FLog << QStringLiteral("main window destroyed"); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        FLog << QStringLiteral("close handler");
        // Placement is saved only here, so it reaches the settings file only if the window is
        // closed before it is destroyed.
        shell::SaveFormPlacement(*this);
        event->accept();
    }

private:
    TLog& FLog;
};

struct TFakeLinkValues
{
    explicit TFakeLinkValues(TLog& log) : Log(log)
    {
        // By now the shell has done all of its start-up.
        Log << QStringLiteral("link values: folders %1, settings %2, separator %3, sleep prevention %4")
                   .arg(QFileInfo(shell::SettingsDir()).isDir() && QFileInfo(shell::DataDir()).isDir()
                            ? "made"
                            : "missing")
                   .arg(shell::Settings() != nullptr ? "open" : "missing")
                   .arg(shell::DecimalSeparator())
                   .arg(shell::SystemCritical()->IsCritical() ? "on" : "off");
    }
    ~TFakeLinkValues() { Log << QStringLiteral("link values released"); }
    TLog& Log;
};

class TFakeFileForm final : public QObject
{
public:
    explicit TFakeFileForm(TLog& log) : FLog(log) { FLog << QStringLiteral("file window"); }
    ~TFakeFileForm() override { FLog << QStringLiteral("file window destroyed"); }

private:
    TLog& FLog;
};

// A program put together as the real ones are: the session first, then its link values and windows.
struct TFakeProgram
{
    // Members are built in declaration order, Session first, and destroyed in reverse, which gives
    // the log its order: file window, main window, link values, then the session.
    TFakeProgram(const QString& product, TLog& log, shell::TSessionSeams seams)
        : Session(product, std::move(seams)), Link(log), MainForm(log), FileForm(log)
    {
    }

    shell::TSession Session;
    TFakeLinkValues Link;
    TFakeMainForm MainForm;
    TFakeFileForm FileForm;
};

// One program's life: made, `prepare`d, run, destroyed.
int RunFakeProgram(const QString& product, TLog& log, shell::TSessionSeams seams,
                   const std::function<void(QWidget& mainWindow)>& prepare = {})
{
    TFakeProgram program(product, log, std::move(seams));
    if (prepare)
        prepare(program.MainForm);
    // Returns whatever the event loop ends with, whether that is the seam's value or the
    // application's own loop.
    return program.Session.Run(program.MainForm);
}

// Folders of a fresh user account inside a temporary folder.
void RedirectFolders(const QString& root)
{
    // Only these two variables are redirected; config paths follow XDG_CONFIG_HOME and document
    // folders follow HOME.
    qputenv("HOME", QDir(root).filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(root).filePath(QStringLiteral("config")).toUtf8());
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same value that means "no file" in
    // the data rows.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    // Creates the parent folder first, so a settings file can be planted before the first session
    // has made its folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The child process: one whole session with real sleep prevention, its result on stdout.
int RunChild()
{
    TLog log;
    shell::TSessionSeams seams;
    // Prints the placement in the "placed x y width height" form that the parent searches for,
    // then closes the window so the close handler saves it.
    seams.runEventLoop = [](QWidget& window) {
        std::printf("placed %d %d %d %d\n", window.x(), window.y(), window.width(), window.height());
        window.close();
        return 0;
    };
    const int exitCode = RunFakeProgram(QStringLiteral("M712"), log, seams);
    // Printed only after the whole session, destructors included, has returned, so its presence
    // shows shut-down completed.
    std::printf("completed %d\n", exitCode);
    return exitCode;
}

} // namespace

class TStartupTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstStartOrderAndFile();
    void loopEndedElsewhereStillClosesWindow();
    void realEventLoopEndsWithTheWindow();
    void secondStartRestoresPlacement_data();
    void secondStartRestoresPlacement();
    void decimalSeparator();
    void unwritableFolders_data();
    void unwritableFolders();
    void settingsFileNotRegular_data();
    void settingsFileNotRegular();

private:
    // Where the session keeps its settings for the product name "M712", under the redirected
    // XDG_CONFIG_HOME.
    QString ConfigFile() const { return FRoot.filePath(QStringLiteral("config/M712/application.ini")); }

    // Held through a pointer so that each init replaces it with a fresh folder and the previous
    // one is removed.
    std::unique_ptr<QTemporaryDir> FRootOwner;
    QDir FRoot;
};

void TStartupTest::init()
{
    FRootOwner = std::make_unique<QTemporaryDir>();
    FRoot = QDir(FRootOwner->path());
    RedirectFolders(FRoot.path());
}

void TStartupTest::firstStartOrderAndFile()
{
    TLog log;
    shell::TSessionSeams seams;
    seams.createSystemCritical = [&] { return std::make_unique<TLoggingCritical>(log, ConfigFile()); };
    QRect placed;
    seams.runEventLoop = [&](QWidget& window) {
        log << QStringLiteral("event loop, window %1").arg(window.isVisible() ? "shown" : "hidden");
        placed = QRect(window.pos(), window.size());
        window.close();
        // A value other than 0 shows that Run passes on the loop's result.
        return 5;
    };
    QCOMPARE(RunFakeProgram(QStringLiteral("M712"), log, seams), 5);

    // Sleep prevention is on before the link values are made and off only after they are released,
    // when the settings file is already written.
    QCOMPARE(log, (TLog{"sleep prevention created", "sleep prevention on",
                        "link values: folders made, settings open, separator ., sleep prevention on",
                        "main window", "file window", "event loop, window shown", "close handler",
                        "file window destroyed", "main window destroyed", "link values released",
                        "sleep prevention off, settings file written", "sleep prevention released"}));
    // Nothing was saved before, so the window keeps its default size at the origin.
    QCOMPARE(placed, QRect(0, 0, 400, 600));
    QVERIFY(QFileInfo(FRoot.filePath(QStringLiteral("config/M712"))).isDir());
    QVERIFY(QFileInfo(FRoot.filePath(QStringLiteral("home/Documents/M712"))).isDir());
    // The settings are stored as UTF-16LE text with CRLF line ends.
    QCOMPARE(ReadAll(ConfigFile()), Utf16Le("[MainForm]\r\nLeft=0\r\nTop=0\r\nWidth=400\r\nHeight=600\r\n"));
    // The shell's values are gone with the session.
    QVERIFY(shell::Settings() == nullptr);
    QVERIFY(shell::SettingsDir().isEmpty());
    QVERIFY(shell::SystemCritical() == nullptr);
}

void TStartupTest::loopEndedElsewhereStillClosesWindow()
{
    // A quit from elsewhere ends the loop with the window open: its close handler (end the test
    // run, save the placement) still runs before the windows and the link values go.
    TLog log;
    shell::TSessionSeams seams;
    seams.createSystemCritical = [&] { return std::make_unique<TLoggingCritical>(log, ConfigFile()); };
    // Returns without closing the window, as a quit from elsewhere would.
    seams.runEventLoop = [](QWidget&) { return 0; };
    RunFakeProgram(QStringLiteral("M712"), log, seams);
    const qsizetype closed = log.indexOf(QStringLiteral("close handler"));
    // The whole log goes into the failure message so the actual order can be seen.
    QVERIFY2(closed >= 0 && closed < log.indexOf(QStringLiteral("file window destroyed")),
             qPrintable(log.join('\n')));
    QVERIFY(QFileInfo::exists(ConfigFile()));
}

void TStartupTest::realEventLoopEndsWithTheWindow()
{
    // The application's own loop, closed by the user, with a window that asks to be deleted on
    // close: the program owns it and it is freed once.
    TLog log;
    shell::TSessionSeams seams;
    seams.createSystemCritical = [&] { return std::make_unique<TLoggingCritical>(log, ConfigFile()); };
    const auto prepare = [](QWidget& window) {
        // With delete-on-close the window frees itself when closed, although it is also a member
        // of TFakeProgram.
        window.setAttribute(Qt::WA_DeleteOnClose);
        // No runEventLoop seam is set, so this timer fires inside the session's real loop and
        // closes the window as a user would.
        QTimer::singleShot(0, &window, &QWidget::close);
    };
    QCOMPARE(RunFakeProgram(QStringLiteral("M712"), log, seams, prepare), 0);
    // Exactly one destruction shows that the close did not free the window a second time.
    QCOMPARE(log.count(QStringLiteral("main window destroyed")), 1);
    QVERIFY(QFileInfo::exists(ConfigFile()));
}

void TStartupTest::secondStartRestoresPlacement_data()
{
    QTest::addColumn<QByteArray>("before"); // the settings file before the start; empty: none
    QTest::addColumn<QRect>("moveTo");      // where a first session leaves the window; null: no first session
    QTest::addColumn<QRect>("expected");

    // An empty settings file with a valid rectangle means a first session moves and resizes the
    // window, and the second start must restore all four values.
    QTest::newRow("moved and resized")
        << QByteArray() << QRect(120, 80, 500, 400) << QRect(120, 80, 500, 400);
    // Only the width is saved; left, top and height keep their defaults, giving 0, 0, 300, 600.
    QTest::newRow("only width") << Utf16Le("[MainForm]\r\nWidth=300\r\n") << QRect() << QRect(0, 0, 300, 600);
    QTest::newRow("names in other case")
        << Utf16Le("[MAINFORM]\r\nleft=30\r\ntOp=40\r\n") << QRect() << QRect(30, 40, 400, 600);
    // Content that cannot be parsed falls back to the full default placement.
    QTest::newRow("garbage") << testing::Raw("\xFF\xFE\x00\xD8[\x00\x00\x00=\xFF\xFF\n\r\x01") << QRect()
                             << QRect(0, 0, 400, 600);
    // A byte count that cannot be whole UTF-16 units also falls back to the defaults.
    QTest::newRow("odd byte count") << testing::Raw("\xFF\xFE[") << QRect() << QRect(0, 0, 400, 600);
}

void TStartupTest::secondStartRestoresPlacement()
{
    QFETCH(QByteArray, before);
    QFETCH(QRect, moveTo);
    QFETCH(QRect, expected);

    TLog log;
    shell::TSessionSeams seams;
    // An empty settings path is enough here because this test does not check the "off" entry.
    seams.createSystemCritical = [&log] { return std::make_unique<TLoggingCritical>(log, QString()); };
    if (!before.isEmpty())
        QVERIFY(WriteAll(ConfigFile(), before));
    // The first session moves the window, then closes it so the close handler saves the new
    // placement.
    if (moveTo.isValid()) {
        seams.runEventLoop = [&](QWidget& window) {
            window.resize(moveTo.size());
            window.move(moveTo.topLeft());
            window.close();
            return 0;
        };
        RunFakeProgram(QStringLiteral("M712"), log, seams);
    }
    QRect placed;
    seams.runEventLoop = [&](QWidget& window) {
        placed = QRect(window.pos(), window.size());
        window.close();
        return 0;
    };
    RunFakeProgram(QStringLiteral("M712"), log, seams);
    QCOMPARE(placed, expected);

    // Whatever was there, the file now holds the placement again.
    shell::TIniFile after(ConfigFile());
    QCOMPARE(after.ReadInteger(u"MainForm", u"Left", -1), expected.x());
    QCOMPARE(after.ReadInteger(u"MainForm", u"Height", -1), expected.height());
}

void TStartupTest::decimalSeparator()
{
    // The trace below is only meaningful when the system separator differs from '.'.
    QVERIFY2(QLocale::system().decimalPoint() == QLatin1String(","),
             "this test runs with a system locale whose decimal separator is a comma (LC_ALL=ru_RU.UTF-8)");
    TLog log;
    shell::TSessionSeams seams;
    seams.createSystemCritical = [&log] { return std::make_unique<TLoggingCritical>(log, QString()); };
    QString seen;
    seams.runEventLoop = [&](QWidget& window) {
        seen += shell::DecimalSeparator();
        seen += shell::SystemDecimalSeparator();
        {
            // For its lifetime the session's separator becomes the system's; leaving the scope
            // restores the previous one.
            const shell::ScopedSystemSeparator exporting;
            seen += shell::DecimalSeparator();
        }
        seen += shell::DecimalSeparator();
        window.close();
        return 0;
    };
    // Set before the session starts, yet the first recorded value is '.', so session start-up
    // replaces it.
    shell::SetDecimalSeparator(QLatin1Char(','));
    RunFakeProgram(QStringLiteral("M712R"), log, seams);
    // In force, the system's, during an export, after it.
    QCOMPARE(seen, QStringLiteral(".,,."));
}

namespace {

// Runs the child with `lockDir` not writable. The tests run as root in CI, which ignores
// permission bits: a read-only bind mount in a private namespace or dropped privileges do it.
struct TChild
{
    // Program and arguments that run this binary as the child with the folder unwritable.
    QString Program;
    QStringList Arguments;
    // Non-empty when no way to make the folder unwritable was found; the test then skips with this
    // reason.
    QString Skip;
};

// Succeeds only if the probe finishes within ten seconds and exits normally with code 0.
bool Works(const QString& program, const QStringList& arguments)
{
    QProcess probe;
    probe.start(program, arguments);
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

TChild ChildWithReadOnly(const QString& lockDir, const QString& root)
{
    const QString self = QCoreApplication::applicationFilePath();
    // Not running as root, so permission bits are enough: write permission is removed from the
    // folder and the child is this binary with no arguments.
    if (geteuid() != 0) {
        QFile::setPermissions(lockDir,
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        return {self, {}, {}};
    }
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    // unshare -rm gives the child a new user namespace mapped to root and a private mount
    // namespace; the shell bind-mounts the folder onto itself, remounts it read-only, then
    // replaces itself with this binary ($0 is the folder, $1 the binary).
    if (!unshare.isEmpty() && Works(unshare, {"-rm", "true"})) {
        return {unshare,
                {"-rm", "sh", "-c", R"(mount --bind "$0" "$0" && mount -o remount,ro,bind "$0" && exec "$1")",
                 lockDir, self},
                {}};
    }
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // Drops to user and group 65534 with no supplementary groups, if the machine allows it.
    if (!setpriv.isEmpty() && Works(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", "true"})) {
        // Root's folders, readable but not writable by the unprivileged child.
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadOther | QFile::ExeOther);
        return {setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", self}, {}};
    }
    return {{},
            {},
            QStringLiteral("this machine allows neither a private mount namespace nor dropping privileges")};
}

// Starts RunChild in a process of its own.
void StartChild(QProcess& process, const QString& program, const QStringList& arguments, const QDir& root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes main run RunChild instead of the test suite.
    environment.insert(QStringLiteral("M712_SHELL_CHILD"), QStringLiteral("1"));
    // No desktop bus either: real sleep prevention finds nothing to talk to.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + root.filePath("no-bus"));
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), "unix:path=" + root.filePath("no-bus"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
}

} // namespace

void TStartupTest::unwritableFolders_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("readOnly"); // below the temporary root
    QTest::addColumn<QString>("placed");

    // The settings folder cannot be written, but the saved width of 300 must still be read.
    QTest::newRow("settings folder read-only") << Utf16Le("[MainForm]\r\nWidth=300\r\n") << "config/M712"
                                               << "placed 0 0 300 600";
    // An empty path makes the temporary root itself the read-only folder, so neither the settings
    // folder nor the document folder can be created.
    QTest::newRow("nothing writable, first start") << QByteArray() << ""
                                                   << "placed 0 0 400 600";
}

void TStartupTest::unwritableFolders()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, readOnly);
    QFETCH(QString, placed);

    if (!before.isEmpty())
        QVERIFY(WriteAll(ConfigFile(), before));
    const QString lockDir = FRoot.filePath(readOnly);
    // Snapshot of the root before the child runs, compared afterwards when nothing should have
    // been created.
    const QStringList entriesBefore = FRoot.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const TChild child = ChildWithReadOnly(QDir::cleanPath(lockDir), FRoot.path());
    if (!child.Skip.isEmpty())
        QSKIP(qPrintable(child.Skip));

    QProcess process;
    StartChild(process, child.Program, child.Arguments, FRoot);
    QVERIFY(process.waitForFinished(120000));
    // Write permission is restored before any check, so the temporary folder can still be removed
    // even if a check below fails.
    QFile::setPermissions(FRoot.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(lockDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(output + QString::fromLocal8Bit(process.readAllStandardError())));
    QVERIFY2(output.contains(placed), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("completed 0")), qPrintable(output));

    // The old file is untouched and no temporary file is left; nothing was created where
    // nothing could be.
    if (!before.isEmpty()) {
        QCOMPARE(ReadAll(ConfigFile()), before);
        // Only the original file remains, so no temporary file was left beside it.
        QCOMPARE(QDir(QFileInfo(ConfigFile()).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"application.ini"});
    } else {
        QCOMPARE(FRoot.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entriesBefore);
    }
}

void TStartupTest::settingsFileNotRegular_data()
{
    QTest::addColumn<QString>("kind"); // what stands at the settings file's name

    QTest::newRow("FIFO") << "FIFO";
    QTest::newRow("device") << "device";
    QTest::newRow("link to a device") << "link to device";
    QTest::newRow("link to a FIFO") << "link to FIFO";
}

void TStartupTest::settingsFileNotRegular()
{
    QFETCH(QString, kind);

    // Neither read nor replaced: the session starts with the defaults and ends as usual.
    const QDir folder(QFileInfo(ConfigFile()).path());
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    // MakeNode returns an empty string on success, or the reason it could not make the node.
    const QString cannot = testing::MakeNode(kind, folder, QStringLiteral("application.ini"));
    if (cannot.contains(QLatin1String("needs root")))
        QSKIP(qPrintable(cannot));
    QVERIFY2(cannot.isEmpty(), qPrintable(cannot));
    // Describes what stands at the file's name, so it can be shown afterwards to be the same node,
    // untouched.
    const QString before = testing::Describe(ConfigFile());
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    QProcess process;
    StartChild(process, QCoreApplication::applicationFilePath(), {}, FRoot);
    // A child that blocks on a FIFO would never finish; ReleaseFifoReader is called so the child
    // can end before the test fails.
    if (!process.waitForFinished(60000)) {
        testing::ReleaseFifoReader(ConfigFile());
        process.waitForFinished(10000);
        QFAIL("start-up waited on the settings file");
    }
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    // The defaults were used and the session ended normally, with the two lines printed one right
    // after the other.
    QVERIFY2(output.contains(QLatin1String("placed 0 0 400 600\ncompleted 0")), qPrintable(output));
    QCOMPARE(testing::Describe(ConfigFile()), before);
    // No file was created beside the node, for example a replacement or a temporary file.
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
}

int main(int argc, char** argv)
{
    // The application object is created before the mode is chosen, because both the child session
    // and the tests create widgets.
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsSet("M712_SHELL_CHILD"))
        return RunChild();
    TStartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
