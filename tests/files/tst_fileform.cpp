// The file window: its dialogs, the chosen paths, the guarded write and regular-file reads.
#include "filetest.h"

#include "files/fileform.h"
#include "files/fileio.h"

#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace testing;

namespace {

// Selects which of the form's three commands a test runs, so one data table can drive Open, Save
// and Export alike.
enum class TCommand { Open, Save, Export };

// What an existing target holds before a write, so comparing the file afterwards shows whether the
// write went through.
const QByteArray OldBytes("old content of the file");
// The data ends in a zero byte, so the byte comparison in saveFile also shows that a zero inside
// the data is written like any other byte.
const std::array<std::uint8_t, 4> NewBytes{'n', 'e', 'w', '\0'};

// A file window whose commands record the path they got.
struct TFormFixture
{
    // The three callbacks are the form's load, save and export handlers, in that order. Each
    // appends its verb and the path it got to Called, and the load callback returns true.
    explicit TFormFixture(const QString& extension)
        : Form({extension,
                [this](const QString& name) {
                    Called << "load " + name;
                    return true;
                },
                [this](const QString& name) { Called << "save " + name; },
                [this](const QString& name) { Called << "report " + name; }})
    {
        // Every dialog the form builds gets MainWindow as its parent; dialogSettings checks that
        // the dialog is a window over it.
        Form.SetDialogParent(&MainWindow);
    }

    // Maps a command to the form's own entry point. Each entry returns void, so the returns here
    // only end the switch.
    void Run(TCommand command)
    {
        switch (command) {
        case TCommand::Open:
            return Form.OpenDataFile();
        case TCommand::Save:
            return Form.SaveDataFile();
        case TCommand::Export:
            return Form.ExportFile();
        }
    }

    // Each entry reads "<verb> <path>". It stays empty when every dialog was cancelled.
    QStringList Called;
    QWidget MainWindow;
    // Declared last so it is destroyed first. Its callbacks write to Called and it was given
    // MainWindow as dialog parent, so both must outlive it.
    files::TFileForm Form;
};

} // namespace

// Lets TCommand travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(TCommand)

class TFileFormTest : public QObject
{
    Q_OBJECT

private slots:
    // Every test function starts in a fresh case folder, and init fails the test if the folder
    // cannot be made; cleanup removes it again.
    void init() { QVERIFY(FFolder.Renew()); }
    void cleanup() { FFolder.Drop(); }

    void dialogSettings_data();
    void dialogSettings();
    void chosenPath_data();
    void chosenPath();
    void realDialog();
    void noCompletionListLeft();
    void saveFile_data();
    void saveFile();
    void notRegularTarget_data();
    void notRegularTarget();
    void cannotCreate();
    void readRegularFile_data();
    void readRegularFile();

private:
    TPrivateSettings FSettings;
    TCaseFolder FFolder;
    QDir Dir() const { return FFolder.Dir(); }
};

// Open and Save take the form's extension as suffix, while Export always uses csv, as the "export
// d5" row shows. The accept mode is stored as an int.
void TFileFormTest::dialogSettings_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<TCommand>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("acceptMode");

    QTest::newRow("open d5") << "d5" << TCommand::Open << "Открыть файл данных"
                             << "d5" << int(QFileDialog::AcceptOpen);
    QTest::newRow("save d5") << "d5" << TCommand::Save << "Сохранить файл данных"
                             << "d5" << int(QFileDialog::AcceptSave);
    QTest::newRow("export d5") << "d5" << TCommand::Export << "Файл для экспорта"
                               << "csv" << int(QFileDialog::AcceptSave);
    QTest::newRow("open r5") << "r5" << TCommand::Open << "Открыть файл данных"
                             << "r5" << int(QFileDialog::AcceptOpen);
    QTest::newRow("save r5") << "r5" << TCommand::Save << "Сохранить файл данных"
                             << "r5" << int(QFileDialog::AcceptSave);
}

void TFileFormTest::dialogSettings()
{
    QFETCH(QString, extension);
    QFETCH(TCommand, command);
    QFETCH(QString, title);
    QFETCH(QString, suffix);
    QFETCH(int, acceptMode);

    TFormFixture fixture(extension);
    QStringList seen;
    // Instead of showing the dialog, the runner records how it was set up. It then returns
    // nullopt, the cancel result, so no callback may fire.
    fixture.Form.SetDialogRunner([&](QFileDialog& dialog) -> std::optional<QString> {
        seen << dialog.windowTitle() << dialog.defaultSuffix() << dialog.nameFilters();
        // Open does not insist on an existing file; the save dialogs ask before replacing one.
        const bool options =
            dialog.fileMode() == QFileDialog::AnyFile && int(dialog.acceptMode()) == acceptMode &&
            !dialog.testOption(QFileDialog::DontConfirmOverwrite) && dialog.isSizeGripEnabled();
        seen << (options ? "options as set" : "options wrong");
        seen << (dialog.isWindow() && dialog.parentWidget() == &fixture.MainWindow
                     ? "over the main window"
                     : "not over the main window");
        return std::nullopt; // cancelled
    });
    // Set before every show, also after another command used its own dialog.
    for (TCommand other : {TCommand::Export, TCommand::Open, command}) {
        seen.clear();
        fixture.Run(other);
    }
    // For suffix "d5" the mask is "*.d5", and the expected name filter is "*.d5 (*.d5)".
    const QString mask = "*." + suffix;
    QCOMPARE(seen, (QStringList{title, suffix, mask + " (" + mask + ")", "options as set",
                                "over the main window"}));
    // A cancelled dialog must reach no callback; on failure the message lists the calls that were
    // made.
    QVERIFY2(fixture.Called.isEmpty(), qPrintable(fixture.Called.join('\n')));
}

// `typed` is relative to the case folder, and `called` is "<verb> <relative path>". The default
// extension is added only when the file name itself has none. A dot in a folder name such as
// "v1.2" does not count, and a path to an existing folder passes unchanged. Open also adds the
// extension, even for a missing file.
void TFileFormTest::chosenPath_data()
{
    QTest::addColumn<TCommand>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("called");

    QTest::newRow("bare name saved") << TCommand::Save << "report"
                                     << "save report.d5";
    QTest::newRow("bare name exported") << TCommand::Export << "report"
                                        << "report report.csv";
    QTest::newRow("bare name opened") << TCommand::Open << "missing"
                                      << "load missing.d5";
    QTest::newRow("own extension kept") << TCommand::Save << "report.txt"
                                        << "save report.txt";
    QTest::newRow("dot in a folder only") << TCommand::Export << "v1.2/report"
                                          << "report v1.2/report.csv";
    QTest::newRow("existing folder unchanged") << TCommand::Save << "folder.d5/"
                                               << "save folder.d5/";
}

void TFileFormTest::chosenPath()
{
    QFETCH(TCommand, command);
    QFETCH(QString, typed);
    QFETCH(QString, called);

    // Real folders, so the "existing folder" and "dot in a folder" rows point at folders that
    // exist.
    QVERIFY(Dir().mkpath("folder.d5"));
    QVERIFY(Dir().mkpath("v1.2"));
    TFormFixture fixture("d5");
    // Stands in for the user choosing `typed`, returned as an absolute path inside the case
    // folder.
    fixture.Form.SetDialogRunner([&](QFileDialog&) { return std::optional(Dir().filePath(typed)); });
    fixture.Run(command);
    // The verb is the first word and the rest is made absolute. For example, "report
    // v1.2/report.csv" expects "report <folder>/v1.2/report.csv".
    const QString verb = called.section(' ', 0, 0);
    QCOMPARE(fixture.Called, QStringList{verb + ' ' + Dir().filePath(called.section(' ', 1))});
}

// Qt's own dialog, as the programs show it off Windows: a name typed without extension comes
// back with it, and the dialog runs modally over the main window.
void TFileFormTest::realDialog()
{
    TFormFixture fixture("d5");
    fixture.Form.SetDialogRunner([&](QFileDialog& dialog) {
        // The name typed below is resolved in the case folder.
        dialog.setDirectory(Dir());
        // A zero timer bound to the dialog fires once the dialog's event loop runs. If the name
        // field is not found, the dialog is rejected so it does not wait forever, and the
        // comparison then fails because no callback ran.
        QTimer::singleShot(0, &dialog, [&dialog] {
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            if (!name)
                return dialog.reject();
            QTest::keyClicks(name, "report");
            QTest::keyClick(name, Qt::Key_Return);
        });
        return files::RunFileDialog(dialog);
    });
    fixture.Form.SaveDataFile();
    // The bare name "report" came back as report.d5.
    QCOMPARE(fixture.Called, QStringList{"save " + Dir().filePath("report.d5")});
}

// A full path typed into the name field brings up its completion list. Once Return has closed the
// dialog, no window of the program but the main window is on screen, not even when the folder's
// listing arrives late and the list would come up again.
void TFileFormTest::noCompletionListLeft()
{
    // Two names share the prefix "alp", so typing the path offers more than one completion.
    for (const char* name : {"alpha.d5", "alpine.d5", "beta.d5"})
        QVERIFY(WriteAll(Dir().filePath(name), OldBytes));
    TFormFixture fixture("d5");
    // Shown so that it can be told apart from any other visible top-level window, and so the
    // dialog can become active over it.
    fixture.MainWindow.show();
    QCompleter* completer = nullptr;
    fixture.Form.SetDialogRunner([&](QFileDialog& dialog) {
        dialog.setDirectory(Dir());
        QTimer::singleShot(0, &dialog, [&dialog, &completer, this] {
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            // Keys go to the active window, so the dialog is rejected rather than typed into when
            // it never becomes active.
            if (!name || !QTest::qWaitForWindowActive(&dialog))
                return dialog.reject();
            // Kept for later, after the dialog has closed, so the test can call up its list
            // itself.
            completer = name->completer();
            name->setFocus(); // typing goes where a user's keys go
            QTest::keyClicks(name, Dir().filePath("alpha.d5"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        return files::RunFileDialog(dialog);
    });
    fixture.Form.OpenDataFile();
    QCOMPARE(fixture.Called, QStringList{"load " + Dir().filePath("alpha.d5")});
    // Class names of all visible top-level widgets other than the main window; a leftover
    // completion list would appear here.
    const auto others = [&fixture] {
        QStringList shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != &fixture.MainWindow)
                shown << QString::fromLatin1(window->metaObject()->className());
        return shown;
    };
    QCOMPARE(others(), QStringList());
    QVERIFY(completer);
    // After this call the list must not come back, and QTRY_COMPARE keeps checking while events
    // are processed.
    completer->complete(); // what a late listing does
    QTRY_COMPARE(others(), QStringList());
}

void TFileFormTest::saveFile_data()
{
    // The answer is given to the overwrite question. For a new name no question is asked, so that
    // row's answer is never used. The answer is stored as an int.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");

    QTest::newRow("existing, Нет") << true << int(shell::TDialogAnswer::No) << false;
    QTest::newRow("existing, Да") << true << int(shell::TDialogAnswer::Yes) << true;
    QTest::newRow("new name, no question") << false << int(shell::TDialogAnswer::No) << true;
}

void TFileFormTest::saveFile()
{
    QFETCH(bool, exists);
    QFETCH(int, answer);
    QFETCH(bool, written);

    const QString target = Dir().filePath("data.d5");
    if (exists)
        QVERIFY(WriteAll(target, OldBytes));
    // Records each message shown as "kind: text" and gives the row's answer to the question.
    TDialogFake log{shell::TDialogAnswer(answer)};
    TFormFixture fixture("d5");
    fixture.Form.SaveFile(target, NewBytes);

    QCOMPARE(log.Shown, exists ? QStringList{"question: Перезаписать существующий файл?"} : QStringList{});
    QCOMPARE(ReadAll(target), written ? Bytes(NewBytes) : OldBytes);
    // Hidden files are listed too, so any extra file left beside the target fails the comparison.
    QCOMPARE(Dir().entryList(QDir::Files | QDir::Hidden), QStringList{"data.d5"});
}

void TFileFormTest::notRegularTarget_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("FIFO") << true;
    QTest::newRow("folder") << false;
}

void TFileFormTest::notRegularTarget()
{
    QFETCH(bool, fifo);

    const QString target = Dir().filePath("target");
    // The target is either a FIFO or a folder, neither of them a regular file.
    QVERIFY(fifo ? MakeFifo(target) : Dir().mkdir("target"));
    TDialogFake log(shell::TDialogAnswer::Yes);
    TFormFixture fixture("d5");
    // The write without a question fails and shows one error.
    QVERIFY(!fixture.Form.DoSaveFile(target, NewBytes));
    // The target exists, so SaveFile asks first; the answer Yes leads to the same write error.
    // That makes the three messages expected below.
    fixture.Form.SaveFile(target, NewBytes);

    QCOMPARE(log.Shown,
             (QStringList{"error: Ошибка при записи файла", "question: Перезаписать существующий файл?",
                          "error: Ошибка при записи файла"}));
    // Still what it was, and a FIFO is never opened, so nothing waits for a reader.
    const QFileInfo after(target);
    QVERIFY(!after.isFile() && after.exists());
    QCOMPARE(after.isDir(), !fifo);
    // System entries are listed so that the FIFO itself counts; nothing else may appear beside it.
    QCOMPARE(Dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
             QStringList{"target"});
    // A path that exists but is no regular file reads as nullopt, as a missing one does.
    QCOMPARE(files::ReadRegularFile(target, 100), std::nullopt);
}

void TFileFormTest::cannotCreate()
{
    // The folder "gone" does not exist, so the file cannot be created.
    const QString target = Dir().filePath("gone/data.d5");
    TDialogFake log;
    TFormFixture fixture("d5");
    fixture.Form.SaveFile(target, NewBytes);

    QCOMPARE(log.Shown.size(), 1);
    // Only requires that some reason follows the prefix, without fixing its wording.
    const QString prefix = "error: Cannot create file \"" + QDir::toNativeSeparators(target) + "\". ";
    QVERIFY2(log.Shown.first().startsWith(prefix) && log.Shown.first().size() > prefix.size(),
             qPrintable(log.Shown.first()));
    // The save does not create the missing folder.
    QVERIFY(!QFileInfo::exists(Dir().filePath("gone")));
}

void TFileFormTest::readRegularFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("read");

    // The limit is inclusive: 6 bytes with limit 6 are read and 7 are refused. An empty file reads
    // as an empty array, not as nullopt.
    QTest::newRow("below the limit") << 5 << 6 << true;
    QTest::newRow("at the limit") << 6 << 6 << true;
    QTest::newRow("beyond the limit") << 7 << 6 << false;
    QTest::newRow("empty") << 0 << 6 << true;
}

void TFileFormTest::readRegularFile()
{
    QFETCH(int, size);
    QFETCH(int, limit);
    QFETCH(bool, read);

    const QString name = Dir().filePath("file");
    // The first `size` digits, for example "01234" for size 5.
    const QByteArray content = QByteArray("0123456789").left(size);
    QVERIFY(WriteAll(name, content));
    const std::optional<QByteArray> got = files::ReadRegularFile(name, limit);
    QCOMPARE(got, read ? std::optional(content) : std::nullopt);
    QCOMPARE(files::ReadRegularFile(Dir().filePath("missing"), limit), std::nullopt);
}

QTEST_MAIN(TFileFormTest)
#include "tst_fileform.moc"
