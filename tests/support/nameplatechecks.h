#pragma once

// The nameplate's side-menu entries as both programs offer them, checked on a program put together
// as its main does: the form takes a plate from a file, the view opens, the next start finds the
// plate again and a damaged one is reported without stopping the start.
#include "support/dialogfake.h"
#include "support/nameplates.h"
#include "support/programsession.h"

#include "shell/shellvalues.h"
#include "window/menuentry.h"
#include "features/nameplate/nameplatefiles.h"
#include "features/nameplate/nameplateform.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace testing {

// `nameplateEntry`: the entry's place in the side menu, the judgement's is the next one;
// `resistanceField`: the program reads the meter's data file the plate names.
template <class TProgram, class TWindow>
void CheckNameplateEntries(window::TFormSeams seams, std::size_t nameplateEntry, bool resistanceField)
{
    QTemporaryDir folder;
    const QString plateFile = folder.filePath("T 4711.tpj");
    QVERIFY(features::nameplate::WriteNameplateFile(plateFile, FullPlate()));
    TDialogFake dialogs;
    TChooser chooser;
    QString settingsDir;
    bool formHadResistanceField = !resistanceField;
    TProgramSession<TProgram> program(seams);
    program.template Run<TWindow>([&](TWindow& form, files::TFileForm&) {
        settingsDir = shell::SettingsDir();
        auto& keeper = program->Features.Nameplate.Keeper();
        QCOMPARE(keeper.Nameplate(), testobject::TNameplate());
        QCOMPARE(form.MenuEntries[nameplateEntry]->text(), QStringLiteral("   Паспорт трансформатора"));
        QCOMPARE(form.MenuEntries[nameplateEntry + 1]->text(), QStringLiteral("   Оценка"));
        QCOMPARE(form.MenuEntries.size(),
                 nameplateEntry + 6); // the protocol's, the archive's and the help's follow
        QCOMPARE(form.MenuEntries[nameplateEntry]->Note(), QString()); // no plate yet

        keeper.SetFileDialogRunner(chooser.Runner());
        keeper.SetFormRunner([&](features::nameplate::TNameplateForm& nameplateForm) {
            formHadResistanceField = nameplateForm.ResistanceFileEdit != nullptr;
            QTest::mouseClick(nameplateForm.OpenButton, Qt::LeftButton);
            QTest::mouseClick(nameplateForm.OkButton, Qt::LeftButton);
            return nameplateForm.result() == QDialog::Accepted;
        });
        chooser.Paths = {plateFile};
        form.ShowMenu();
        QTest::mouseClick(form.MenuEntries[nameplateEntry], Qt::LeftButton);
        QVERIFY(!form.MenuShown());
        QCOMPARE(keeper.Nameplate(), FullPlate());
        QCOMPARE(keeper.FileName(), plateFile);
        // The plate in use shows under its entry.
        QCOMPARE(form.MenuEntries[nameplateEntry]->Note(), QStringLiteral("зав. № 4711/26, ТМГ-630/10 «Подстанция 3»"));

        form.ShowMenu();
        QTest::mouseClick(form.MenuEntries[nameplateEntry + 1], Qt::LeftButton);
        QVERIFY(keeper.View() && keeper.View()->isVisible());
        QCOMPARE(keeper.View()->NameplateLabel->text(),
                 QStringLiteral("Паспорт трансформатора: зав. № 4711/26, ТМГ-630/10 «Подстанция 3»"));
        // Only the test set's program reads the resistances the plate names.
        QCOMPARE(
            keeper.View()->NotesLabel->text().contains(QStringLiteral("Сопротивления обмоток не прочитаны")),
            resistanceField);
    });
    QCOMPARE(formHadResistanceField, resistanceField);
    QCOMPARE(dialogs.Shown, QStringList());
    // A file of its own; the settings file keeps only the placement.
    QVERIFY(QFile::exists(QDir(settingsDir).filePath("nameplate.txt")));
    QFile settings(QDir(settingsDir).filePath("application.ini"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray ini = settings.readAll();
    QVERIFY(!QString::fromUtf16(reinterpret_cast<const char16_t*>(ini.constData()), ini.size() / 2)
                 .contains("4711"));

    TProgramSession<TProgram> again(seams);
    again.template Run<TWindow>([&](TWindow&, files::TFileForm&) {
        QCOMPARE(again->Features.Nameplate.Keeper().Nameplate(), FullPlate());
        QCOMPARE(again->Features.Nameplate.Keeper().FileName(), plateFile);
    });
    QCOMPARE(dialogs.Shown, QStringList());

    QFile damaged(plateFile);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("{\"format\": \"m712-nameplate\"");
    damaged.close();
    TProgramSession<TProgram> third(seams);
    third.template Run<TWindow>([&](TWindow& form, files::TFileForm&) {
        QTRY_COMPARE(dialogs.Shown.size(), 1);
        QVERIFY2(dialogs.Shown.first().startsWith(
                     "error: Паспорт трансформатора не загружен.\nОшибка при чтении файла"),
                 qPrintable(dialogs.Shown.first()));
        QCOMPARE(third->Features.Nameplate.Keeper().Nameplate(), testobject::TNameplate());
        QVERIFY(form.isVisible());
    });
    // The other tests start without a plate.
    QVERIFY(QFile::remove(QDir(settingsDir).filePath("nameplate.txt")));
}

} // namespace testing
