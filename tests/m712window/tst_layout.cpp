// The test window as built: texts, lists, grids, pages, width rules and the side menu.
#include "windowfixture.h"

#include "support/gridtexts.h"

#include "shell/shellvalues.h"
#include "features/help/helpview.h"
#include "window/menuentry.h"
#include "window/rectangle.h"
#include "testset/strings.h"
#include "m712/widthrules.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

using namespace m712;
using namespace testset;
using namespace testing;

namespace {

// Returns a combo box's item texts in list order.
QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void window()
    {
        TWindowFixture f;
        QCOMPARE(f.Form->objectName(), "MainForm");
        QCOMPARE(f.Form->windowTitle(), "M712");
        QCOMPARE(f.Form->size(), QSize(400, 600));
        // The window can be minimized but not maximized.
        QVERIFY(!(f.Form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(f.Form->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(f.Form->UIState(), TUIState::Idle);
        // A fresh window has four pages and shows the first; restore is off with no icon, both
        // bars are zero wide, and every info cell and ratio box is empty.
        QCOMPARE(f.Form->TabControl1->count(), 4);
        QCOMPARE(f.Form->TabControl1->currentWidget(), f.Form->TabItem1);
        QVERIFY(!f.Form->MenuShown());
        QVERIFY(!f.Form->ARestorePower->isEnabled());
        QVERIFY(f.Form->RestoreButton->icon().isNull());
        QCOMPARE(f.Form->DeviceRect->width(), 0);
        QCOMPARE(f.Form->TaskRect->width(), 0);
        for (QLabel* cell : {f.Form->Info1, f.Form->Info2, f.Form->Info3, f.Form->Info4, f.Form->Info5})
            QVERIFY(cell->text().isEmpty());
        QVERIFY(f.Form->Edit1()->text().isEmpty());
        QVERIFY(f.Form->Edit2()->text().isEmpty());
        // The step and restore buttons repeat while held; Stop, Cancel and Start do not.
        for (QToolButton* b : {f.Form->MinusLargeButton, f.Form->MinusSmallButton, f.Form->RestoreButton,
                               f.Form->PlusSmallButton, f.Form->PlusLargeButton})
            QVERIFY(b->autoRepeat());
        for (QToolButton* b : {f.Form->StopButton, f.Form->CancelButton, f.Form->StartButton})
            QVERIFY(!b->autoRepeat());
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(f.Form->MenuRect->graphicsEffect());
        QVERIFY(shadow);
        // 153 is 0.6 of 255.
        QCOMPARE(shadow->color().alpha(), 153); // 0.6 opaque
    }

    // Each text reached through the component's name, so the names are checked as well.
    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("property");
        // Most rows read the "text" property; the ratio boxes are checked by their placeholder,
        // since their text starts empty.
        const QByteArray text = "text";
        QTest::newRow("title") << "TitleLabel"
                               << "M712" << text;
        QTest::newRow("about") << "AboutLabel"
                               << "v1.6.1" << text;
        QTest::newRow("label 1") << "Label1"
                                 << "тр-р напр." << text;
        QTest::newRow("label 2") << "Label2"
                                 << "тр-р тока" << text;
        QTest::newRow("closing page") << "Label4"
                                      << "Отключение..." << text;
        QTest::newRow("start") << "AStart"
                               << "Старт" << text;
        QTest::newRow("stop") << "AStop"
                              << "Стоп" << text;
        QTest::newRow("cancel") << "ACancel"
                                << "Отмена" << text;
        QTest::newRow("start button") << "StartButton"
                                      << "Старт" << text;
        QTest::newRow("<<") << "AMinusLarge"
                            << "<<" << text;
        QTest::newRow("<") << "AMinusSmall"
                           << "<" << text;
        QTest::newRow(">") << "APlusSmall"
                           << ">" << text;
        QTest::newRow(">>") << "APlusLarge"
                            << ">>" << text;
        // The restore action has an empty caption.
        QTest::newRow("restore") << "ARestorePower"
                                 << "" << text;
        QTest::newRow("open") << "AFileOpen"
                              << "   Открыть файл" << text;
        QTest::newRow("save") << "AFileSave"
                              << "   Сохранить файл" << text;
        QTest::newRow("export") << "AExport"
                                << "   Экпорт" << text;
        QTest::newRow("clear mode") << "AClearModeData"
                                    << "   Очистить данные режима" << text;
        QTest::newRow("clear all") << "AClearAllData"
                                   << "   Очистить все данные" << text;
        QTest::newRow("ratio prompt 1") << "Edit1"
                                        << "1" << QByteArray("placeholderText");
        QTest::newRow("ratio prompt 2") << "Edit2"
                                        << "1" << QByteArray("placeholderText");
    }

    void texts()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, property);
        TWindowFixture f;
        // BuildModePages creates the controls of the later pages, so findChild can reach them.
        f.Form->BuildModePages();
        QObject* component = f.Form->findChild<QObject*>(name);
        QVERIFY(component);
        // The object is looked up by name first, so a renamed component fails here as well as a
        // changed text.
        QTEST(component->property(property.constData()).toString(), "text");
    }

    void functionKeys_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("key");
        QTest::newRow("<<") << "AMinusLarge" << int(Qt::Key_F5);
        QTest::newRow("<") << "AMinusSmall" << int(Qt::Key_F6);
        QTest::newRow(">") << "APlusSmall" << int(Qt::Key_F7);
        QTest::newRow(">>") << "APlusLarge" << int(Qt::Key_F8);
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
        // Each action's shortcut is one function key.
        QCOMPARE(a->shortcut(), QKeySequence(key));
    }

    void lists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        // Ten taps, "Отвод 1" to "Отвод 10".
        QStringList taps;
        for (int i = 1; i <= 10; ++i)
            taps << QStringLiteral("Отвод %1").arg(i);
        QTest::newRow("modes") << "ModeBox"
                               << QStringList{"Рхх при малом напряжении", "Рхх при номинальном напряжении",
                                              "Ркз при номинальном напряжении",
                                              "Коэф. трансформации и группа соед. обмоток"};
        QTest::newRow("sources") << "PSourceBox" << QStringList{"Внутренний источник", "Внешний источник"};
        QTest::newRow("schemes") << "SchemeBox"
                                 << QStringList{"Схема соединения: Yн", "Схема соединения: Y",
                                                "Схема соединения: Δ обмотка нн",
                                                "Схема соединения: Δ обмотка вн"};
        QTest::newRow("windings") << "WindingBox" << QStringList{"Обмотка AB", "Обмотка BC", "Обмотка CA"};
        QTest::newRow("taps") << "OtvodBox" << taps;
    }

    void lists()
    {
        QFETCH(QString, name);
        TWindowFixture f;
        f.Form->BuildModePages();
        auto* list = f.Form->findChild<QComboBox*>(name);
        QVERIFY(list);
        QTEST(Items(list), "items");
        // Each list starts on its first item, is 32 pixels high and draws rows 24 pixels high in
        // its popup.
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(list->height(), 32);
        // The popup is opened so the row height is measured as it shows, then closed again.
        list->showPopup();
        QCOMPARE(list->view()->sizeHintForRow(0), 24);
        list->hidePopup();
        // Latin A, B, C, Y and the Greek capital delta, as the instrument's papers write them.
        for (const QString& item : Items(list))
            for (QChar c : item)
                QVERIFY2(c.unicode() < 0x80 || c == QChar(0x0394) ||
                             (c.unicode() >= 0x400 && c.unicode() < 0x500),
                         qPrintable(item));
    }

    void grids_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("low voltage") << "P1Grid" << QStringList{"", "AB", "BC", "CA"}
                                     << QStringList{"", "Кф", "U, В", "I, мА", "P, Вт", "Pобщ."};
        QTest::newRow("three-phase") << "P3Grid" << QStringList{"", "AB (A)", "BC (B)", "CA (C)"}
                                     << QStringList{"", "Кф", "Uфаз, В", "Uлин, В", "I, А", "P, Вт", "Pобщ."};
        QTest::newRow("ratio")
            << "KTGrid" << QStringList{"", "AB (A)", "BC (B)", "CA (C)"}
            << QStringList{"",   "Кф",    "Uнн. фаз, В", "Uнн. лин, В", "Uвн. фаз, В", "Uвн. лин, В",
                           "Кт", "Группа"};
    }

    void grids()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, captions);
        TWindowFixture f;
        f.Form->BuildModePages();
        QVERIFY(f.Show());
        auto* grid = f.Form->findChild<QTableWidget*>(name);
        QVERIFY(grid);
        // A grid has one row per caption; its first row holds the column titles and its first
        // column the captions.
        QCOMPARE(grid->rowCount(), captions.size());
        QTEST(Row(grid, 0), "titles");
        QCOMPARE(Column(grid, 0), captions);
        QVERIFY(grid->horizontalHeader()->isHidden());
        QVERIFY(grid->verticalHeader()->isHidden());
        // There is no horizontal scrolling, since the columns fill the grid's width.
        QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

        // Clicking, double-clicking and keys select and edit nothing.
        f.Form->TabControl1->setCurrentWidget(grid->parentWidget());
        const QPoint cell = grid->visualRect(grid->model()->index(2, 2)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        // None of the clicks or keys selects an item, opens an editor or changes the empty cell.
        QVERIFY(grid->selectedItems().isEmpty());
        QVERIFY(!grid->isPersistentEditorOpen(grid->item(2, 2)));
        QVERIFY(grid->findChildren<QLineEdit*>().isEmpty());
        QCOMPARE(grid->item(2, 2)->text(), QString());
    }

    // The pages after the first are filled when first reached: in whichever order that happens,
    // their controls take their place in the Tab order and the lists' state of the moment.
    void laterPages_data()
    {
        QTest::addColumn<int>("firstMode");
        QTest::newRow("three-phase page first") << 1;
        QTest::newRow("ratio page first") << 3;
    }

    void laterPages()
    {
        QFETCH(int, firstMode);
        TWindowFixture f;
        // In Starting, the control of the page reached first comes up disabled; back in Idle, with
        // every page built, all three are enabled.
        f.Form->SetUIState(TUIState::Starting);
        QVERIFY(!(firstMode == 1 ? static_cast<QWidget*>(f.Form->Edit1()) : f.Form->OtvodBox())->isEnabled());
        f.Form->SetUIState(TUIState::Idle);
        f.Form->BuildModePages();
        const QStringList order{"ModeBox", "PSourceBox", "SchemeBox", "WindingBox",
                                "Edit1", "Edit2", "OtvodBox", "MinusLargeButton"};
        QStringList chain;
        QWidget* w = f.Form->ModeBox;
        // Walks the focus chain once round from ModeBox and keeps only the named controls; the
        // do-while stops on coming back to ModeBox.
        do {
            if (order.contains(w->objectName()))
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != f.Form->ModeBox);
        // The named controls come in this Tab order, whichever page was built first.
        QCOMPARE(chain, order);
        for (QWidget* control : std::initializer_list<QWidget*>{f.Form->Edit1(), f.Form->Edit2(), f.Form->OtvodBox()})
            QVERIFY(control->isEnabled());
    }

    void modePages_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("page");
        QTest::newRow("low voltage") << 0 << "TabItem1";
        QTest::newRow("no-load") << 1 << "TabItem2";
        QTest::newRow("short-circuit") << 2 << "TabItem2";
        QTest::newRow("ratio") << 3 << "TabItem4";
    }

    void modePages()
    {
        QFETCH(int, mode);
        TWindowFixture f;
        // Setting 3 − mode first makes the second call a real change for every mode, e.g. 3 and
        // then 0, so the page switch also runs for mode 0, the starting index.
        f.Form->ModeBox->setCurrentIndex(3 - mode);
        f.Form->ModeBox->setCurrentIndex(mode);
        QTEST(f.Form->TabControl1->currentWidget()->objectName(), "page");
    }

    // The closing page is laid out only when it first shows, and then at once: its notice fills it.
    void closingPage()
    {
        TWindowFixture f;
        QVERIFY(f.Show());
        // close() while Idle returns true.
        QVERIFY(f.Form->close());
        QCOMPARE(f.Form->TabControl1->currentWidget(), f.Form->TabItem3);
        QVERIFY(!f.Form->TabItem3->rect().isEmpty());
        QCOMPARE(f.Form->Label4->geometry(), f.Form->TabItem3->rect());
    }

    // Modes 1 and 2 share the page and the grid, each with its own results.
    void modesShareThePage()
    {
        TWindowFixture f;
        // Mode 1 shows the no-load results with two decimals ("100.00"), mode 2 the short-circuit
        // results with three ("7.000"), on the same page and grid.
        f.Results.NoLoadData.Status = 1;
        f.Results.NoLoadData.PhaseVoltage = {100, 101, 102};
        f.Results.ShortCircuitData.Status = 1;
        f.Results.ShortCircuitData.PhaseVoltage = {7, 8, 9};
        f.Form->ModeBox->setCurrentIndex(1);
        QCOMPARE(f.Form->P3Grid()->item(2, 1)->text(), "100.00");
        f.Form->ModeBox->setCurrentIndex(2);
        QCOMPARE(f.Form->TabControl1->currentWidget(), f.Form->TabItem2);
        QCOMPARE(f.Form->P3Grid()->item(2, 1)->text(), "7.000");
    }

    void sourceAndTapRefresh()
    {
        TWindowFixture f;
        f.Results.LowVoltageData.Status[0] = 1;
        f.Results.LowVoltageData.Voltage[0] = 12.5f;
        // Results written straight into the data are not shown until something redraws the grid;
        // changing the source does this without leaving the first page.
        QCOMPARE(f.Form->P1Grid->item(2, 1)->text(), QString()); // not refreshed yet
        f.Form->PSourceBox->setCurrentIndex(1);
        QCOMPARE(f.Form->TabControl1->currentWidget(), f.Form->TabItem1);
        QCOMPARE(f.Form->P1Grid->item(2, 1)->text(), "12.500");

        // Results for tap index 4 appear only once OtvodBox selects index 4, which redraws the
        // ratio grid.
        f.Results.RatioData[4].Status = 1;
        f.Results.RatioData[4].LowPhaseVoltage = {3, 3, 3};
        f.Form->ModeBox->setCurrentIndex(3);
        QCOMPARE(f.Form->KTGrid()->item(2, 1)->text(), QString());
        f.Form->OtvodBox()->setCurrentIndex(4);
        QCOMPARE(f.Form->KTGrid()->item(2, 1)->text(), "3.000");
    }

    void computedWidths()
    {
        // At width 400 the columns are 117 and three of 91: 117 + 3 × 91 = 390, ten less than the
        // width, as rowsFillTheirWidth checks for a laid-out grid.
        const auto grid = GridColumnWidths(400);
        QCOMPARE(grid[0], 117.0);
        for (int c = 1; c < 4; ++c)
            QCOMPARE(grid[std::size_t(c)], 91.0);
        // Four info cells of 76.8; the fifth gets what is left: 400 − 16 − 4 × 76.8 = 76.8.
        const auto info = InfoCellWidths(400);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(info[std::size_t(i)], 76.8);
        QCOMPARE(info[4], 400 - 16 - 4 * 76.8);
        QCOMPARE(ActionButtonWidth(400), 128.0);
        QCOMPARE(StepButtonWidth(400), 78.4);
        // The ratio row splits 97 in the proportion 1.3 to 0.7 between a label and its box.
        QCOMPARE(RatioRowWidths(400).Label, 1.3 * 97);
        QCOMPARE(RatioRowWidths(400).Edit, 0.7 * 97);
    }

    void pixelSpans_data()
    {
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<QList<int>>("sizes");
        // Each span starts at the rounded running sum of the widths before it and ends at the
        // rounded sum after it: the fifths sum to 76.8, 80.8, 157.6, 161.6 and 238.4, giving edges
        // 0, 77, 81, 158, 162, 238 and widths 77, 4, 77, 4, 76.
        QTest::newRow("whole") << QList<double>{117, 91, 91, 91} << QList<int>{0, 117, 208, 299}
                               << QList<int>{117, 91, 91, 91};
        QTest::newRow("fifths") << QList<double>{76.8, 4, 76.8, 4, 76.8} << QList<int>{0, 77, 81, 158, 162}
                                << QList<int>{77, 4, 77, 4, 76};
        // The running sums 1/3, 2/3 and 1 round to 0, 1 and 1, so only the middle span gets the
        // pixel and the total stays 1.
        QTest::newRow("thirds") << QList<double>{1.0 / 3, 1.0 / 3, 1.0 / 3} << QList<int>{0, 0, 1}
                                << QList<int>{0, 1, 0};
        // A negative width adds nothing, so the next span still starts at 0.
        QTest::newRow("negative counts as 0")
            << QList<double>{-5, 10} << QList<int>{0, 0} << QList<int>{0, 10};
    }

    void pixelSpans()
    {
        QFETCH(QList<double>, widths);
        QList<int> lefts;
        QList<int> sizes;
        // PixelSpans takes a std::vector, so the QList row is copied into one.
        for (const TPixelSpan& span : PixelSpans(std::vector<double>(widths.begin(), widths.end()))) {
            lefts << span.Left;
            sizes << span.Width;
        }
        QTEST(lefts, "lefts");
        QTEST(sizes, "sizes");
    }

    // The rows as laid out: whole pixels that stay within a pixel of the rule and fill the row.
    void rowsFillTheirWidth_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("400") << 400;
        QTest::newRow("401") << 401;
        QTest::newRow("517") << 517;
        QTest::newRow("1003") << 1003;
    }

    void rowsFillTheirWidth()
    {
        QFETCH(int, windowWidth);
        TWindowFixture f;
        // Mode 1 puts the three-phase grid on screen so its columns are laid out.
        f.Form->ModeBox->setCurrentIndex(1);
        QVERIFY(f.Show());
        f.Form->resize(windowWidth, 600);
        // The resize takes effect through events; QTRY_COMPARE waits for the width, and the short
        // wait lets the inner layouts follow.
        QTRY_COMPARE(f.Form->width(), windowWidth);
        QTest::qWait(10);
        auto& form = *f.Form;

        // The info bar is 8 narrower than the window; its cells stay within a pixel of
        // InfoCellWidths and run from 0 to the bar's right edge.
        const int info = form.InfoRect->width();
        QCOMPARE(info, windowWidth - 8);
        const auto cells = InfoCellWidths(info);
        const std::array<QLabel*, 5> labels{form.Info1, form.Info2, form.Info3, form.Info4, form.Info5};
        for (std::size_t i = 0; i < labels.size(); ++i)
            QVERIFY(std::abs(labels[i]->width() - cells[i]) <= 1);
        QCOMPARE(form.Info1->x(), 0);
        QCOMPARE(RightEdge(form.Info5), info);

        // The action buttons keep 4 pixels free at each end of the first row.
        const int row1 = form.Layout1->width();
        for (QToolButton* b : {form.StopButton, form.CancelButton, form.StartButton})
            QVERIFY(std::abs(b->width() - ActionButtonWidth(row1)) <= 1);
        QCOMPARE(form.StopButton->x(), 4);
        QCOMPARE(RightEdge(form.StartButton), row1 - 4);

        const int row3 = form.Layout3->width();
        QCOMPARE(form.MinusLargeButton->x(), 4);
        QCOMPARE(RightEdge(form.PlusLargeButton), row3 - 4);
        // The restore button starts right where "<" ends, with no gap.
        QCOMPARE(RightEdge(form.MinusSmallButton), form.RestoreButton->x());
        QVERIFY(std::abs(form.RestoreButton->width() - StepButtonWidth(row3)) <= 1);

        // In the ratio row each box starts 6 pixels after its label, the second label starts where
        // the first box ends, the second box reaches the row's end, and the first box is centred
        // vertically.
        const int row2 = form.Layout2()->width();
        QCOMPARE(form.Label1()->x(), 0);
        QCOMPARE(form.Edit1()->x(), RightEdge(form.Label1()) + 6);
        QCOMPARE(form.Label2()->x(), RightEdge(form.Edit1()));
        QCOMPARE(form.Edit2()->x(), RightEdge(form.Label2()) + 6);
        QCOMPARE(RightEdge(form.Edit2()), row2);
        QCOMPARE(form.Edit1()->y(), (form.Layout2()->height() - form.Edit1()->height()) / 2);

        // Each column stays within a pixel of the rule, and together they fill the grid less 10
        // pixels.
        const auto columns = GridColumnWidths(form.P3Grid()->width());
        int total = 0;
        for (int c = 0; c < 4; ++c) {
            QVERIFY(std::abs(form.P3Grid()->columnWidth(c) - columns[std::size_t(c)]) <= 1);
            total += form.P3Grid()->columnWidth(c);
        }
        QCOMPARE(total, form.P3Grid()->width() - 10);
    }

    void sideMenu()
    {
        TWindowFixture f;
        QVERIFY(f.Show());
        auto& form = *f.Form;
        // The panel is 193 wide and holds 11 entries of 48 plus 6; the overlay starts 48 from the
        // top and has the window's size.
        QCOMPARE(form.MenuRect->size(), QSize(193, 11 * 48 + 6));
        QCOMPARE(form.MenuLayout->geometry(), QRect(0, 48, 400, 600));

        // The title closes an open menu and does nothing to a closed one.
        QTest::mouseClick(form.TitleLabel, Qt::LeftButton);
        QVERIFY(!form.MenuShown());
        QTest::mouseClick(form.MenuButton, Qt::LeftButton);
        QVERIFY(form.MenuShown());
        // While the menu is open the main layout is disabled and the panel sits at the overlay's
        // top-left.
        QVERIFY(!form.MainLayout->isEnabled());
        QCOMPARE(form.MenuRect->pos(), QPoint(0, 0));
        QTest::mouseClick(form.TitleLabel, Qt::LeftButton);
        QVERIFY(!form.MenuShown());
        QVERIFY(form.MainLayout->isEnabled());

        // The drawer button toggles; a click beside the panel closes.
        QTest::mouseClick(form.MenuButton, Qt::LeftButton);
        QTest::mouseClick(form.MenuButton, Qt::LeftButton);
        QVERIFY(!form.MenuShown());
        QTest::mouseClick(form.MenuButton, Qt::LeftButton);
        // The point (300, 100) lies right of the 193-wide panel.
        QTest::mouseClick(form.MenuLayout, Qt::LeftButton, {}, QPoint(300, 100));
        QVERIFY(!form.MenuShown());

        // The overlay follows the window's size.
        form.resize(480, 700);
        // QTRY waits for the overlay to follow the new window size.
        QTRY_COMPARE(form.MenuLayout->geometry(), QRect(0, 48, 480, 700));
    }

    // An entry shows its action's caption, follows its enabled state and runs it.
    void menuEntries()
    {
        TWindowFixture f;
        QVERIFY(f.Show());
        auto& form = *f.Form;
        QStringList calls;
        // The first three entries run these callbacks, which record each call.
        form.SetFileEntries({[&] { calls << "open"; }, [&] { calls << "save"; }, [&] { calls << "export"; }});
        const QStringList captions{
            "   Открыть файл",        "   Сохранить файл",         "   Экпорт", "   Очистить данные режима",
            "   Очистить все данные", "   Паспорт трансформатора", "   Оценка", "   Протокол испытаний",
            "   Сохранить в архив",   "   Архив",                  "   Справка"};
        QCOMPARE(form.MenuEntries.size(), std::size_t(captions.size()));
        for (std::size_t i = 0; i < form.MenuEntries.size(); ++i) {
            QCOMPARE(form.MenuEntries[i]->text(), captions.at(int(i)));
            QCOMPARE(form.MenuEntries[i]->height(), 48);
        }
        // A click runs the entry's command and closes the menu, so the menu is opened again before
        // each click.
        for (std::size_t i = 0; i < 3; ++i) {
            form.ShowMenu();
            QTest::mouseClick(form.MenuEntries[i], Qt::LeftButton);
            QVERIFY(!form.MenuShown());
        }
        QCOMPARE(calls, (QStringList{"open", "save", "export"}));
        form.AExport->setEnabled(false);
        // The entry follows its action's enabled state without any further call.
        QVERIFY(!form.MenuEntries[2]->isEnabled());
    }

    // The help page tells how to connect the instrument, what the link's messages usually mean
    // (the other program holding the port among them), this program's keys and where its files are.
    void helpPage()
    {
        TWindowFixture f;
        QVERIFY(f.Show());
        auto& form = *f.Form;
        const auto& help = f.Features->Help;
        // The help view is made only when first asked for, so there is none before the entry is
        // clicked.
        QVERIFY(!help.View());
        form.ShowMenu();
        // Help is the last menu entry.
        QTest::mouseClick(form.MenuEntries.back(), Qt::LeftButton);
        QVERIFY(!form.MenuShown());
        QVERIFY(help.View() && help.View()->isVisible());
        QCOMPARE(help.View()->windowTitle(), "M712 — Справка");
        const QString page = help.View()->Browser->toPlainText();
        // The page must hold the connection details and port, notes for both platforms, the hint
        // about the other program, a key, the file type, the settings folder with native
        // separators and the version.
        for (const QString& fact : {QStringLiteral("192.168.11.1"), QStringLiteral("192.168.11.2"),
                                    QStringLiteral("9701"), QStringLiteral("Windows:"), QStringLiteral("Linux:"),
                                    QStringLiteral("запущенная M712R"), QStringLiteral("F8 «>>»"),
                                    QStringLiteral("(.d5)"), QDir::toNativeSeparators(shell::SettingsDir()),
                                    QStringLiteral("M712 v1.6.1")})
            QVERIFY2(page.contains(fact), qPrintable(fact));
        // Escape hides the view but keeps it, so View() still returns it afterwards.
        QTest::keyClick(help.View(), Qt::Key_Escape);
        QVERIFY(!help.View()->isVisible());
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
