#pragma once

// Results not saved to a data file come back at the next start, as both programs offer them: after
// the window was closed, and after the process was killed (kill -9) right after a run.
#include "support/dialogfake.h"
#include "support/programsession.h"

#include "files/filetexts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

namespace testing {

// What the checks need of a program.
template <class TProgram, class TWindow>
struct TRecoveryCase
{
    // Plays the start of a run and its first reading; the run goes on.
    std::function<void(TProgram&, TWindow&)> Measure;
    // Ends that run by Stop, which keeps its results in the window.
    std::function<void(TWindow&)> Stop;
    // A measured value of that run as the grid shows it (empty when not shown).
    std::function<QString(TWindow&)> Shown;
    QString Expected; // what Shown gives after the run
};

// Set in the child that is killed after its run.
inline constexpr char RecoveryChildVariable[] = "M712_TEST_RECOVERY_CHILD";

// Runs are counted but start no thread; the test plays the thread's callbacks.
inline window::TFormSeams ManualRuns(window::TFormSeams seams)
{
    seams.StartRun = [](const iolink::TRunSetup&) {};
    return seams;
}

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One start of the program with the question answered `answer`: the questions asked and what the
// grid shows at once; with Yes, the results saved to `saveAs` through the side menu.
template <class TProgram, class TWindow>
QStringList StartAgain(window::TFormSeams seams, const TRecoveryCase<TProgram, TWindow>& recovery,
                       shell::TDialogAnswer answer, QString* shown, const QString& saveAs = {})
{
    TDialogFake dialogs(answer);
    TChooser chooser;
    TProgramSession<TProgram> program(ManualRuns(std::move(seams)));
    program.template Run<TWindow>([&](TWindow& form, files::TFileForm& fileForm) {
        *shown = recovery.Shown(form);
        if (saveAs.isEmpty())
            return;
        fileForm.SetDialogRunner(chooser.Runner());
        chooser.Paths = {saveAs};
        fileForm.SaveDataFile();
    });
    return dialogs.Shown;
}

// The question as it must be asked for a recovery file written at `written`.
inline QString RestoreQuestion(const QDateTime& written)
{
    return QStringLiteral("question: ") +
           files::FileText::RestoreQuestion.toString().arg(written.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

// After a restored start, the recovery file is gone once saved and the saved file holds `expected`;
// the start after that asks nothing.
template <class TProgram, class TWindow>
void CheckRestored(window::TFormSeams seams, const TRecoveryCase<TProgram, TWindow>& recovery,
                   const QString& recoveryFile, const QByteArray& expected)
{
    QVERIFY(QFileInfo::exists(recoveryFile));
    const QString asked = RestoreQuestion(QFileInfo(recoveryFile).lastModified());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString saved = folder.filePath("restored." + QFileInfo(recoveryFile).suffix());

    // No leaves the file for the next start.
    QString shown;
    QCOMPARE(StartAgain(seams, recovery, shell::TDialogAnswer::No, &shown), QStringList{asked});
    QCOMPARE(shown, QString());
    QCOMPARE(FileBytes(recoveryFile), expected);

    // Yes: the grid is back, and saving writes the bytes the first session held.
    QCOMPARE(StartAgain(seams, recovery, shell::TDialogAnswer::Yes, &shown, saved), QStringList{asked});
    QCOMPARE(shown, recovery.Expected);
    QCOMPARE(FileBytes(saved), expected);
    QVERIFY(!QFileInfo::exists(recoveryFile));

    QCOMPARE(StartAgain(seams, recovery, shell::TDialogAnswer::Yes, &shown), QStringList());
    QCOMPARE(shown, QString());
}

// A run, then the window closed by the window system (after the run, or during it): nothing is
// asked on closing, and the next start offers the results.
template <class TProgram, class TWindow>
void CheckRecoveryAfterClose(window::TFormSeams seams, const TRecoveryCase<TProgram, TWindow>& recovery,
                             const std::function<QByteArray(TProgram&)>& image, QString& recoveryFile,
                             bool duringRun = false)
{
    TDialogFake dialogs;
    QByteArray expected;
    TProgramSession<TProgram> program(ManualRuns(seams));
    program.template Run<TWindow>([&](TWindow& form, files::TFileForm&) {
        recoveryFile = program->Recovery.FileName();
        QVERIFY(!QFileInfo::exists(recoveryFile));
        recovery.Measure(*program.operator->(), form);
        if (!duringRun)
            recovery.Stop(form);
        QCOMPARE(recovery.Shown(form), recovery.Expected);
        expected = image(*program.operator->());
        // Written at the run's end, in the program's own data-file format; a run still going is
        // written once the closing window has ended it.
        if (!duringRun)
            QCOMPARE(FileBytes(recoveryFile), expected);
    });
    QCOMPARE(dialogs.Shown, QStringList());
    CheckRestored(seams, recovery, recoveryFile, expected);
}

// In the child process: the program started, one run, its data-file image printed in hex, then the
// program waits with its window open until the parent kills it.
template <class TProgram, class TWindow>
void RunRecoveryChild(window::TFormSeams seams, const TRecoveryCase<TProgram, TWindow>& recovery,
                      const std::function<QByteArray(TProgram&)>& image)
{
    static int argc = 1;
    static char name[] = "recovery-child";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    TDialogFake dialogs;
    TProgramSession<TProgram> program(ManualRuns(std::move(seams)));
    program.template Run<TWindow>([&](TWindow& form, files::TFileForm&) {
        recovery.Measure(*program.operator->(), form);
        recovery.Stop(form);
        std::printf("%s\n", image(*program.operator->()).toHex().constData());
        std::fflush(stdout);
        // Not killed within a minute: the parent is gone.
        QThread::sleep(60);
        std::_Exit(1);
    });
    std::_Exit(1);
}

// The child started from this test program, killed (SIGKILL, on Windows TerminateProcess) once its
// run has ended: the next start offers what it measured.
template <class TProgram, class TWindow>
void CheckRecoveryAfterKill(window::TFormSeams seams, const TRecoveryCase<TProgram, TWindow>& recovery,
                            const QString& recoveryFile)
{
    QVERIFY(!QFileInfo::exists(recoveryFile));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(RecoveryChildVariable, "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QByteArray line;
    while (!line.contains('\n') && child.waitForReadyRead(30000))
        line += child.readAll();
    QVERIFY2(line.contains('\n'), "the child did not report its run");
    child.kill(); // SIGKILL: no handler, no destructor, no close runs
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    CheckRestored(seams, recovery, recoveryFile, QByteArray::fromHex(line.trimmed()));
}

// All three: closed after a run, closed during one, killed after one.
template <class TProgram, class TWindow>
void CheckRecovery(window::TFormSeams seams, const TRecoveryCase<TProgram, TWindow>& recovery,
                   const std::function<QByteArray(TProgram&)>& image)
{
    QString recoveryFile;
    // A check that failed half-way must not leave the later tests a question at start.
    const auto removeLeft = qScopeGuard([&recoveryFile] {
        if (!recoveryFile.isEmpty())
            QFile::remove(recoveryFile);
    });
    CheckRecoveryAfterClose(seams, recovery, image, recoveryFile);
    if (QTest::currentTestFailed())
        return;
    CheckRecoveryAfterClose(seams, recovery, image, recoveryFile, true);
    if (QTest::currentTestFailed())
        return;
    CheckRecoveryAfterKill(seams, recovery, recoveryFile);
}

} // namespace testing
