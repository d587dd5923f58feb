#pragma once

// The test archive's side-menu entries as both programs offer them, on a program put together as
// its main does: storing what the window holds, the archive's window, a past test opened into the
// window, and an archive that cannot be opened.
#include "support/dialogfake.h"
#include "support/nameplates.h"
#include "support/programsession.h"
#include "support/recoverychecks.h"

#include "archive/archive.h"
#include "archive/location.h"
#include "comparison/earlier.h"
#include "features/archive/texts.h"
#include "window/menuentry.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <functional>

namespace testing {

// What the checks need of a program.
template <class TProgram, class TWindow> struct TArchiveCase
{
    std::size_t Entry = 0; // "Сохранить в архив" in the side menu; "Архив" follows
    // Gives the window results; the grid shows `Expected` for them.
    std::function<void(TProgram&, TWindow&)> Fill;
    std::function<QString(TWindow&)> Shown;
    QString Expected;
    std::function<QByteArray(TProgram&)> Image; // the data file's bytes of what the window holds
    std::function<void(TWindow&)> Clear;        // clears the results, as the menu does
};

// The case of a program whose recovery check plays `run`.
template <class TProgram, class TWindow>
TArchiveCase<TProgram, TWindow> ArchiveCase(const TRecoveryCase<TProgram, TWindow>& run, std::size_t entry,
                                            std::function<QByteArray(TProgram&)> image,
                                            std::function<void(TWindow&)> clear)
{
    TArchiveCase<TProgram, TWindow> c;
    c.Entry = entry;
    c.Fill = [run](TProgram& program, TWindow& form) {
        run.Measure(program, form);
        run.Stop(form);
    };
    c.Shown = run.Shown;
    c.Expected = run.Expected;
    c.Image = std::move(image);
    c.Clear = std::move(clear);
    return c;
}

template <class TWindow> void ChooseEntry(TWindow& form, std::size_t entry)
{
    form.ShowMenu();
    QTest::mouseClick(form.MenuEntries[entry], Qt::LeftButton);
}

// Stores through the menu: refused without results or without a plate, stored once, never twice.
template <class TProgram, class TWindow>
void CheckStoring(window::TFormSeams seams, const TArchiveCase<TProgram, TWindow>& c, QByteArray& stored)
{
    TDialogFake dialogs;
    TProgramSession<TProgram> program(seams);
    program.template Run<TWindow>([&](TWindow& form, files::TFileForm&) {
        QCOMPARE(form.MenuEntries[c.Entry]->text(), QStringLiteral("   Сохранить в архив"));
        QCOMPARE(form.MenuEntries[c.Entry + 1]->text(), QStringLiteral("   Архив"));
        ChooseEntry(form, c.Entry);
        QVERIFY(!form.MenuShown());
        c.Fill(*program.operator->(), form);
        ChooseEntry(form, c.Entry);
        program->Features.Nameplate.Keeper().SetNameplate(FullPlate(), {});
        ChooseEntry(form, c.Entry);
        ChooseEntry(form, c.Entry);
        stored = c.Image(*program.operator->());
        QFile::remove(program->Recovery.FileName()); // the results are not this check's subject
    });
    namespace text = features::archive::text;
    QCOMPARE(dialogs.Shown, (QStringList{"error: " + text::NoResults, "error: " + text::NoNameplate,
                                         "other: " + text::Stored, "other: " + text::AlreadyStored}));
    const ::archive::TArchive archive(::archive::DefaultArchivePath());
    const auto transformers = archive.Transformers();
    QCOMPARE(transformers.size(), std::size_t(1));
    QCOMPARE(transformers.front().Serial, FullPlate().SerialNumber);
    const auto history = archive.History(transformers.front().Uuid);
    QCOMPARE(history.size(), std::size_t(1));
    QCOMPARE(archive.Test(history.front().Uuid)->Data, stored);
}

// Opens the stored test into an empty window from the archive's window; the menu and the judgement
// view say where the results come from until they change.
template <class TProgram, class TWindow>
void CheckOpening(window::TFormSeams seams, const TArchiveCase<TProgram, TWindow>& c,
                  const QByteArray& stored)
{
    TDialogFake dialogs(shell::TDialogAnswer::Yes);
    TProgramSession<TProgram> program(seams);
    program.template Run<TWindow>([&](TWindow& form, files::TFileForm&) {
        auto& feature = program->Features.Archive;
        QVERIFY(!feature.View()); // nothing of the archive before it is asked for
        QCOMPARE(c.Shown(form), QString());
        ChooseEntry(form, c.Entry + 1);
        auto* view = feature.View();
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->TransformerList->rowCount(), 1);
        view->SearchEdit->setText(QStringLiteral("нет такого"));
        QCOMPARE(view->TransformerList->rowCount(), 0);
        view->SearchEdit->setText(FullPlate().SerialNumber.left(3));
        QCOMPARE(view->TransformerList->rowCount(), 1);
        QCOMPARE(view->TestList->rowCount(), 1);
        QVERIFY(view->OpenButton->isEnabled());
        view->OpenButton->click();
        QVERIFY(!view->isVisible());
        QCOMPARE(c.Shown(form), c.Expected);
        QCOMPARE(c.Image(*program.operator->()), stored);
        QVERIFY2(form.MenuEntries[c.Entry + 1]->Note().startsWith("Результаты из архива: испытание от "),
                 qPrintable(form.MenuEntries[c.Entry + 1]->Note()));
        QCOMPARE(program->Features.Nameplate.Keeper().Nameplate(), FullPlate());
        c.Clear(form);
        QCOMPARE(form.MenuEntries[c.Entry + 1]->Note(), QString());
    });
}

// An archive that is not one is refused with a message, never written; the program goes on.
template <class TProgram, class TWindow>
void CheckRefusedArchive(window::TFormSeams seams, const TArchiveCase<TProgram, TWindow>& c)
{
    const QString path = ::archive::DefaultArchivePath();
    QFile::remove(path);
    QByteArray garbage(4096, 'x');
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(garbage) == garbage.size());
    }
    TDialogFake dialogs;
    TProgramSession<TProgram> program(seams);
    program.template Run<TWindow>([&](TWindow& form, files::TFileForm&) {
        c.Fill(*program.operator->(), form);
        program->Features.Nameplate.Keeper().SetNameplate(FullPlate(), {});
        ChooseEntry(form, c.Entry);
        QCOMPARE(c.Shown(form), c.Expected);
        QFile::remove(program->Recovery.FileName());
    });
    QCOMPARE(dialogs.Shown.size(), 1);
    QVERIFY2(dialogs.Shown.front().startsWith("error: Архив «"), qPrintable(dialogs.Shown.front()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), garbage);
    file.remove();
}

// The judgement view compares the window's results with the transformer's earlier tests: without
// an archive it says there are none and makes no archive for it; a test stored years before is
// compared with, item by item.
template <class TProgram, class TWindow>
void CheckComparing(window::TFormSeams seams, const TArchiveCase<TProgram, TWindow>& c)
{
    const QString path = ::archive::DefaultArchivePath();
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    TDialogFake dialogs;
    QString recoveryFile;
    TProgramSession<TProgram> program(seams);
    program.template Run<TWindow>([&](TWindow& form, files::TFileForm&) {
        c.Fill(*program.operator->(), form);
        auto& keeper = program->Features.Nameplate.Keeper();
        keeper.SetNameplate(FullPlate(), {});
        keeper.ShowJudgement();
        auto* view = keeper.View();
        QVERIFY(view->ComparisonAbsent->isVisible());
        QCOMPARE(view->ComparisonAbsent->text(), comparison::NoEarlierTests);
        QVERIFY(!QFileInfo::exists(path));

        const QByteArray bytes = c.Image(*program.operator->());
        {
            ::archive::TArchive archive(path);
            ::archive::TNewTest earlier;
            earlier.Kind = bytes.startsWith("712r5") ? ::archive::TInstrumentKind::Meter : ::archive::TInstrumentKind::TestSet;
            // Bytes of its own, or it would be taken for the window's test itself.
            earlier.Data = bytes;
            earlier.Data[earlier.Data.size() - 1] = char(earlier.Data.back() ^ 1);
            earlier.Nameplate = FullPlate();
            earlier.Time = QDateTime(QDate(2019, 6, 1), QTime(10, 0));
            QCOMPARE(int(archive.Store(earlier).Outcome), int(::archive::TStoreOutcome::Stored));
        }
        keeper.Refresh();
        QVERIFY(!view->ComparisonAbsent->isVisible());
        QVERIFY(!view->ComparisonTitles.empty() && !view->ComparisonTables.empty());
        QVERIFY2(view->ComparisonTitles.front()->text().startsWith("Предыдущее испытание от 01.06.2019"),
                 qPrintable(view->ComparisonTitles.front()->text()));
        keeper.HideJudgement();
        recoveryFile = program->Recovery.FileName();
    });
    QFile::remove(recoveryFile); // the results filled in are not this check's subject
    QCOMPARE(dialogs.Shown, QStringList());
}

template <class TProgram, class TWindow>
void CheckArchiveEntries(window::TFormSeams seams, const TArchiveCase<TProgram, TWindow>& c)
{
    seams = ManualRuns(std::move(seams));
    // A fresh archive: another check may have stored in it.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(::archive::DefaultArchivePath() + QLatin1String(suffix));
    QByteArray stored;
    CheckStoring(seams, c, stored);
    if (QTest::currentTestFailed())
        return;
    CheckOpening(seams, c, stored);
    if (QTest::currentTestFailed())
        return;
    CheckRefusedArchive(seams, c);
    if (QTest::currentTestFailed())
        return;
    CheckComparing(seams, c);
}

} // namespace testing
