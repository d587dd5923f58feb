// The nameplate form: what is typed reads back as the plate, files are opened and saved, a wrong box
// is refused with its reason and nothing is written.
#include "support/dialogfake.h"
#include "support/nameplates.h"
#include "support/programsession.h"
#include "support/windowwaits.h"

#include "shell/shellvalues.h"
#include "testobject/nameplatefile.h"
#include "window/fieldtext.h"
#include "features/nameplate/nameplatefiles.h"
#include "features/nameplate/nameplateform.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace testobject;
using namespace testing;
using features::nameplate::TNameplateForm;

// Registers std::optional<double> as a metatype, so that numberText_data can add it as a column
// and QFETCH can read it back.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// What the test types, box by box; commas and points both.
const QList<QPair<const char*, QString>> Typed{
    {"SerialEdit", QStringLiteral(" № 4711/26 ")},
    {"DescriptionEdit", QStringLiteral("ТМГ-630/10 «Подстанция 3»")},
    {"PowerEdit", QStringLiteral("630")},
    {"HighVoltageEdit", QStringLiteral("10000")},
    {"LowVoltageEdit", QStringLiteral("400")},
    {"FrequencyEdit", QStringLiteral("50,0")},
    {"VectorGroupEdit", QStringLiteral("Dyn11")},
    {"TapCountEdit", QStringLiteral("10")},
    {"Tap1OffsetEdit", QStringLiteral("11,25")},
    {"TapStepEdit", QStringLiteral("2.5")},
    {"NoLoadLossEdit", QStringLiteral("1050")},
    {"NoLoadCurrentEdit", QStringLiteral("1,8")},
    {"LoadLossEdit", QStringLiteral("7600")},
    {"ImpedanceEdit", QStringLiteral("5,5")},
    {"ReferenceTemperatureEdit", QStringLiteral("75")},
    {"WindingTemperatureEdit", QStringLiteral("18,4")},
    {"LoadTapEdit", QStringLiteral("4")},
    {"NoLoadTapEdit", QStringLiteral("6")},
    {"RatioToleranceEdit", QStringLiteral("0,25")},
};

// Boxes are looked up by object name, so the names in Typed and in the refused rows must match the
// form's objectName values.
QLineEdit* Edit(TNameplateForm& form, const char* name)
{
    return form.findChild<QLineEdit*>(QLatin1String(name));
}

// Chooses a list entry by its shown text. A text not in the list gives index −1, which leaves the
// box with no choice.
void Choose(TNameplateForm& form, const char* box, const QString& text)
{
    auto* list = form.findChild<QComboBox*>(QLatin1String(box));
    list->setCurrentIndex(list->findText(text));
}

// Fills every box in Typed and makes the three list choices. roundTrip and unsavedOnOk expect this
// input, together with the resistance file, to read back as FullPlate().
void Type(TNameplateForm& form)
{
    for (const auto& [name, text] : Typed)
        Edit(form, name)->setText(text);
    Choose(form, "HighMaterialBox", QStringLiteral("медь"));
    Choose(form, "LowMaterialBox", QStringLiteral("алюминий"));
    Choose(form, "LoadSideBox", QStringLiteral("НН"));
}

// Reads the whole file. A file that cannot be opened gives an empty array.
QByteArray Contents(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestNameplateForm : public QObject
{
    Q_OBJECT

private slots:
    // Typed, browsed, saved, opened in a new form and taken with OK: the same plate all along.
    void roundTrip()
    {
        QTemporaryDir folder;
        TDialogFake dialogs;
        // The chooser answers the form's file dialogs from Paths and records each dialog's title
        // in Titles. A path of std::nullopt stands for a cancelled dialog.
        TChooser chooser;
        // When the third argument is true, the form has the resistance file box. With false, as in
        // files(), ResistanceFileEdit is null.
        TNameplateForm form({}, {}, true);
        form.SetFileDialogRunner(chooser.Runner());
        Type(form);
        chooser.Paths = {QStringLiteral("/данные/T 4711")};
        QTest::mouseClick(form.ResistanceBrowseButton, Qt::LeftButton);
        // The chosen name has no extension, so the form adds ".r5".
        QCOMPARE(form.ResistanceFileEdit->text(), QStringLiteral("/данные/T 4711.r5"));
        // Reading parses commas and points alike and trims the serial number, which turns the
        // typed text into exactly FullPlate().
        QCOMPARE(form.ReadNameplate(), std::optional(FullPlate()));

        // Saving adds ".tpj" to the chosen name. The form then remembers the path and shows it in
        // its label with native separators.
        chooser.Paths = {folder.filePath("plate")};
        QTest::mouseClick(form.SaveButton, Qt::LeftButton);
        const QString saved = folder.filePath("plate.tpj");
        QCOMPARE(form.FileName(), saved);
        QVERIFY(form.FileLabel->text().contains(QDir::toNativeSeparators(saved)));
        QString error;
        QCOMPARE(LoadNameplate(Contents(saved), error), std::optional(FullPlate()));

        TNameplateForm again({}, {}, true);
        again.SetFileDialogRunner(chooser.Runner());
        chooser.Paths = {saved};
        QTest::mouseClick(again.OpenButton, Qt::LeftButton);
        // The opened file fills the boxes with a point as the decimal separator, so the typed
        // "11,25" comes back as "11.25".
        QCOMPARE(Edit(again, "Tap1OffsetEdit")->text(), QStringLiteral("11.25"));
        QCOMPARE(again.FileName(), saved);
        QTest::mouseClick(again.OkButton, Qt::LeftButton);
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QCOMPARE(again.Nameplate(), FullPlate());
        // No message box appeared at any step, and the three file dialogs ran in this order.
        QCOMPARE(dialogs.Shown, QStringList());
        QCOMPARE(chooser.Titles,
                 (QStringList{"Файл сопротивлений обмоток", "Сохранить паспорт трансформатора",
                              "Открыть паспорт трансформатора"}));
    }

    // A wrong box: its reason is shown, the cursor goes there, nothing is saved or taken.
    void refused_data()
    {
        // Each message names the box's label and then the reason the value is refused. The tap
        // limits follow the plate's tap count of 10.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << "PowerEdit"
                                      << "6З0"
                                      << "Номинальная мощность, кВА: «6З0» — не число";
        QTest::newRow("out of range")
            << "PowerEdit"
            << "-630"
            << "Номинальная мощность, кВА: значение -630 недопустимо, нужно больше 0 и не больше 10000000";
        QTest::newRow("two separators") << "NoLoadLossEdit"
                                        << "1.050,5"
                                        << "Потери холостого хода P0, Вт: «1.050,5» — не число";
        QTest::newRow("fractional count") << "TapCountEdit"
                                          << "2,5"
                                          << "Число ступеней: нужно целое число, а не «2,5»";
        QTest::newRow("too many taps") << "TapCountEdit"
                                       << "11"
                                       << "Число ступеней должно быть от 1 до 10, а не 11";
        QTest::newRow("load tap beyond the taps")
            << "LoadTapEdit"
            << "12"
            << "Ступень опыта короткого замыкания должна быть от 1 до 10, а не 12";
        QTest::newRow("no-load tap beyond the taps")
            << "NoLoadTapEdit"
            << "11"
            << "Ступень опыта холостого хода должна быть от 1 до 10, а не 11";
        QTest::newRow("group") << "VectorGroupEdit"
                               << "Dyn12"
                               << "Номер группы соединения обмоток должен быть от 0 до 11, а не 12";
        QTest::newRow("tolerance empty") << "RatioToleranceEdit"
                                         << " "
                                         << "Допуск коэффициента трансформации, %: нужно ввести значение";
        QTest::newRow("tolerance zero")
            << "ImbalanceToleranceEdit"
            << "0"
            << "Допуск небаланса сопротивлений, %: значение 0 недопустимо, нужно больше 0 и не больше 100";
        QTest::newRow("comparison limit above 100")
            << "LoadLossLimitEdit"
            << "150"
            << "Предел роста потерь короткого замыкания, %: значение 150 недопустимо, нужно больше 0 и не больше 100";
    }

    void refused()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QTemporaryDir folder;
        TDialogFake dialogs;
        TChooser chooser;
        TNameplateForm form(FullPlate(), {}, true);
        form.SetFileDialogRunner(chooser.Runner());
        // The form must be active for the cursor to move into the refused box.
        QVERIFY(ShowActive(form));
        QLineEdit* edit = Edit(form, qPrintable(box));
        edit->setText(text);

        chooser.Paths = {folder.filePath("plate.tpj")};
        // Saving checks every box before the file dialog opens. A refused box therefore shows its
        // error and takes the focus, no dialog title is recorded, and no file is written.
        QTest::mouseClick(form.SaveButton, Qt::LeftButton);
        QCOMPARE(dialogs.Shown, QStringList{"error: " + message});
        QTRY_VERIFY(edit->hasFocus());
        QVERIFY(chooser.Titles.isEmpty());
        QVERIFY(QDir(folder.path()).isEmpty());

        // OK checks the same way. It shows the error a second time, keeps the form open, and
        // leaves Nameplate() as the plate the form was built with.
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
        QCOMPARE(dialogs.Shown.size(), 2);
        QVERIFY(form.isVisible());
        QCOMPARE(form.Nameplate(), FullPlate());
    }

    // The comparison limits show the plate's and are read back into it.
    void comparisonLimits()
    {
        // FullPlate's comparison limits are shown as "2" and "3". Typing "1,5" changes only
        // ResistancePercent in what is read back.
        TNameplateForm form(FullPlate(), {}, true);
        QCOMPARE(Edit(form, "ResistanceLimitEdit")->text(), QStringLiteral("2"));
        QCOMPARE(Edit(form, "ImpedanceLimitEdit")->text(), QStringLiteral("3"));
        Edit(form, "ResistanceLimitEdit")->setText(QStringLiteral("1,5"));
        TNameplate expected = FullPlate();
        expected.Comparison.ResistancePercent = 1.5;
        QCOMPARE(form.ReadNameplate(), std::optional(expected));
    }

    // A new plate's save dialog starts in the program's documents, named by the serial number; a
    // plate from a file starts at that file.
    void saveDialogStart()
    {
        QTemporaryDir folder;
        // The shell values point the program's documents at the temporary "data" folder, which is
        // the DataDir used for the first save.
        const shell::TShellValues shell({folder.filePath("settings"), folder.filePath("data")});
        TNameplateForm form({}, {}, true);
        QStringList seen;
        QString answer;
        // Records the file each save dialog starts at, as its first selected file, and answers
        // every dialog with the path in answer.
        form.SetFileDialogRunner([&](QFileDialog& dialog) -> std::optional<QString> {
            seen << dialog.selectedFiles().value(0);
            return answer;
        });
        Type(form);
        answer = folder.filePath("elsewhere.tpj");
        QTest::mouseClick(form.SaveButton, Qt::LeftButton);
        QTest::mouseClick(form.SaveButton, Qt::LeftButton);
        // The first save starts in DataDir, with the serial number trimmed and "/" replaced by
        // "-": " № 4711/26 " becomes "№ 4711-26.tpj". The second save starts at the file just
        // saved.
        QCOMPARE(seen, (QStringList{QDir(shell.DataDir).filePath("№ 4711-26.tpj"), answer}));
    }

    // The simulator's own file opens too; a damaged file or a failed save says so and changes nothing.
    void files()
    {
        QTemporaryDir folder;
        TDialogFake dialogs;
        TChooser chooser;
        TNameplateForm form({}, {}, false);
        QVERIFY(!form.ResistanceFileEdit);
        form.SetFileDialogRunner(chooser.Runner());
        // M712_SOURCE_DIR comes from the build, so the simulator's example file is read from the
        // source tree.
        const QString example = QStringLiteral(M712_SOURCE_DIR "/tools/sim/nameplate-example.txt");
        chooser.Paths = {example};
        QTest::mouseClick(form.OpenButton, Qt::LeftButton);
        QCOMPARE(dialogs.Shown, QStringList());
        QCOMPARE(Edit(form, "PowerEdit")->text(), QStringLiteral("1600"));
        QCOMPARE(Edit(form, "LowVoltageEdit")->text(), QStringLiteral("400"));
        QCOMPARE(Edit(form, "NoLoadLossEdit")->text(), QStringLiteral("2100"));
        QCOMPARE(Edit(form, "VectorGroupEdit")->text(), QStringLiteral("Dyn11"));
        QCOMPARE(form.FileName(), example);

        // The file has a valid format header and nothing else. Opening it must report a read error
        // mentioning damage, and must leave the boxes and the file name as they were.
        QFile damaged(folder.filePath("damaged.tpj"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(R"({"format": "m712-nameplate", "version": 1})");
        damaged.close();
        chooser.Paths = {damaged.fileName()};
        QTest::mouseClick(form.OpenButton, Qt::LeftButton);
        QCOMPARE(dialogs.Shown.size(), 1);
        QVERIFY2(dialogs.Shown.first().startsWith("error: Ошибка при чтении файла\n"),
                 qPrintable(dialogs.Shown.first()));
        QVERIFY(dialogs.Shown.first().contains("повреждён"));
        QCOMPARE(Edit(form, "PowerEdit")->text(), QStringLiteral("1600"));
        QCOMPARE(form.FileName(), example);

        // The chosen folder does not exist, so writing fails. The form reports a write error and
        // keeps the earlier file name.
        chooser.Paths = {folder.filePath("no such folder/plate.tpj")};
        QTest::mouseClick(form.SaveButton, Qt::LeftButton);
        QCOMPARE(dialogs.Shown.last(), QStringLiteral("error: Ошибка при записи файла"));
        QCOMPARE(form.FileName(), example);

        // A resistance file the plate had stays, though this form does not offer it.
        TNameplate plate = FullPlate();
        // A form without the resistance box still keeps the plate's resistance file in what it
        // reads back.
        TNameplateForm meter(plate, {}, false);
        QCOMPARE(meter.ReadNameplate(), std::optional(plate));
    }

    // OK with a plate that is in no file offers to save it; without a file it is taken all the same.
    void unsavedOnOk_data()
    {
        // The rows are: answering no, which takes the plate without saving; yes with a path
        // chosen, which saves and takes it; and yes with the dialog cancelled, which neither saves
        // nor takes it.
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no") << false << false << true;
        QTest::newRow("yes") << true << true << true;
        QTest::newRow("yes, dialog cancelled") << true << false << false;
    }

    void unsavedOnOk()
    {
        QFETCH(bool, yes);
        QFETCH(bool, chosen);
        QFETCH(bool, accepted);
        QTemporaryDir folder;
        TDialogFake dialogs(yes ? shell::TDialogAnswer::Yes : shell::TDialogAnswer::No);
        TChooser chooser;
        TNameplateForm form({}, {}, true);
        form.SetFileDialogRunner(chooser.Runner());
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
        // An untouched form is accepted without asking.
        QVERIFY(dialogs.Shown.isEmpty()); // nothing typed, nothing to lose
        QCOMPARE(form.result(), int(QDialog::Accepted));

        // Resetting the result makes sure the second OK's outcome is not read from the first.
        form.setResult(QDialog::Rejected);
        Type(form);
        // Adding FullPlate's resistance file makes the typed form equal FullPlate(), so the final
        // check can compare whole plates.
        form.ResistanceFileEdit->setText(FullPlate().Judgement.ResistanceFile);
        chooser.Paths = {chosen ? std::optional(folder.filePath("plate.tpj")) : std::nullopt};
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
        QCOMPARE(dialogs.Shown, QStringList{"question: Сохранить паспорт трансформатора в файл?"});
        // A file exists only if a path was chosen, and the form remembers only that path.
        QCOMPARE(QFile::exists(folder.filePath("plate.tpj")), chosen);
        QCOMPARE(form.FileName(), chosen ? folder.filePath("plate.tpj") : QString());
        QCOMPARE(form.result() == QDialog::Accepted, accepted);
        QCOMPARE(form.Nameplate() == FullPlate(), accepted);
    }

    // Empty or blank text counts as valid but has no value. Grouped digits and words are invalid,
    // while an exponent is accepted. The shown column is the value written back with a point, as
    // in "0,4" → "0.4" and "1e3" → "1000".
    void numberText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("comma") << "0,4" << true << std::optional(0.4) << "0.4";
        QTest::newRow("point, blanks") << " 11.25 " << true << std::optional(11.25) << "11.25";
        QTest::newRow("whole") << "1000000" << true << std::optional(1e6) << "1000000";
        QTest::newRow("negative") << "-2,5" << true << std::optional(-2.5) << "-2.5";
        QTest::newRow("exponent") << "1e3" << true << std::optional(1000.0) << "1000";
        QTest::newRow("empty") << "" << true << std::optional<double>() << "";
        QTest::newRow("blank") << "  " << true << std::optional<double>() << "";
        QTest::newRow("grouped") << "1 000" << false << std::optional<double>() << "";
        QTest::newRow("word") << "десять" << false << std::optional<double>() << "";
    }

    void numberText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(std::optional<double>, value);
        QFETCH(QString, shown);
        const window::TNumberField field = window::ReadNumberField(text);
        QCOMPARE(field.Valid, valid);
        QCOMPARE(field.Value, value);
        QCOMPARE(window::NumberFieldText(field.Value), shown);
    }
};

QTEST_MAIN(TestNameplateForm)
#include "tst_nameplateform.moc"
