// M712R as its main puts it together: the shell's session with the program's members, the
// side menu's file entries served by the file window, and the placement saved on closing.
#include "windowfixture.h"

#include "support/archivechecks.h"
#include "support/nameplatechecks.h"
#include "support/protocolchecks.h"
#include "support/programsession.h"
#include "support/recoverychecks.h"

#include "files/fileform.h"
#include "m712r/datafile.h"
#include "m712r/program.h"
#include "shell/application.h"
#include "shell/numberformat.h"
#include "shell/shellvalues.h"
#include "shell/systemcritical.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <optional>

using namespace m712r;
using namespace meter;
using namespace testing;

namespace {

// Runs the program's start-up sequence with `drive` in place of the event loop.
using TTestProgram = TProgramSession<TProgram>;

void RunProgram(TTestProgram& program, const std::function<void(TMainForm&, files::TFileForm&)>& drive)
{
    program.Run(drive);
}

void Entry(TMainForm& form, int i)
{
    form.ShowMenu();
    QTest::mouseClick(form.MenuEntries[std::size_t(i)], Qt::LeftButton);
}

// A run on the low-voltage AB cell, stopped once the meter measured; no thread runs, the test plays it.
TRecoveryCase<TProgram, TMainForm> MeasuredCell()
{
    TRecoveryCase<TProgram, TMainForm> run;
    run.Measure = [](TProgram& program, TMainForm& form) {
        form.AStart->trigger();
        form.OnDataStart();
        program.Link.Meter.MeterState = 3;
        program.Link.Meter.MeterResistance = 12.5f;
        form.OnData();
    };
    run.Stop = [](TMainForm& form) {
        form.AStop->trigger();
        form.OnThreadExit();
    };
    run.Shown = [](TMainForm& form) { return form.RGrid->item(1, 1)->text(); };
    run.Expected = QStringLiteral("12.50");
    return run;
}

QByteArray Image(TProgram& program)
{
    return files::ImageBytes(FileImage(program.Data.ResistanceTable));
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
            RunRecoveryChild<TProgram, TMainForm>(SimulatorAt(9), MeasuredCell(), Image);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FHome.isValid());
        UseHome(FHome);
    }

    // Save, clear, open again and export through the side menu, as a user would.
    void fileEntries()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        TTestProgram program(SimulatorAt(9));
        TDialogFake dialogs;
        dialogs.Answer = shell::TDialogAnswer::Yes;
        TChooser chooser;
        bool driven = false;
        RunProgram(program, [&](TMainForm& form, files::TFileForm& fileForm) {
            driven = true;
            fileForm.SetDialogRunner(chooser.Runner());
            program->Data.SetEntry(0, 0, 12.5f);
            program->Data.SetEntry(10, 5, 0.1234f);
            form.ShowResistanceTable();

            chooser.Paths = {folder.filePath("windings")};
            Entry(form, 1);
            QCOMPARE(QFileInfo(folder.filePath("windings.r5")).size(), qint64(DataFileSize));
            Entry(form, 3);
            QCOMPARE(form.RGrid->item(1, 1)->text(), QString());
            chooser.Paths = {folder.filePath("windings.r5")};
            Entry(form, 0);
            QCOMPARE(form.RGrid->item(1, 1)->text(), "12.50");
            QCOMPARE(form.RGrid->item(11, 6)->text(), "0.1234");

            // The export writes the system's separator; the grid keeps the point.
            shell::SetSystemDecimalSeparator(QChar(','));
            chooser.Paths = {folder.filePath("report")};
            Entry(form, 2);
            shell::SetSystemDecimalSeparator(QChar('.'));
            QFile report(folder.filePath("report.csv"));
            QVERIFY(report.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(report.readAll());
            QVERIFY2(text.contains("\r\nНН;12,50;;;;;\r\n"), qPrintable(text));
            QCOMPARE(form.RGrid->item(1, 1)->text(), "12.50");

            // A transformer file is refused and changes nothing; cancelled dialogs do nothing.
            QFile d5(folder.filePath("transformer.d5"));
            QVERIFY(d5.open(QIODevice::WriteOnly));
            d5.write(QByteArray("712d5") + QByteArray(968, '\0'));
            d5.close();
            chooser.Paths = {d5.fileName(), std::nullopt, std::nullopt, std::nullopt};
            Entry(form, 0);
            Entry(form, 0);
            Entry(form, 1);
            Entry(form, 2);
            QCOMPARE(form.RGrid->item(1, 1)->text(), "12.50");
            QVERIFY(!form.MenuShown());
        });
        QVERIFY(driven);
        const QString open = "Открыть файл данных r5 *.r5 (*.r5)";
        const QString save = "Сохранить файл данных r5 *.r5 (*.r5)";
        const QString exportTo = "Файл для экспорта csv *.csv (*.csv)";
        QCOMPARE(chooser.Seen, (QStringList{save, open, exportTo, open, open, save, exportTo}));
        QCOMPARE(dialogs.Shown,
                 (QStringList{"question: Очистить все данные?", "error: Ошибка при чтении файла"}));
        QVERIFY(!program.MainForm());
        QVERIFY(!program.FileForm());
    }

    // The nameplate's entries below the others; the plate's file is remembered for the next start.
    void nameplateEntries() { CheckNameplateEntries<TProgram, TMainForm>(SimulatorAt(9), 4, false); }

    // The protocol's entry last; the test set's data file of the same transformer joins the grid.
    void protocolEntry()
    {
        CheckProtocolEntry<TProgram, TMainForm>(
            SimulatorAt(9), 6,
            [](TProgram& program, TMainForm& form) {
                program.Data.SetEntry(1, 0, 2.389f);
                program.Data.SetEntry(1, 1, 2.391f);
                program.Data.SetEntry(1, 2, 2.390f);
                form.ShowResistanceTable();
                return form.RGrid->item(2, 1)->text();
            },
            window::TDataFileKind::TestSet);
    }

    // The close handler saves the placement before the sequence writes the settings file, and the
    // next start opens the window where and as large as it was left.
    // Results not saved survive the window's close and a kill after the run.
    // Stored through the menu, found and opened from the archive's window, refused when damaged.
    void archiveEntries()
    {
        const auto clear = [](TMainForm& form) { form.AClearData->trigger(); };
        CheckArchiveEntries<TProgram, TMainForm>(
            SimulatorAt(9), ArchiveCase<TProgram, TMainForm>(MeasuredCell(), 7, Image, clear));
    }

    void recovery() { CheckRecovery<TProgram, TMainForm>(SimulatorAt(9), MeasuredCell(), Image); }

    void placementSavedOnClose()
    {
        TTestProgram program(SimulatorAt(9));
        QString settingsFile;
        QSize created;
        RunProgram(program, [&](TMainForm& form, files::TFileForm&) {
            created = form.size();
            form.move(30, 40);
            form.resize(700, 450);
            settingsFile = shell::SettingsFileName();
        });
        QCOMPARE(created, QSize(600, 400));
        QVERIFY(settingsFile.contains("M712R"));
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        QVERIFY2(text.contains("[MainForm]") && text.contains("Width=700") && text.contains("Height=450"),
                 qPrintable(text));

        TTestProgram again(SimulatorAt(9));
        QSize size;
        RunProgram(again, [&size](TMainForm& form, files::TFileForm&) { size = form.size(); });
        QCOMPARE(size, QSize(700, 450));
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
