// The protocol's form: the file name offered, the fields kept for the next protocol, and the
// meter's data file taken in only when it reads sound.
#include "support/dialogfake.h"
#include "support/programsession.h"

#include "shell/shellvalues.h"
#include "window/protocolform.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace testing;
using window::TProtocolFields;
using window::TProtocolForm;

class TestProtocolForm : public QObject
{
    Q_OBJECT

private slots:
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
    }

    void defaultName()
    {
        QFETCH(QString, serial);
        QFETCH(QString, name);
        QCOMPARE(window::DefaultProtocolName(serial, QDate(2026, 12, 13)), name);
    }

    // In a file of their own; a damaged one gives empty fields, and the next save mends it.
    void fieldsRemembered()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        shell::TShellValues shell({folder.filePath("settings"), folder.filePath("data")});
        QCOMPARE(window::RememberedProtocolFields(), TProtocolFields());
        const TProtocolFields fields{"17/26", "ПС «Северная»\n2", "Иванов И. И."};
        window::RememberProtocolFields(fields);
        QCOMPARE(window::RememberedProtocolFields(), fields);

        QFile file(QDir(shell.SettingsDir).filePath("protocol.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{\"number\": ");
        file.close();
        QCOMPARE(window::RememberedProtocolFields(), TProtocolFields());
        window::RememberProtocolFields(fields);
        QCOMPARE(window::RememberedProtocolFields(), fields);
    }

    void resistanceFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("error");
        QByteArray sound("712r5");
        sound.append(QByteArray(264, '\0'));
        QTest::newRow("sound") << sound << true << QString();
        QTest::newRow("short") << sound.left(268) << false << "Файл сопротивлений повреждён: 268 байт вместо 269";
        QTest::newRow("test set's") << QByteArray("712d5") + QByteArray(968, '\0') << false
                                    << "Это файл данных испытаний M712";
    }

    void resistanceFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        QFETCH(QString, error);
        QTemporaryDir folder;
        const QString path = folder.filePath("T.r5");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        window::TProtocolFormSetup setup;
        setup.ResistanceField = true;
        setup.ResistanceFile = path;
        TProtocolForm form({}, QDateTime(QDate(2026, 12, 13), QTime(9, 30)), setup);
        TDialogFake dialogs;
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
        QCOMPARE(form.result() == QDialog::Accepted, taken);
        QCOMPARE(form.Resistances().has_value(), taken);
        if (!taken) {
            QCOMPARE(dialogs.Shown.size(), 1);
            QVERIFY2(dialogs.Shown[0].startsWith("error: Ошибка при чтении файла\n" + path + "\n" + error),
                     qPrintable(dialogs.Shown[0]));
            // Without the file the form goes ahead.
            form.ResistanceFileEdit->clear();
            QTest::mouseClick(form.OkButton, Qt::LeftButton);
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QVERIFY(!form.Resistances());
        }
        QCOMPARE(form.DateTime(), QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    }
};

QTEST_MAIN(TestProtocolForm)
#include "tst_protocolform.moc"
