// Saving, exporting and writing the settings file where the disk refuses: a read-only folder and a
// full disk leave the old file as it was and show the right message (the settings file shows
// none). The faults are made in a private mount namespace.
#include "filetest.h"
#include "support/privatemount.h"

#include "files/fileform.h"
#include "m712/datafile.h"
#include "m712/report.h"
#include "testset/status.h"
#include "shell/inifile.h"

#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

using namespace testing;
using namespace m712;
using namespace testset;

namespace {

const char* const FaultVariable = "M712_FILES_FAULT"; // "data", "export" or "settings": what the child writes
const char* const FolderVariable = "M712_FILES_FOLDER";
const char* const FillVariable = "M712_FILES_FILL"; // the child writes the old file and fills the disk

QString TargetName(const QString& fault)
{
    return fault == "data" ? "results.d5" : fault == "export" ? "results.csv" : "application.ini";
}

// The settings file as the shell leaves it at shut-down, with the placement `width` wide.
void SaveSettings(const QString& fileName, int width)
{
    shell::TIniFile settings(fileName);
    settings.SetAutoSave(true);
    settings.WriteInteger(u"MainForm", u"Width", width);
}

// Takes every block the disk has left.
void FillDisk(const QString& fileName)
{
    QFile filler(fileName);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
}

// Saves through the file window as the side menu does, answering every question with Yes.
int RunChild()
{
    const QString fault = qEnvironmentVariable(FaultVariable);
    const QDir folder(qEnvironmentVariable(FolderVariable));
    const QString target = folder.filePath(TargetName(fault));

    TResults results;
    files::TFileForm form({"d5",
                           {},
                           [&](const QString& name) { SaveData(results, form, name); },
                           [&](const QString& name) { SaveReport(results, name); }});
    form.SetDialogRunner([&](QFileDialog&) { return std::optional(target); });
    int saves = 0;
    const auto save = [&] {
        PrepareExport(results);
        if (fault == "settings")
            SaveSettings(target, 400 + 100 * saves++);
        else
            fault == "data" ? form.SaveDataFile() : form.ExportFile();
    };

    TDialogFake log(shell::TDialogAnswer::Yes);
    if (qEnvironmentVariableIsSet(FillVariable)) {
        results.LowVoltageData.Status[0] = statusbit::Data;
        results.LowVoltageData.Voltage[0] = 220.5f;
        save();
        FillDisk(folder.filePath("filler"));
    }
    const QByteArray old = ReadAll(target);
    log.Shown.clear();

    results.NoLoadData.Status = statusbit::Data;
    results.NoLoadData.Power = {100, 200, 300};
    save();

    const QString report =
        "shown: " + log.Shown.join(" | ") + "\nold file " +
        (!old.isEmpty() && ReadAll(target) == old ? "intact" : "changed") + "\nentries: " +
        folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).join(',') +
        "\n";
    std::fputs(report.toUtf8().constData(), stdout);
    return 0;
}

} // namespace

class TFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(FFolder.Renew()); }
    void cleanup() { FFolder.Drop(); }

    void refusedWrite_data();
    void refusedWrite();

private:
    TPrivateSettings FSettings;
    TCaseFolder FFolder;
};

void TFaultsTest::refusedWrite_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("shown"); // a pattern of the dialogs shown; %1: the target's path

    const QString question = R"(question: Перезаписать существующий файл\? \| )";
    const QString writeError = "error: Ошибка при записи файла";
    // The reason is the system's own text.
    QTest::newRow("data file, read-only folder")
        << "data" << false << question + R"(error: Cannot create file "%1"\. Read-only file system)";
    QTest::newRow("data file, full disk") << "data" << true << question + writeError;
    QTest::newRow("export, read-only folder") << "export" << false << writeError;
    QTest::newRow("export, full disk") << "export" << true << writeError;
    QTest::newRow("settings, read-only folder") << "settings" << false << "";
    QTest::newRow("settings, full disk") << "settings" << true << "";
}

void TFaultsTest::refusedWrite()
{
    QFETCH(QString, fault);
    QFETCH(bool, fullDisk);
    QFETCH(QString, shown);

    const QString unavailable = TPrivateMountChild::Unavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));

    const QString folder = FFolder.Path("disk");
    QVERIFY(FFolder.Dir().mkdir("disk"));
    const QString target = QDir(folder).filePath(TargetName(fault));
    const QByteArray old("the old file, still here");
    if (!fullDisk)
        QVERIFY(WriteAll(target, old));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(FaultVariable, fault);
    environment.insert(FolderVariable, folder);
    if (fullDisk)
        environment.insert(FillVariable, "1");
    QString output;
    const bool ran = TPrivateMountChild::Run(fullDisk ? TPrivateMountChild::TinyTmpfs(16)
                                                      : TPrivateMountChild::ReadOnlyBind(),
                                             {folder}, environment, output);
    QVERIFY2(ran, qPrintable(output));

    const QRegularExpression pattern("^shown: " + shown.replace("%1", QRegularExpression::escape(target)) +
                                         "$",
                                     QRegularExpression::MultilineOption);
    QVERIFY2(pattern.match(output).hasMatch(), qPrintable(output));
    QVERIFY2(output.contains("old file intact\n"), qPrintable(output));
    // No temporary file is left behind.
    QStringList entries{TargetName(fault)};
    if (fullDisk)
        entries << "filler";
    entries.sort();
    QVERIFY2(output.contains("entries: " + entries.join(',') + "\n"), qPrintable(output));
    if (!fullDisk)
        QCOMPARE(ReadAll(target), old);
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(FaultVariable))
        return RunChild();
    TFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faults.moc"
