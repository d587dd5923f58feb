// M712 as its main puts it together: the shell's session with the program's members, the
// side menu's file entries served by the file window, and the placement saved on closing.
#include "windowfixture.h"

#include "support/archivechecks.h"
#include "support/nameplatechecks.h"
#include "support/protocolchecks.h"
#include "support/programsession.h"
#include "support/recoverychecks.h"

#include "files/fileform.h"
#include "files/filetexts.h"
#include "files/recovery.h"
#include "support/nameplates.h"
#include "testobject/nameplatefile.h"
#include "testset/fileimage.h"
#include "m712/datafile.h"
#include "window/menuentry.h"
#include "m712/program.h"
#include "testset/status.h"
#include "shell/application.h"
#include "shell/numberformat.h"
#include "shell/shellvalues.h"
#include "shell/systemcritical.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <optional>

using namespace m712;
using namespace testset;
using namespace testing;

namespace {

// Runs the program's start-up sequence with `drive` in place of the event loop.
using TTestProgram = TProgramSession<TProgram>;

int RunProgram(TTestProgram& program, const std::function<void(TMainForm&, files::TFileForm&)>& drive)
{
    return program.Run(drive);
}

QString VoltageCell(const TMainForm& form)
{
    return form.P3Grid()->item(2, 1)->text();
}

// A no-load run at rated voltage, stopped after it measured; no thread runs, the test plays it.
TRecoveryCase<TProgram, TMainForm> NoLoadRun()
{
    TRecoveryCase<TProgram, TMainForm> run;
    run.Measure = [](TProgram& program, TMainForm& form) {
        form.ModeBox->setCurrentIndex(1);
        form.AStart->trigger();
        form.OnDataStart();
        program.Results.NoLoadData.Status = statusbit::Data;
        program.Results.NoLoadData.PhaseVoltage = {2.25f, 2.25f, 2.25f};
        program.Results.NoLoadData.LineVoltage = {3.75f, 3.75f, 3.75f};
        form.ShowData(); // as the run's refresh shows it
    };
    run.Stop = [](TMainForm& form) {
        form.AStop->trigger();
        form.OnThreadExit();
    };
    run.Shown = [](TMainForm& form) {
        form.ModeBox->setCurrentIndex(1);
        return VoltageCell(form);
    };
    run.Expected = QStringLiteral("2.250");
    return run;
}

QByteArray Image(TProgram& program)
{
    return files::ImageBytes(FileImage(program.Results));
}

TManualClock RecoveryClock;

TFormSeams RecoverySeams()
{
    return TFormSeams{Loopback(9), &RecoveryClock};
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir FHome;

public:
    // The child the kill check starts from this program.
    static void initMain()
    {
        if (qEnvironmentVariableIsSet(RecoveryChildVariable))
            RunRecoveryChild<TProgram, TMainForm>(RecoverySeams(), NoLoadRun(), Image);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FHome.isValid());
        UseHome(FHome);
    }

    void fileEntries()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        TManualClock clock;
        TTestProgram program(TFormSeams{Loopback(9), &clock});
        TDialogFake dialogs;
        dialogs.Answer = shell::TDialogAnswer::Yes;
        TChooser chooser;
        bool driven = false;
        RunProgram(program, [&](TMainForm& form, files::TFileForm& fileForm) {
            driven = true;
            fileForm.SetDialogRunner(chooser.Runner());
            const auto entry = [&form](int i) {
                form.ShowMenu();
                QTest::mouseClick(form.MenuEntries[std::size_t(i)], Qt::LeftButton);
            };
            program->Results.NoLoadData.Status = statusbit::Data;
            program->Results.NoLoadData.PhaseVoltage = {2.25f, 2.25f, 2.25f};
            program->Results.NoLoadData.LineVoltage = {3.75f, 3.75f, 3.75f};
            form.ModeBox->setCurrentIndex(1);
            QCOMPARE(VoltageCell(form), "2.250");

            // Save, clear, open again: the grid shows the file's records at once.
            chooser.Paths = {folder.filePath("transformer")};
            entry(1);
            QCOMPARE(QFileInfo(folder.filePath("transformer.d5")).size(), qint64(DataFileSize));
            form.AClearAllData->trigger();
            QCOMPARE(VoltageCell(form), QString());
            chooser.Paths = {folder.filePath("transformer.d5")};
            entry(0);
            QCOMPARE(VoltageCell(form), "2.250");
            QVERIFY(HasData(program->Results.NoLoadData.Status));

            // The export writes the system's separator; the grid keeps the point.
            shell::SetSystemDecimalSeparator(QChar(','));
            chooser.Paths = {folder.filePath("report.csv")};
            entry(2);
            shell::SetSystemDecimalSeparator(QChar('.'));
            QFile report(folder.filePath("report.csv"));
            QVERIFY(report.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(report.readAll());
            QVERIFY2(text.contains("Uлин, В;3,750;3,750;3,750"), qPrintable(text));
            QCOMPARE(VoltageCell(form), "2.250");

            // Cancelled dialogs change nothing.
            chooser.Paths = {std::nullopt, std::nullopt, std::nullopt};
            entry(0);
            entry(1);
            entry(2);
            QCOMPARE(VoltageCell(form), "2.250");
            QVERIFY(!form.MenuShown());
        });
        QVERIFY(driven);
        QCOMPARE(chooser.Titles.size(), 6);
        QVERIFY(!program.MainForm());
        QVERIFY(!program.FileForm());
    }

    // The nameplate's entries below the others; the plate's file is remembered for the next start.
    void nameplateEntries()
    {
        TManualClock clock;
        CheckNameplateEntries<TProgram, TMainForm>(TFormSeams{Loopback(9), &clock}, 5, true);
    }

    // The protocol's entry last; the meter's data file of the same transformer joins the results.
    void protocolEntry()
    {
        TManualClock clock;
        CheckProtocolEntry<TProgram, TMainForm>(
            TFormSeams{Loopback(9), &clock}, 7,
            [](TProgram& program, TMainForm& form) {
                auto& noLoad = program.Results.NoLoadData;
                noLoad.Status = statusbit::Data;
                noLoad.PhaseVoltage = {230.94f, 231.1f, 230.5f};
                noLoad.LineVoltage = {400.3f, 400.1f, 399.9f};
                noLoad.Current = {16.21f, 15.72f, 16.37f};
                noLoad.Power = {363.2f, 331.1f, 373.9f};
                form.ModeBox->setCurrentIndex(1);
                return VoltageCell(form);
            },
            window::TDataFileKind::Meter);
    }

    void namedFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("shown"); // messages
        QTest::addColumn<QString>("cell");      // the no-load grid's first voltage
        QTest::addColumn<QString>("serial");    // of the plate in use
        TResults results;
        results.NoLoadData.Status = statusbit::Data;
        results.NoLoadData.PhaseVoltage = {2.25f, 2.25f, 2.25f};
        const QByteArray d5 = files::ImageBytes(FileImage(results));
        const QString readError = "error: " + files::FileText::ReadError.toString();
        QTest::newRow("data file") << "T.d5" << d5 << QStringList() << "2.250" << QString();
        QTest::newRow("data file by its signature") << "T.dat" << d5 << QStringList() << "2.250" << QString();
        QTest::newRow("the meter's data file") << "T.r5" << "712r5" + QByteArray(264, '\0')
                                               << QStringList{readError} << QString() << QString();
        QTest::newRow("nameplate") << "T.tpj" << testobject::SaveNameplate(FullPlate()) << QStringList()
                                   << QString() << FullPlate().SerialNumber;
        QTest::newRow("damaged nameplate") << "T.tpj" << QByteArray("{\"format\": 1}") << QStringList{"error"}
                                           << QString() << QString();
    }

    // A file named on the command line (a double-click in a file manager) opens as the side menu
    // would open it, refusals and all; the unsaved results are not offered then.
    void namedFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, shown);
        QTemporaryDir folder;
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        TDialogFake dialogs;
        TManualClock clock;
        TTestProgram program(TFormSeams{Loopback(9), &clock});
        program.NamedFile = file.fileName();
        QString cell;
        QString serial;
        RunProgram(program, [&](TMainForm& form, files::TFileForm&) {
            form.ModeBox->setCurrentIndex(1);
            cell = VoltageCell(form);
            serial = program->Features.Nameplate.Keeper().Nameplate().SerialNumber;
        });
        QCOMPARE(dialogs.Shown.size(), shown.size());
        for (int i = 0; i < shown.size(); ++i)
            QVERIFY2(dialogs.Shown[i].startsWith(shown[i]), qPrintable(dialogs.Shown[i]));
        QTEST(cell, "cell");
        QTEST(serial, "serial");
    }

    // Results not saved survive the window's close and a kill after the run.
    // Stored through the menu, found and opened from the archive's window, refused when damaged.
    void archiveEntries()
    {
        const auto clear = [](TMainForm& form) { form.AClearAllData->trigger(); };
        CheckArchiveEntries<TProgram, TMainForm>(
            RecoverySeams(), ArchiveCase<TProgram, TMainForm>(NoLoadRun(), 8, Image, clear));
    }

    void recovery() { CheckRecovery<TProgram, TMainForm>(RecoverySeams(), NoLoadRun(), Image); }

    // The close handler saves the placement before the sequence writes the settings file.
    void placementSavedOnClose()
    {
        TManualClock clock;
        TTestProgram program(TFormSeams{Loopback(9), &clock});
        QString settingsFile;
        RunProgram(program, [&settingsFile](TMainForm& form, files::TFileForm&) {
            form.move(30, 40);
            form.resize(420, 640);
            settingsFile = shell::SettingsFileName();
        });
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        QVERIFY2(text.contains("[MainForm]") && text.contains("Width=420") && text.contains("Height=640"),
                 qPrintable(text));

        // The next start opens the window where and as large as it was left.
        TTestProgram again(TFormSeams{Loopback(9), &clock});
        QSize size;
        RunProgram(again, [&size](TMainForm& form, files::TFileForm&) { size = form.size(); });
        QCOMPARE(size, QSize(420, 640));
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
