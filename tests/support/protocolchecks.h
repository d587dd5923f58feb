#pragma once

// The test protocol's side-menu entry as both programs offer it, on a program put together as its
// main does: the form, the file offered, the PDF as a reader gets its text, and what goes wrong.
#include "protocoltests/recordsfixture.h"
#include "support/dialogfake.h"
#include "support/nameplates.h"
#include "support/pdftext.h"
#include "support/programsession.h"

#include "archive/archive.h"
#include "archive/location.h"
#include "shell/shellvalues.h"
#include "testset/fileimage.h"
#include "testset/strings.h"
#include "window/menuentry.h"
#include "features/protocol/protocolform.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <deque>

namespace testing {

// A meter's data file whose high-voltage row of tap 1 holds AB, BC and CA.
inline bool WriteResistanceFile(const QString& path)
{
    QByteArray bytes("712r5");
    for (int entry = 0; entry < 66; ++entry) {
        const float value = entry == 6 ? 2.389f : entry == 7 ? 2.391f : entry == 8 ? 2.390f : -1.0f;
        char raw[4];
        std::memcpy(raw, &value, 4);
        bytes.append(raw, 4);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool WriteTestSetFile(const QString& path)
{
    const auto image = testset::FileImage(records::TestSet());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(image.data()), qint64(image.size())) == qint64(image.size());
}

// `entry`: the protocol's place in the side menu; `fill` gives the window results and returns a
// measured value as its grid shows it; `other`: the other program's data file the form takes in.
template <class TProgram, class TWindow>
void CheckProtocolEntry(window::TFormSeams seams, std::size_t entry,
                        const std::function<QString(TProgram&, TWindow&)>& fill, window::TDataFileKind other)
{
    const bool meterFile = other == window::TDataFileKind::Meter;
    const QString otherFile = meterFile ? QStringLiteral("T.r5") : QStringLiteral("T.d5");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    QVERIFY(meterFile ? WriteResistanceFile(dir.filePath(otherFile)) : WriteTestSetFile(dir.filePath(otherFile)));
    QFile plain(dir.filePath("file"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    const features::protocol::TProtocolFields typed{"17/26", "ПС «Северная»", "Иванов И. И."};
    TDialogFake dialogs;
    std::deque<std::optional<QString>> paths;
    QStringList offered;
    QStringList formErrors;
    QString hint;
    QDateTime dateTime;
    QString measured;
    const auto chooseFile = [&](QFileDialog& dialog) -> std::optional<QString> {
        offered << dialog.windowTitle() + " " + dialog.selectedFiles().value(0);
        std::optional<QString> path;
        if (!paths.empty()) {
            path.swap(paths.front());
            paths.pop_front();
        }
        return path;
    };
    // Types the fields and gives the other program's file; tries a file offered first.
    const auto fillForm = [&](features::protocol::TProtocolForm& form) {
        hint = form.HintLabel->isHidden() ? QString() : form.HintLabel->text();
        dateTime = form.DateTimeEdit->dateTime();
        form.NumberEdit->setText(typed.Number);
        form.PlaceEdit->setText(typed.Place);
        form.OperatorEdit->setText(typed.Operator);
        if (!form.DataFileEdit->text().isEmpty() && formErrors.isEmpty()) {
            QTest::mouseClick(form.OkButton, Qt::LeftButton);
            formErrors << form.DataFileEdit->text() + (form.result() == QDialog::Accepted ? " taken" : " refused");
        }
        if (!measured.isEmpty()) // the first protocol is of nothing at all
            form.DataFileEdit->setText(dir.filePath(otherFile));
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
        return form.result() == QDialog::Accepted;
    };
    QString dataDir;
    QString recoveryFile;
    TProgramSession<TProgram> program(seams);
    program.template Run<TWindow>([&](TWindow& form, files::TFileForm&) {
        dataDir = shell::DataDir();
        recoveryFile = program->Recovery.FileName();
        QCOMPARE(form.MenuEntries.size(), entry + 4); // the archive's entries and the help follow
        QCOMPARE(form.MenuEntries[entry]->text(), QStringLiteral("   Протокол испытаний"));
        auto& maker = program->Features.Protocol.Maker();
        maker.SetFileDialogRunner(chooseFile);
        maker.SetFormRunner(fillForm);
        const auto make = [&form, entry] {
            form.ShowMenu();
            QTest::mouseClick(form.MenuEntries[entry], Qt::LeftButton);
        };

        // Nothing measured, no plate: refused before any file is asked for.
        make();
        QVERIFY(!form.MenuShown());
        QVERIFY2(hint.startsWith("Паспорт трансформатора не задан"), qPrintable(hint));

        measured = fill(*program.operator->(), form);
        program->Features.Nameplate.Keeper().SetNameplate(FullPlate(), {});
        paths = {std::nullopt, dir.filePath("protocol"), dir.filePath("file/protocol.pdf")};
        make(); // cancelled
        make();
        make(); // under a plain file
    });
    // The results filled in stand for a run the window kept for recovery; not this check's subject.
    QVERIFY(QFile::remove(recoveryFile));
    const QString offeredName =
        QDir(dataDir).filePath(features::protocol::DefaultProtocolName("№ 4711/26", dateTime.date()));
    QCOMPARE(offered, QStringList(3, "Протокол испытаний " + offeredName));
    const auto shownErrors = dialogs.Shown.size();
    QCOMPARE(shownErrors, meterFile ? 3 : 2);
    QCOMPARE(dialogs.Shown.first(), "error: Нет результатов измерений: протокол не составлен.");
    QVERIFY2(dialogs.Shown.last().startsWith("error: Ошибка при записи файла\n" +
                                             QDir::toNativeSeparators(dir.filePath("file/protocol.pdf"))),
             qPrintable(dialogs.Shown.last()));
    QStringList files = dir.entryList(QDir::Files);
    files.sort();
    QCOMPARE(files, (QStringList{otherFile, "file", "protocol.pdf"}));
    // The protocol's tests are kept in the archive: the program's own and the other program's file.
    {
        const ::archive::TArchive archive(::archive::DefaultArchivePath());
        const auto transformers = archive.TransformersBySerial(FullPlate().SerialNumber);
        QCOMPARE(transformers.size(), std::size_t(1));
        const auto tests = archive.History(transformers.front().Uuid);
        QCOMPARE(tests.size(), std::size_t(2));
        QCOMPARE(tests.front().Operator, typed.Operator);
    }
    if (meterFile) {
        // The plate's file is offered; it is not there, so the form stays until another is given.
        const QString plateFile = QDir::toNativeSeparators(FullPlate().Judgement.ResistanceFile);
        QCOMPARE(formErrors, QStringList{plateFile + " refused"});
        QVERIFY2(dialogs.Shown[1].startsWith("error: Ошибка при чтении файла\n" + plateFile),
                 qPrintable(dialogs.Shown[1]));
    } else {
        QVERIFY(formErrors.isEmpty()); // the plate names no test set's file
    }

    QVERIFY(!measured.isEmpty());
    const QString text = PdfText(dir.filePath("protocol.pdf"));
    for (const QString& expected : {QStringLiteral("№ 4711/26"), measured, QStringLiteral("Общая оценка"),
                                    QStringLiteral("норма"), typed.Number, typed.Operator})
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));
    // Both instruments: the meter's grid with all its rows, the test set's tests.
    for (const QString& expected : {QStringLiteral("Сопротивление обмоток постоянному току"),
                                    QStringLiteral("ВН отв. 10"), QStringLiteral("Измеритель параметров"),
                                    QStringLiteral("Измеритель сопротивления обмоток")})
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));
    if (!meterFile)
        for (const QString& title : testset::ModeNames())
            QVERIFY2(text.contains(title), qPrintable(title + " not in:\n" + text));
    // Nothing earlier in the archive: the protocol has no comparison.
    QVERIFY(!text.contains(QStringLiteral("Сравнение с предыдущими")));

    // A test of the program's instrument stored years before: the next protocol compares with it.
    {
        ::archive::TArchive archive(::archive::DefaultArchivePath());
        const auto own = meterFile ? ::archive::TInstrumentKind::TestSet : ::archive::TInstrumentKind::Meter;
        const auto transformers = archive.TransformersBySerial(FullPlate().SerialNumber);
        QCOMPARE(transformers.size(), std::size_t(1));
        ::archive::TNewTest earlier;
        for (const auto& entry : archive.History(transformers.front().Uuid))
            if (entry.Kind == own)
                earlier.Data = archive.Test(entry.Uuid)->Data;
        QVERIFY(!earlier.Data.isEmpty());
        earlier.Data[earlier.Data.size() - 1] = char(earlier.Data.back() ^ 1); // bytes of its own
        earlier.Kind = own;
        earlier.Nameplate = FullPlate();
        earlier.Time = QDateTime(QDate(2019, 6, 1), QTime(10, 0));
        QCOMPARE(int(archive.Store(earlier).Outcome), int(::archive::TStoreOutcome::Stored));
    }
    TProgramSession<TProgram> compared(seams);
    compared.template Run<TWindow>([&](TWindow& form, files::TFileForm&) {
        fill(*compared.operator->(), form);
        compared->Features.Nameplate.Keeper().SetNameplate(FullPlate(), {});
        auto& maker = compared->Features.Protocol.Maker();
        maker.SetFormRunner([&](features::protocol::TProtocolForm& protocolForm) {
            protocolForm.DataFileEdit->setText(dir.filePath(otherFile));
            QTest::mouseClick(protocolForm.OkButton, Qt::LeftButton);
            return protocolForm.result() == QDialog::Accepted;
        });
        maker.SetFileDialogRunner([&](QFileDialog&) { return std::optional(dir.filePath("compared.pdf")); });
        maker.MakeProtocol();
        recoveryFile = compared->Recovery.FileName();
    });
    QVERIFY(QFile::remove(recoveryFile)); // as above
    const QString comparedText = PdfText(dir.filePath("compared.pdf"));
    for (const QString& expected : {QStringLiteral("Сравнение с предыдущими испытаниями"),
                                    QStringLiteral("Предыдущее испытание от 01.06.2019")})
        QVERIFY2(comparedText.contains(expected), qPrintable(expected + " not in:\n" + comparedText));

    // The next protocol starts from the fields typed for this one.
    features::protocol::TProtocolFields shown;
    TProgramSession<TProgram> again(seams);
    again.template Run<TWindow>([&](TWindow& form, files::TFileForm&) {
        again->Features.Protocol.Maker().SetFormRunner([&shown](features::protocol::TProtocolForm& protocolForm) {
            shown = protocolForm.Fields();
            return false;
        });
        form.template findChild<QAction*>("AProtocol")->trigger();
    });
    QCOMPARE(shown, typed);
    QCOMPARE(dialogs.Shown.size(), shownErrors);
}

} // namespace testing
