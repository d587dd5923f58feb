// The resistance window as built: texts, the grid and its selection, the width rules and the
// side menu.
#include "windowfixture.h"

#include "support/gridtexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QHeaderView>
#include <QLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QStyle>
#include <QtTest>

using namespace m712r;
using namespace meter;
using namespace testing;

namespace {

// Returns a cell's centre in viewport coordinates, which is what a mouse click sent to the grid's
// viewport needs.
QPoint CellCentre(const QTableWidget* grid, int row, int column)
{
    return grid->visualItemRect(grid->item(row, column)).center();
}

} // namespace

// Each test checks a TWindowFixture form. Tests that need real geometry or focus call f.Show()
// first.
class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void window()
    {
        TWindowFixture f;
        auto& form = *f.Form;
        QCOMPARE(form.objectName(), "MainForm");
        QCOMPARE(form.windowTitle(), "M712R");
        // 600 by 400 is the first size. sideMenu relies on it being too low for the whole menu
        // panel.
        QCOMPARE(form.size(), QSize(600, 400));
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(form.UIState(), TUIState::Idle);
        QCOMPARE(form.TabControl1->count(), 2);
        QCOMPARE(form.TabControl1->currentIndex(), TMainForm::GridPage);
        QVERIFY(!form.MenuShown());
        QCOMPARE(form.TitleColor().alpha(), 0);
        for (QLabel* readout : {form.Info1, form.Info2, form.Info3, form.Info4}) {
            QVERIFY(readout->text().isEmpty());
            QCOMPARE(TMainForm::TextColor(readout).alpha(), 0);
        }
        QCOMPARE(form.ToolBar1->height(), 48);
        QCOMPARE(form.MenuButton->size(), QSize(48, 48));
        QCOMPARE(form.TitleLabel->font().pixelSize(), 14);
        QCOMPARE(form.Label1->font().pixelSize(), 16);
        QCOMPARE(form.InfoRect->height(), 32);
        // The button row's height; widths checks that row's three buttons.
        QCOMPARE(form.Layout1->height(), 50);
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(form.MenuRect->graphicsEffect());
        QVERIFY(shadow);
        QCOMPARE(shadow->color().alpha(), 153); // 0.6 opaque
    }

    // Each text reached through the component's name, so the names are checked as well.
    void texts_data()
    {
        // Components are looked up by object name, so a wrong name fails at the QVERIFY2 in texts.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("title") << "TitleLabel"
                               << "M712R";
        QTest::newRow("about") << "AboutLabel"
                               << "v1.0";
        QTest::newRow("closing page") << "Label1"
                                      << "Отключение...";
        QTest::newRow("start") << "AStart"
                               << "Старт";
        QTest::newRow("stop") << "AStop"
                              << "Стоп";
        QTest::newRow("cancel") << "ACancel"
                                << "Отмена";
        QTest::newRow("start button") << "StartButton"
                                      << "Старт";
        QTest::newRow("stop button") << "StopButton"
                                     << "Стоп";
        QTest::newRow("cancel button") << "CancelButton"
                                       << "Отмена";
        // The menu captions start with three spaces, the same captions menuEntries expects on the
        // entries.
        QTest::newRow("open") << "AFileOpen"
                              << "   Открыть файл";
        QTest::newRow("save") << "AFileSave"
                              << "   Сохранить файл";
        QTest::newRow("export") << "AExport"
                                << "   Экспорт в CSV";
        QTest::newRow("clear") << "AClearData"
                               << "   Очистить данные";
    }

    void texts()
    {
        QFETCH(QString, name);
        TWindowFixture f;
        QObject* component = f.Form->findChild<QObject*>(name);
        QVERIFY2(component, qPrintable(name));
        // Reading "text" as a property works alike for labels, actions and tool buttons.
        QTEST(component->property("text").toString(), "text");
    }

    void functionKeys_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("key");
        QTest::newRow("start") << "AStart" << int(Qt::Key_F9);
        QTest::newRow("stop") << "AStop" << int(Qt::Key_F10);
        QTest::newRow("cancel") << "ACancel" << int(Qt::Key_F11);
    }

    void functionKeys()
    {
        QFETCH(QString, action);
        QFETCH(int, key);
        TWindowFixture f;
        auto* a = f.Form->findChild<QAction*>(action);
        QVERIFY(a);
        // Each of the three commands has exactly its one function key.
        QCOMPARE(a->shortcut(), QKeySequence(key));
    }

    // Titles in row 0 and column 0, every value cell empty, the low-voltage AB cell selected.
    void grid()
    {
        TWindowFixture f;
        const QTableWidget* grid = f.Form->RGrid;
        // 12 rows are the title row, НН and ten taps. 7 columns are the title column and six
        // connections.
        QCOMPARE(grid->rowCount(), 12);
        QCOMPARE(grid->columnCount(), 7);
        QCOMPARE(Row(grid, 0), (QStringList{"", "AB", "BC", "CA", "AN", "BN", "CN"}));
        QCOMPARE(Column(grid, 0),
                 (QStringList{"", "НН", "ВН отв. 1", "ВН отв. 2", "ВН отв. 3", "ВН отв. 4", "ВН отв. 5",
                              "ВН отв. 6", "ВН отв. 7", "ВН отв. 8", "ВН отв. 9", "ВН отв. 10"}));
        for (int r = 1; r < 12; ++r)
            QCOMPARE(Row(grid, r).mid(1), QStringList(6, QString()));
        QVERIFY(grid->horizontalHeader()->isHidden());
        QVERIFY(grid->verticalHeader()->isHidden());
        QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Cells cannot be edited in place.
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The form starts with grid cell (1, 1) selected, the НН row under AB.
        QCOMPARE(f.Form->SelectedRow(), 1);
        QCOMPARE(f.Form->SelectedColumn(), 1);
        // Focus is given to the grid before the window shows, so the arrow keys work at once.
        QCOMPARE(f.Form->focusWidget(), grid);
        QVERIFY(f.Show());
        QVERIFY(grid->hasFocus());
    }

    // The closing page is laid out only when it first shows, and then at once: its notice within
    // the page's margins.
    void closingPage()
    {
        TWindowFixture f;
        QVERIFY(f.Show());
        QVERIFY(f.Form->close());
        // TabItem2 is the page the close switches to.
        QWidget* page = f.Form->TabItem2;
        QCOMPARE(f.Form->TabControl1->currentWidget(), page);
        QVERIFY(page->layout());
        const QRect inside = page->rect().marginsRemoved(page->layout()->contentsMargins());
        // The page must have real margins, so the next check means more than the label filling the
        // page.
        QVERIFY(!inside.isEmpty() && inside != page->rect());
        QCOMPARE(f.Form->Label1->geometry(), inside);
    }

    // Creation empties the table whatever it held before.
    void createdEmpty()
    {
        // The entry is set before the form exists, to show the constructor empties data passed in.
        TResistanceData data;
        data.SetEntry(0, 0, 1.25f);
        TLinkValues link;
        int starts = 0;
        TMainForm form(data, link, Manual(starts));
        QCOMPARE(data.ResistanceTable, TResistanceData::EmptyTable());
        QCOMPARE(form.RGrid->item(1, 1)->text(), QString());
    }

    void clickSelection_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("taken");
        QTest::newRow("value cell") << 5 << 4 << false << true;
        QTest::newRow("last value cell") << 11 << 6 << false << true;
        QTest::newRow("column title") << 0 << 3 << false << false;
        QTest::newRow("row title") << 4 << 0 << false << false;
        QTest::newRow("corner") << 0 << 0 << false << false;
        // In this row Start is triggered first, so the selection is locked.
        QTest::newRow("value cell during a run") << 5 << 4 << true << false;
    }

    // A mouse click selects a value cell; a title cell, or any cell during a run, never.
    void clickSelection()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, locked);
        QFETCH(bool, taken);
        TWindowFixture f;
        QVERIFY(f.Show());
        auto& form = *f.Form;
        QVERIFY(form.SelectCell(2, 2));
        if (locked)
            form.AStart->trigger();
        QCOMPARE(form.SelectionLocked(), locked);
        // CellSelectable takes the lock into account: it answers false for a value cell during a
        // run.
        QCOMPARE(form.CellSelectable(row, column), taken);
        QTest::mouseClick(form.RGrid->viewport(), Qt::LeftButton, {}, CellCentre(form.RGrid, row, column));
        QCOMPARE(form.SelectedRow(), taken ? row : 2);
        QCOMPARE(form.SelectedColumn(), taken ? column : 2);
        QCOMPARE(form.RGrid->currentRow(), taken ? row : 2);
        // Exactly one item stays selected whether or not the click was taken.
        QCOMPARE(form.RGrid->selectedItems().size(), 1);
        // SelectCell follows the same rule as the click and reports whether it took the cell.
        QCOMPARE(form.SelectCell(row, column), taken);
    }

    void keySelection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        // Each row starts at the default cell (1, 1). Up, Left and Home would reach a title, so
        // the selection stays put. Ctrl+End goes to the last value cell, (11, 6).
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << 2 << 1;
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << 1 << 2;
        QTest::newRow("up into the titles") << int(Qt::Key_Up) << 0 << 1 << 1;
        QTest::newRow("left into the titles") << int(Qt::Key_Left) << 0 << 1 << 1;
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << 1 << 1;
        QTest::newRow("ctrl+end") << int(Qt::Key_End) << int(Qt::ControlModifier) << 11 << 6;
        // Ctrl+Space must not deselect; the cell stays selected.
        QTest::newRow("ctrl+space keeps the cell")
            << int(Qt::Key_Space) << int(Qt::ControlModifier) << 1 << 1;
    }

    // The arrow keys move the selection among the value cells and never onto a title.
    void keySelection()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TWindowFixture f;
        QVERIFY(f.Show());
        QTest::keyClick(f.Form->RGrid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTEST(f.Form->SelectedRow(), "row");
        QTEST(f.Form->SelectedColumn(), "column");
        QCOMPARE(f.Form->RGrid->selectedItems().size(), 1);
    }

    void widths_data()
    {
        QTest::addColumn<int>("width");
        // Widths that do not divide evenly test the rounding. For 613, (613 - 12) / 4 = 150.25,
        // and for 331, (331 - 12) / 4 = 79.75.
        QTest::newRow("600") << 600;
        QTest::newRow("613") << 613;
        QTest::newRow("1000") << 1000;
        QTest::newRow("331") << 331;
    }

    // Read-outs (W - 12) / 4 with Info4 taking the rest, buttons (W - 16) / 3 between margins of 4,
    // grid column 0 a sixth of w = W - 16 and the other six sharing the rest; every row ends where
    // its container does.
    void widths()
    {
        QFETCH(int, width);
        TWindowFixture f;
        auto& form = *f.Form;
        form.resize(width, 500);
        QVERIFY(f.Show());
        // QTRY waits because the window system may apply the size only after the window shows.
        QTRY_COMPARE(form.width(), width);

        const int info = form.InfoRect->width();
        QCOMPARE(info, width);
        // Twelve pixels go to three gaps of 4. For 600, each read-out is (600 - 12) / 4 = 147.
        const double readout = (info - 12) / 4.0;
        QCOMPARE(form.Info1->x(), 0);
        for (QLabel* label : {form.Info1, form.Info2, form.Info3})
            QVERIFY2(std::abs(label->width() - readout) <= 1, qPrintable(QString::number(label->width())));
        // The gap comes from rounding the running positions. For 613: qRound(154.25) -
        // qRound(150.25) = 154 - 150 = 4.
        QCOMPARE(form.Info2->x() - RightEdge(form.Info1), qRound(readout + 4) - qRound(readout));
        QCOMPARE(RightEdge(form.Info4), info);
        QVERIFY(std::abs(form.Info4->width() - readout) <= 1);

        const int row = form.Layout1->width();
        // Sixteen pixels are two margins and two gaps of 4. Stop sits first on the left and Start
        // last on the right.
        const double button = (row - 16) / 3.0;
        QCOMPARE(form.StopButton->x(), 4);
        QCOMPARE(RightEdge(form.StartButton), row - 4);
        for (QToolButton* b : {form.StopButton, form.CancelButton, form.StartButton})
            QVERIFY(std::abs(b->width() - button) <= 1);

        const QTableWidget* grid = form.RGrid;
        // Column 0 takes w / 6, and each of the other six takes (5/6) / 6 = 5/36 of w. The rounded
        // widths must still add up to qRound(w).
        const double w = grid->width() - 16;
        QCOMPARE(grid->columnWidth(0), qRound(w / 6));
        int total = 0;
        for (int c = 0; c < 7; ++c) {
            if (c > 0)
                QVERIFY(std::abs(grid->columnWidth(c) - w * 5 / 36) <= 1);
            total += grid->columnWidth(c);
        }
        QCOMPARE(total, qRound(w));
    }

    // The layer lies below the title bar as large as the window; the panel holds eight entries of
    // 48 and ends 9/8 of an entry below the last one's top. Where the window is too low for that
    // (its first size), the panel ends at the window's edge and scrolls, wider by its scroll bar.
    void sideMenu()
    {
        TWindowFixture f;
        auto& form = *f.Form;
        QCOMPARE(form.MenuLayout->geometry(), QRect(0, 48, 600, 400));
        const int bar = form.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The panel would need 10 × 48 + 6 = 486, which is the last entry's top at 432 plus 9/8 of
        // 48 (54). The 352 pixels below the title bar are too few, so the panel scrolls and widens
        // by the scroll bar.
        QCOMPARE(form.MenuRect->size(), QSize(193 + bar, 400 - 48));
        QVERIFY(f.Show());
        form.resize(640, 560);
        QTRY_COMPARE(form.MenuLayout->geometry(), QRect(0, 48, 640, 560));
        // At 560 tall the whole 486 fits, so there is no scroll bar.
        QCOMPARE(form.MenuRect->size(), QSize(193, 10 * 48 + 6));

        QTest::mouseClick(form.MenuButton, Qt::LeftButton);
        QVERIFY(form.MenuShown());
        // The entries are laid out once the panel shows.
        for (std::size_t i = 0; i < form.MenuEntries.size(); ++i)
            QTRY_COMPARE(form.MenuEntries[i]->geometry(), QRect(0, int(i) * 48, 193, 48));
        // The main area is disabled while the menu shows.
        QVERIFY(!form.MainLayout->isEnabled());
        QCOMPARE(form.MenuRect->pos(), QPoint(0, 0));
        // Between the panel's entries nothing happens; beside the panel the menu closes.
        QTest::mouseClick(form.MenuRect, Qt::LeftButton, {}, QPoint(10, form.MenuRect->height() - 2));
        QVERIFY(form.MenuShown());
        QTest::mouseClick(form.MenuLayout, Qt::LeftButton, {}, QPoint(400, 100));
        QVERIFY(!form.MenuShown());
        QVERIFY(form.MainLayout->isEnabled());
        QVERIFY(form.RGrid->hasFocus()); // the arrow keys pick cells again
        // The drawer button toggles; the title closes an open menu and does nothing otherwise.
        QTest::mouseClick(form.MenuButton, Qt::LeftButton);
        QTest::mouseClick(form.MenuButton, Qt::LeftButton);
        QVERIFY(!form.MenuShown());
        QTest::mouseClick(form.TitleLabel, Qt::LeftButton);
        QVERIFY(!form.MenuShown());
        form.ShowMenu();
        QTest::mouseClick(form.TitleLabel, Qt::LeftButton);
        QVERIFY(!form.MenuShown());
    }

    // The entries show their commands' captions and run them, each closing the menu first.
    void menuEntries()
    {
        TWindowFixture f;
        auto& form = *f.Form;
        QStringList calls;
        // Each callback records its name, with "+" if the menu was still shown when it ran. The
        // expected list has no "+", which proves each entry closes the menu first.
        const auto note = [&calls, &form](const char* what) {
            return
                [&calls, &form, what] { calls << QString::fromLatin1(what) + (form.MenuShown() ? "+" : ""); };
        };
        // Callbacks for the first three entries. The fourth, the clear entry, is the form's own.
        form.SetFileEntries({note("open"), note("save"), note("export")});
        QVERIFY(f.Show());
        const QStringList captions{"   Открыть файл",    "   Сохранить файл",         "   Экспорт в CSV",
                                   "   Очистить данные", "   Паспорт трансформатора", "   Оценка",
                                   "   Протокол испытаний", "   Сохранить в архив", "   Архив",
                                   "   Справка"};
        QCOMPARE(form.MenuEntries.size(), std::size_t(captions.size()));
        for (std::size_t i = 0; i < form.MenuEntries.size(); ++i)
            QCOMPARE(form.MenuEntries[i]->text(), captions.at(int(i)));
        // The nameplate's entries have tests of their own.
        for (std::size_t i = 0; i < 4; ++i) {
            form.ShowMenu();
            // The fourth click is the clear entry, which shows its question (checked below).
            QTest::mouseClick(form.MenuEntries[i], Qt::LeftButton);
            QVERIFY(!form.MenuShown());
        }
        QCOMPARE(calls, (QStringList{"open", "save", "export"}));
        QCOMPARE(f.Dialogs.Shown, QStringList{"question: Очистить все данные?"});
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
