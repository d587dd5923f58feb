// The protocol's form: the file name offered, the fields kept for the next protocol, and the
// meter's data file taken in only when it reads sound.
#include "support/dialogfake.h"
#include "support/programsession.h"

#include "protocol/protocol.h"
#include "shell/shellvalues.h"
#include "features/protocol/protocolform.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace testing;
using features::protocol::TProtocolFields;
using features::protocol::TProtocolForm;

// Tests the protocol form and its helpers from outside. The cases cover the PDF name offered for a
// serial, the length caps on typed fields, the remembered-fields file under the shell's settings
// folder, and the data file checked when OK is pressed. They also cover the header read back from
// the typed widgets and the browse button's file dialog. Each test builds its own form and
// temporary folders, so no state passes between tests, and errors the form raises are recorded in
// TDialogFake's Shown list with their kind as a prefix.
class TestProtocolForm : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a serial with its expected name. Slashes and the characters Windows refuses
    // in file names become hyphens, while line breaks and outer spaces are simplified to single
    // spaces. Trailing dots are dropped, an empty serial drops out together with its space, and a
    // 200-character serial is cut to 64.
    void defaultName_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "4711" << "Протокол 4711 2026-12-13.pdf";
        QTest::newRow("slash") << "4711/26" << "Протокол 4711-26 2026-12-13.pdf";
        QTest::newRow("all refused") << "a\\b:c*d?e\"f<g>h|i" << "Протокол a-b-c-d-e-f-g-h-i 2026-12-13.pdf";
        QTest::newRow("spaces and line breaks") << "  № 47\n11  " << "Протокол № 47 11 2026-12-13.pdf";
        QTest::newRow("trailing dots") << "4711.." << "Протокол 4711 2026-12-13.pdf";
        QTest::newRow("none") << "" << "Протокол 2026-12-13.pdf";
        QTest::newRow("too long for a file name")
            << QString(200, QChar(0x416)) << "Протокол " + QString(64, QChar(0x416)) + " 2026-12-13.pdf";
    }

    // The name must match exactly and must also be creatable as a file in a temporary folder, so a
    // string the file system rejects fails here even when it compared equal.
    void defaultName()
    {
        QFETCH(QString, serial);
        QFETCH(QString, name);
        QCOMPARE(features::protocol::DefaultProtocolName(serial, QDate(2026, 12, 13)), name);
        QTemporaryDir folder; // the name offered can be created
        QFile file(folder.filePath(name));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    }

    // The form takes no more than the page holds.
    void lengthsLimited()
    {
        TProtocolForm form({}, QDateTime(QDate(2026, 3, 14), QTime(10, 42)), {});
        const QString typed(300, QLatin1Char('7'));
        // Keys are typed rather than set so the limits are met along the user's path, and each
        // editor is cleared first so any preset text does not count toward the length.
        for (QLineEdit* edit : {form.NumberEdit, form.PlaceEdit, form.OperatorEdit}) {
            edit->clear();
            QTest::keyClicks(edit, typed);
        }
        // Fields() reads the editors back, and each must stop exactly at its limit, not short of
        // it.
        QCOMPARE(form.Fields().Number.size(), protocol::MaxNumberLength);
        QCOMPARE(form.Fields().Place.size(), protocol::MaxPlaceLength);
        QCOMPARE(form.Fields().Operator.size(), protocol::MaxOperatorLength);
    }

    // In a file of their own; a damaged one gives empty fields, and the next save mends it.
    void fieldsRemembered()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // SettingsDir and the data folder point into the temporary folder, and protocol.txt is
        // looked up under SettingsDir below, so this object must outlive every read.
        shell::TShellValues shell({folder.filePath("settings"), folder.filePath("data")});
        // A fresh settings folder holds nothing yet, so the first read gives default-constructed
        // fields.
        QCOMPARE(features::protocol::RememberedProtocolFields(), TProtocolFields());
        // The line break in the second field checks that text spanning several lines survives the
        // round trip.
        const TProtocolFields fields{"17/26",         "ПС «Северная»\n2", "Иванов И. И.", "ООО «Энерго»",
                                     "ТП-12, Т1",     "12.05.2026, № 4711", "03.02.2026, № 815"};
        features::protocol::RememberProtocolFields(fields);
        QCOMPARE(features::protocol::RememberedProtocolFields(), fields);

        QFile file(QDir(shell.SettingsDir).filePath("protocol.txt"));
        // Cutting protocol.txt off after its first JSON key leaves a damaged file, and the read
        // must then give empty fields rather than the values saved just before.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{\"number\": ");
        file.close();
        QCOMPARE(features::protocol::RememberedProtocolFields(), TProtocolFields());
        // Saving again replaces the damaged contents, so the fields read back whole.
        features::protocol::RememberProtocolFields(fields);
        QCOMPARE(features::protocol::RememberedProtocolFields(), fields);
    }

    // The other program's data file: taken, or refused with the reason while the form stays.
    void otherFile_data()
    {
        QTest::addColumn<bool>("testSet");
        QTest::addColumn<QByteArray>("bytes"); // null: no file
        // An empty error means the file is taken; otherwise it is the reason shown after the
        // file's path.
        QTest::addColumn<QString>("error");
        // Each file is a five-byte tag followed by zeros, giving 5 + 264 = 269 bytes for the .r5
        // (the size the short row's message expects) and 5 + 968 = 973 bytes for the .d5.
        const QByteArray r5 = QByteArray("712r5") + QByteArray(264, '\0');
        const QByteArray d5 = QByteArray("712d5") + QByteArray(968, '\0');
        QTest::newRow("meter's") << false << r5 << QString();
        QTest::newRow("meter's, short") << false << r5.left(268) << "Файл повреждён: 268 байт вместо 269";
        QTest::newRow("test set's for the meter's")
            << false << d5 << "Это файл данных M712 (.d5), а не файл сопротивлений M712R (.r5)";
        QTest::newRow("test set's") << true << d5 << QString();
        QTest::newRow("meter's for the test set's")
            << true << r5 << "Это файл сопротивлений M712R (.r5), а не файл данных M712 (.d5)";
        QTest::newRow("test set's, missing") << true << QByteArray() << "Файл не найден";
    }

    // Writes the row's bytes under the suffix for the form's kind, opens the form on that path and
    // presses OK. A refused file must keep the form from being accepted and report once, and OK
    // must then pass once the box is cleared.
    void otherFile()
    {
        QFETCH(bool, testSet);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir folder;
        const QString path = folder.filePath(testSet ? "T.d5" : "T.r5");
        // A null array writes no file at all, which is what the missing-file row needs; an empty
        // but non-null array would still create one.
        if (!bytes.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        features::protocol::TProtocolFormSetup setup;
        setup.OtherFile = testSet ? window::TDataFileKind::TestSet : window::TDataFileKind::Meter;
        setup.OtherFileName = path;
        TProtocolForm form({}, QDateTime(QDate(2026, 12, 13), QTime(9, 30)), setup);
        // The edit's object name shows which kind of file the form was set up to take.
        QCOMPARE(form.DataFileEdit->objectName(), testSet ? "TestSetFileEdit" : "ResistanceFileEdit");
        // The fake exists before the click so it records the error box that the click raises.
        TDialogFake dialogs;
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
        const bool taken = error.isEmpty();
        QCOMPARE(form.result() == QDialog::Accepted, taken);
        // When the file is taken, only the result of the matching kind is set; when it is refused,
        // both stay empty.
        QCOMPARE(form.TestSetFromFile().has_value(), taken && testSet);
        QCOMPARE(form.MeterFromFile().has_value(), taken && !testSet);
        if (!taken) {
            // The message joins a fixed heading, the path and the reason with line breaks.
            QCOMPARE(dialogs.Shown, QStringList{"error: Ошибка при чтении файла\n" + path + "\n" + error});
            // Without the file the form goes ahead.
            form.DataFileEdit->clear();
            QTest::mouseClick(form.OkButton, Qt::LeftButton);
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QVERIFY(!form.TestSetFromFile() && !form.MeterFromFile());
        }
        // Whatever happened to the file, the protocol's date and time stay those given at
        // construction.
        QCOMPARE(form.DateTime(), QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    }

    // The header as typed: the day of the tests apart from the protocol's, and the fields Russian
    // protocols carry; Tab leaves each date field in one step.
    void header()
    {
        // The fields given here fill the editors at start, and the header must carry the typed
        // changes on top of them.
        TProtocolForm form({"17/26", "Т1", "Иванов И. И.", "ООО «Энерго»", "ТП-12", "до 12.05.2027", "—"},
                           QDateTime(QDate(2026, 3, 20), QTime(9, 15)), {});
        // Focus only moves in a shown, active window, so the Tab checks wait for activation first.
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.DateTimeEdit->setFocus();
        QTest::keyClick(form.DateTimeEdit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.CustomerEdit);
        form.TestDateEdit->setFocus();
        QTest::keyClick(form.TestDateEdit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.MakerEdit);
        // The test day is set apart from the protocol's date and time to show that Header keeps
        // the two separate.
        form.TestDateEdit->setDate(QDate(2026, 3, 14));
        form.MakerEdit->insert(QStringLiteral("ЗАО «Трансформатор»"));
        QTest::keyClicks(form.YearEdit, "1987");
        QTest::keyClicks(form.AmbientEdit, "18");
        QTest::keyClicks(form.HumidityEdit, "65");
        const protocol::THeader header = form.Header();
        QCOMPARE(header.TestDate, QDate(2026, 3, 14));
        QCOMPARE(header.DateTime, QDateTime(QDate(2026, 3, 20), QTime(9, 15)));
        QCOMPARE((QStringList{header.Number, header.Customer, header.Object, header.Maker, header.Year,
                              header.AmbientTemperature, header.Humidity}),
                 (QStringList{"17/26", "ООО «Энерго»", "ТП-12", "ЗАО «Трансформатор»", "1987", "18", "65"}));
        // The verification text given at start comes back unchanged through Fields().
        QCOMPARE(form.Fields().TestSetVerification, QStringLiteral("до 12.05.2027"));
    }

    // "..." looks beside the file already named, and what it picks (a name without its suffix
    // gets it) goes into the box.
    void browse()
    {
        QTemporaryDir folder;
        features::protocol::TProtocolFormSetup setup;
        setup.OtherFile = window::TDataFileKind::TestSet;
        // The stored name uses native separators, and the dialog must still open in that file's
        // folder.
        setup.OtherFileName = QDir::toNativeSeparators(folder.filePath("old.d5"));
        TProtocolForm form({}, QDateTime::currentDateTime(), setup);
        QString lookedIn;
        QString seen;
        // The runner gets the prepared dialog and records the folder it opened in, its title and
        // its filters. It then returns a name without a suffix, as if that name had been picked.
        form.SetFileDialogRunner([&](QFileDialog& dialog) -> std::optional<QString> {
            lookedIn = dialog.directory().absolutePath();
            seen = dialog.windowTitle() + " " + dialog.nameFilters().join(';');
            return folder.filePath("T 4711");
        });
        QTest::mouseClick(form.DataBrowseButton, Qt::LeftButton);
        QCOMPARE(lookedIn, QDir(folder.path()).absolutePath());
        QCOMPARE(seen, "Файл данных M712 Данные M712 (*.d5)");
        // The .d5 suffix is added, and the result is written back with native separators.
        QCOMPARE(form.DataFileEdit->text(), QDir::toNativeSeparators(folder.filePath("T 4711.d5")));
    }
};

QTEST_MAIN(TestProtocolForm)
#include "tst_protocolform.moc"
