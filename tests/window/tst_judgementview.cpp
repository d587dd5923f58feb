// The judgement view: texts and colours of a sheet, the overall verdict, and new values shown in
// the same tables while the sheet keeps its shape.
#include "features/nameplate/judgementview.h"
#include "support/earliercomparisons.h"
#include "window/look.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QtTest>

using namespace testobject;
using features::nameplate::TJudgementView;

namespace {

// Builds one judged item with the unit fixed at "Кт" and the tolerance fixed at "±0.5 %". The
// arguments go into the aggregate by position: item, unit, measured, declared, deviation in
// percent, tolerance, verdict, note. The view prints item and unit together, as "Отв. 1, AB (Кт)".
TJudgement Item(const QString& item, std::optional<double> measured, std::optional<double> declared,
                std::optional<double> deviation, TVerdict verdict, const QString& note = {})
{
    return {item,      QStringLiteral("Кт"),     measured, declared,
            deviation, QStringLiteral("±0.5 %"), verdict,  note};
}

// Builds a two-test sheet. The ratio test has three items: AB, whose value and verdict the caller
// picks; BC, a pass; and CA, not measured and so not judged. The vector-group test has one passing
// item. AB's deviation comes from its value: for 27.9 it is (27.9 − 27.8125) / 27.8125 · 100 ≈
// 0.315, shown as "+0.31 %"; for 27.5 it is ≈ −1.124, shown as "-1.12 %".
TJudgementSheet RatioSheet(double measuredAB, TVerdict verdictAB)
{
    return {{QStringLiteral("Коэффициент трансформации"),
             {Item("Отв. 1, AB", measuredAB, 27.8125, (measuredAB - 27.8125) / 27.8125 * 100, verdictAB),
              Item("Отв. 1, BC", 27.95, 27.8125, 0.4943820224, TVerdict::Pass),
              Item("Отв. 1, CA", std::nullopt, 27.8125, std::nullopt, TVerdict::NotJudged, "нет измерения")}},
            {QStringLiteral("Группа соединения"),
             {{"Отв. 1", "группа", 11, 11, std::nullopt, "0", TVerdict::Pass, {}}}}};
}

// Reads the text of every column of one row in order. The view must therefore have set an item in
// each cell, empty ones included.
QStringList Row(const QTableWidget* table, int row)
{
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
        cells << table->item(row, column)->text();
    return cells;
}

// The verdict cell's background, which is where the view puts the verdict's colour.
QColor Fill(const QTableWidget* table, int row)
{
    return table->item(row, TJudgementView::VerdictColumn)->background().color();
}

} // namespace

class TestJudgementView : public QObject
{
    Q_OBJECT

private slots:
    // Before any sheet the view is not judged and grey, has no tables, and shows the empty label.
    void sheet()
    {
        TJudgementView view;
        view.show();
        QCOMPARE(view.OverallLabel->text(), QStringLiteral("Итог: не оценено"));
        QCOMPARE(view.OverallLabel->palette().color(QPalette::Window), window::look::NotJudged);
        QVERIFY(view.Tables.empty());
        QVERIFY(view.EmptyLabel->isVisible());

        // Each test of the sheet gets its own title and table, so this two-test sheet gives two of
        // each.
        view.SetSheet(RatioSheet(27.9, TVerdict::Pass));
        QVERIFY(!view.EmptyLabel->isVisible());
        QCOMPARE(view.Tables.size(), std::size_t(2));
        QCOMPARE(view.TitleLabels[0]->text(), QStringLiteral("Коэффициент трансформации"));
        const QTableWidget* ratio = view.Tables[0];
        // The measured value is shown with three decimals, and the declared 27.8125 takes the same
        // three, giving "27.813". The deviation carries a sign and two decimals. The last column
        // holds the note.
        QCOMPARE(Row(ratio, 0),
                 (QStringList{"Отв. 1, AB (Кт)", "27.900", "27.813", "+0.31 %", "±0.5 %", "норма", ""}));
        // A missing measured value or deviation is shown as an empty cell. The note is also shown
        // as the tooltip of the verdict and note cells.
        QCOMPARE(Row(ratio, 2),
                 (QStringList{"Отв. 1, CA (Кт)", "", "27.813", "", "±0.5 %", "не оценено", "нет измерения"}));
        QCOMPARE(ratio->item(2, TJudgementView::VerdictColumn)->toolTip(), QStringLiteral("нет измерения"));
        QCOMPARE(ratio->item(2, TJudgementView::NoteColumn)->toolTip(), QStringLiteral("нет измерения"));
        // Whole values such as the group number 11 are shown without decimals. A deviation that is
        // absent leaves its cell empty.
        QCOMPARE(Row(view.Tables[1], 0), (QStringList{"Отв. 1 (группа)", "11", "11", "", "0", "норма", ""}));
        QCOMPARE(Fill(ratio, 0), window::look::Pass);
        QCOMPARE(Fill(ratio, 2), window::look::NotJudged);
        QCOMPARE(ratio->item(0, TJudgementView::VerdictColumn)->foreground().color(),
                 window::look::VerdictText);
        // A pass with an item not judged is no complete pass: grey, and the view says what is open.
        QCOMPARE(view.OverallLabel->text(), QStringLiteral("Итог: норма по выполненным испытаниям"));
        QCOMPARE(view.OverallLabel->palette().color(QPalette::Window), window::look::NotJudged);
        QVERIFY(view.DetailsLabel->isVisible());
        // The count covers the items not judged; here only CA.
        QCOMPARE(view.DetailsLabel->text(), QStringLiteral("Не оценено пунктов: 1."));
        // The tables' columns line up.
        for (int column = 0; column < TJudgementView::NoteColumn; ++column)
            QCOMPARE(view.Tables[1]->columnWidth(column), ratio->columnWidth(column));

        // With CA judged as a pass, every item passes. The overall verdict becomes a full pass in
        // the pass colour, and the details label hides.
        TJudgementSheet complete = RatioSheet(27.9, TVerdict::Pass);
        complete[0].Items[2] = Item("Отв. 1, CA", 27.85, 27.8125, 0.1348, TVerdict::Pass);
        view.SetSheet(complete);
        QCOMPARE(view.OverallLabel->text(), QStringLiteral("Итог: норма"));
        QCOMPARE(view.OverallLabel->palette().color(QPalette::Window), window::look::Pass);
        QVERIFY(!view.DetailsLabel->isVisible());

        // Tests listed as not made bring back the partial verdict even though every shown item
        // passes, and the details line names them.
        complete[0].NotMade = QStringList{QStringLiteral("коэффициент трансформации на отв. 2–10")};
        view.SetSheet(complete);
        QCOMPARE(view.OverallLabel->text(), QStringLiteral("Итог: норма по выполненным испытаниям"));
        QCOMPARE(view.DetailsLabel->text(),
                 QStringLiteral("Не проведены: коэффициент трансформации на отв. 2–10."));
    }

    // A running test: the same tables take the new values and verdicts; another shape builds anew.
    void update()
    {
        TJudgementView view;
        view.show();
        view.SetSheet(RatioSheet(27.9, TVerdict::Pass));
        // QPointer lets the test see later whether the view kept these widgets or deleted them.
        const QPointer<QTableWidget> ratio = view.Tables[0];
        const QPointer<QLabel> title = view.TitleLabels[0];

        // The same tests with the same item counts count as the same shape, so the view refills
        // the existing table and title. One failing item makes the whole sheet fail, even though
        // CA is still not judged.
        view.SetSheet(RatioSheet(27.5, TVerdict::Fail));
        QCOMPARE(view.Tables[0], ratio.data());
        QCOMPARE(view.TitleLabels[0], title.data());
        QCOMPARE(Row(ratio, 0).mid(0, 6),
                 (QStringList{"Отв. 1, AB (Кт)", "27.500", "27.813", "-1.12 %", "±0.5 %", "не норма"}));
        QCOMPARE(Fill(ratio, 0), window::look::Fail);
        QCOMPARE(view.OverallLabel->text(), QStringLiteral("Итог: не норма"));
        QCOMPARE(view.OverallLabel->palette().color(QPalette::Window), window::look::Fail);

        // An extra item changes the shape. The old table is deleted, which nulls the pointer, and
        // a new one is built with four rows.
        TJudgementSheet longer = RatioSheet(27.5, TVerdict::Fail);
        longer[0].Items.push_back(Item("Отв. 2, AB", 27.2, 27.1, 0.37, TVerdict::Pass));
        view.SetSheet(longer);
        QVERIFY(!ratio);
        QCOMPARE(view.Tables[0]->rowCount(), 4);
        // An empty sheet removes all tables and puts the overall verdict back to not judged.
        view.SetSheet({});
        QVERIFY(view.Tables.empty());
        QCOMPARE(view.OverallLabel->text(), QStringLiteral("Итог: не оценено"));
    }

    // Ctrl+C copies what the view shows, one item a line with its test; Escape closes the view.
    void copyAndClose()
    {
        TJudgementView view;
        view.show();
        // The key clicks below reach the view only once it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.SetSheet(RatioSheet(27.5, TVerdict::Fail));
        // Clearing first makes sure the lines checked below come from this copy and not from an
        // earlier one.
        QApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        // The copied text starts with the overall line and the details line. After them comes one
        // line per item: the test's title and then the row's cells, all separated by tabs.
        const QStringList lines = QApplication::clipboard()->text().split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("Итог: не норма"));
        QCOMPARE(lines.value(1), QStringLiteral("Не оценено пунктов: 1."));
        QCOMPARE(lines.value(2).split('\t').mid(0, 7),
                 (QStringList{"Коэффициент трансформации", "Отв. 1, AB (Кт)", "27.500", "27.813", "-1.12 %",
                              "±0.5 %", "не норма"}));
        QVERIFY(lines.value(5).startsWith(QStringLiteral("Группа соединения\tОтв. 1 (группа)\t11")));
        QTest::keyClick(&view, Qt::Key_Escape);
        // Escape hides the view.
        QVERIFY(!view.isVisible());
    }

    // The measured value is shown with five significant digits (0.00046 gives "0.00046000",
    // 1050.04 gives "1050.0"). Whole numbers and values with more than five integer digits lose
    // their decimals (7600 gives "7600", 123456.7 gives "123457"). The deviation always has two
    // decimals and a sign, except when it rounds to zero, as −0.001 does.
    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("measured");
        QTest::addColumn<QString>("deviation");
        QTest::newRow("resistance") << 0.00046 << "0.00046000"
                                    << "0.00 %";
        QTest::newRow("loss") << 1050.04 << "1050.0"
                              << "+1050.04 %";
        QTest::newRow("large") << 123456.7 << "123457"
                               << "+123456.70 %";
        QTest::newRow("whole") << 7600.0 << "7600"
                               << "+7600.00 %";
        QTest::newRow("negative") << -0.5 << "-0.50000"
                                  << "-0.50 %";
        QTest::newRow("zero") << 0.0 << "0"
                              << "0.00 %";
        QTest::newRow("tiny negative") << -0.001 << "-0.0010000"
                                       << "0.00 %";
    }

    // The same value is used as both measured value and deviation, with no declared value, so one
    // row checks both formats.
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, measured);
        QFETCH(QString, deviation);
        TJudgementView view;
        view.SetSheet({{"t", {Item("x", value, std::nullopt, value, TVerdict::NotJudged)}}});
        QCOMPARE(view.Tables[0]->item(0, TJudgementView::MeasuredColumn)->text(), measured);
        QCOMPARE(view.Tables[0]->item(0, TJudgementView::DeviationColumn)->text(), deviation);
    }

    // The declared value with the measured one's decimals; the trend's column says what it holds.
    void declared_data()
    {
        // The declared value takes the measured value's decimals. 15.742 has three, so 15.75
        // becomes "15.750"; 1.0012 has four, so 1.000049 becomes "1.0000". A whole measured value
        // such as 1068 shows the declared 1050 as "1050".
        QTest::addColumn<double>("measured");
        QTest::addColumn<double>("declared");
        QTest::addColumn<QString>("text");
        QTest::newRow("a whole plate value") << 15.742 << 15.75 << "15.750";
        QTest::newRow("a longer fitted value") << 1.0012 << 1.000049 << "1.0000";
        QTest::newRow("whole numbers") << 1068.0 << 1050.0 << "1050";
    }

    void declared()
    {
        QFETCH(double, measured);
        QFETCH(double, declared);
        QFETCH(QString, text);
        TJudgementView view;
        // A second test with its own DeclaredTitle shows that the title renames only that table's
        // declared column header, while the first table keeps "Норма".
        TJudgedTest trend{"Сопротивление ВН по отводам", {Item("x", measured, declared, 0.1, TVerdict::Pass)}};
        trend.DeclaredTitle = QStringLiteral("По линии отводов");
        view.SetSheet({{"t", {Item("x", measured, declared, 0.1, TVerdict::Pass)}}, trend});
        QCOMPARE(view.Tables[0]->item(0, TJudgementView::DeclaredColumn)->text(), text);
        QCOMPARE(view.Tables[0]->horizontalHeaderItem(TJudgementView::DeclaredColumn)->text(), QStringLiteral("Норма"));
        QCOMPARE(view.Tables[1]->horizontalHeaderItem(TJudgementView::DeclaredColumn)->text(), trend.DeclaredTitle);
    }

    // Notes are joined one per line. An empty list hides the label again.
    void notes()
    {
        TJudgementView view;
        view.show();
        QVERIFY(!view.NotesLabel->isVisible());
        view.SetNotes({"первая", "вторая"});
        QVERIFY(view.NotesLabel->isVisible());
        QCOMPARE(view.NotesLabel->text(), QStringLiteral("первая\nвторая"));
        view.SetNotes({});
        QVERIFY(!view.NotesLabel->isVisible());
    }

    // Under the judged sheet: no section until comparisons are given; then per earlier test its
    // title in its verdict's colour and a table per compared test, or the one line on why none.
    void comparisons()
    {
        TJudgementView view;
        view.show();
        view.SetSheet(RatioSheet(27.9, TVerdict::Pass));
        // Until comparisons are given, neither the heading nor the copied text has a comparison
        // section.
        QVERIFY(!view.ComparisonHeading->isVisible());
        QVERIFY(!view.Text().contains("Сравнение"));

        view.SetComparisons(testing::FactoryComparison());
        QVERIFY(view.ComparisonHeading->isVisible());
        QCOMPARE(view.ComparisonHeading->text(), QStringLiteral("Сравнение с предыдущими испытаниями"));
        QVERIFY(!view.ComparisonAbsent->isVisible());
        QCOMPARE(view.ComparisonTitles.size(), std::size_t(3)); // the earlier test, then each compared test
        QCOMPARE(view.ComparisonTitles[0]->text(),
                 QStringLiteral("Заводское испытание от 01.06.2015 (испытательная установка): не норма"));
        // The earlier test's title is coloured with that test's verdict.
        QCOMPARE(view.ComparisonTitles[0]->palette().color(QPalette::Window), window::look::Fail);
        QCOMPARE(view.ComparisonTitles[1]->text(), QStringLiteral("Коэффициент трансформации"));
        QCOMPARE(view.ComparisonTables.size(), std::size_t(2));
        // Comparison rows have separate item and unit columns, eight cells in all, unlike the
        // judged rows. The earlier value is "25" and today's is "25.250".
        QCOMPARE(Row(view.ComparisonTables[0], 0),
                 (QStringList{"Отв. 3, AB", "Кт", "25", "25.250", "+1.00 %", "±0.5 %", "не норма", ""}));
        QCOMPARE(view.ComparisonTables[0]->item(0, comparison::VerdictColumn)->background().color(), window::look::Fail);
        QCOMPARE(view.ComparisonTables[0]->item(1, comparison::VerdictColumn)->background().color(), window::look::Pass);
        // An item that cannot be compared has an empty change cell, and its note gives the reason.
        QCOMPARE(Row(view.ComparisonTables[1], 0),
                 (QStringList{"Потери ХХ", "P0, Вт", "1004.5", "1012", "", "+10 %", "не сравнивается",
                              "напряжения испытаний 380.0 В и 220.0 В различаются больше чем на 5 %"}));
        QVERIFY(view.Text().contains("Сравнение с предыдущими испытаниями\nЗаводское испытание от 01.06.2015 "
                                     "(испытательная установка): не норма\tКоэффициент трансформации\tОтв. 3, AB\t"));
        // New values of the same shape, as a run gives them, go into the same widgets.
        const QPointer<QTableWidget> first = view.ComparisonTables[0];
        // Only AB's values and verdict change, so the shape stays the same. When AB becomes a
        // pass, the earlier test's title shows "норма" in the pass colour.
        comparison::TComparisons moved = testing::FactoryComparison();
        auto& ab = moved.Earlier[0].Comparison.Tests[0].Items[0];
        ab.Today = 25.05;
        ab.ChangePercent = 0.2;
        ab.Verdict = TVerdict::Pass;
        view.SetComparisons(moved);
        QCOMPARE(view.ComparisonTables[0], first.data());
        QCOMPARE(Row(view.ComparisonTables[0], 0),
                 (QStringList{"Отв. 3, AB", "Кт", "25", "25.050", "+0.20 %", "±0.5 %", "норма", ""}));
        QCOMPARE(view.ComparisonTables[0]->item(0, comparison::VerdictColumn)->background().color(), window::look::Pass);
        QCOMPARE(view.ComparisonTitles[0]->text(),
                 QStringLiteral("Заводское испытание от 01.06.2015 (испытательная установка): норма"));
        QCOMPARE(view.ComparisonTitles[0]->palette().color(QPalette::Window), window::look::Pass);

        // With the no-earlier-tests reason, every comparison table and title is deleted. Only the
        // heading and the reason line stay, and these also end the copied text.
        view.SetComparisons({{}, comparison::NoEarlierTests});
        QVERIFY(view.ComparisonTables.empty() && view.ComparisonTitles.empty());
        QVERIFY(!first);
        QVERIFY(view.ComparisonAbsent->isVisible());
        QCOMPARE(view.ComparisonAbsent->text(), QStringLiteral("Более ранних испытаний этого трансформатора в архиве нет."));
        QVERIFY(view.Text().endsWith("Сравнение с предыдущими испытаниями\n"
                                     "Более ранних испытаний этого трансформатора в архиве нет.\n"));
    }
};

QTEST_MAIN(TestJudgementView)
#include "tst_judgementview.moc"
