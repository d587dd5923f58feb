/*
 * Shows a judgement sheet as one titled read-only table per test, with an overall verdict,
 * details, notes and a section comparing with earlier tests, all in one scrolling page. SetSheet
 * and SetComparisons rebuild their widgets only when the number of tests or rows changes.
 * Otherwise they rewrite only the texts and colours that differ, so repeated updates of the same
 * shape cost little. Column widths are refitted across all tables together only when a new text
 * may not fit. Text gathers what is shown into plain lines for the clipboard, which the copy key
 * fills.
 */
#include "judgementview.h"

#include "window/look.h"
#include "testobject/verdicttexts.h"
#include "window/widgets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace features::nameplate {

using namespace window;

using testobject::TJudgedTest;
using testobject::TJudgement;
using testobject::TJudgementSheet;
using testobject::TVerdict;
using testobject::DeviationText;
using testobject::ItemText;
using testobject::ValueText;
using testobject::VerdictText;

namespace {

constexpr int ViewWidth = 760;
constexpr int ViewHeight = 520;
constexpr int TitleFontPixels = 14;

// Picks the pass, fail or not-judged colour for a verdict.
QColor VerdictColor(TVerdict verdict)
{
    return testobject::ByVerdict(verdict, look::Pass, look::Fail, look::NotJudged);
}

// Only what changed is set: an unchanged sheet costs no repaint. True when the text changed.
bool SetText(QTableWidgetItem* cell, const QString& text)
{
    if (cell->text() == text)
        return false;
    cell->setText(text);
    return true;
}

void SetColors(QTableWidgetItem* cell, const QColor& fill)
{
    // A cell with no background yet has no solid brush, so the first call always sets the fill
    // even when its colour already matches; the text colour is set with it so it reads on every
    // fill.
    if (cell->background().color() != fill || cell->background().style() != Qt::SolidPattern) {
        cell->setBackground(fill);
        cell->setForeground(look::VerdictText);
    }
}

void SetFill(QLabel* label, const QColor& fill)
{
    QPalette palette = label->palette();
    // Skips only when the fill already matches and is painted; a label starts without autofill, so
    // the first call always sets it.
    if (palette.color(QPalette::Window) == fill && label->autoFillBackground())
        return;
    palette.setColor(QPalette::Window, fill);
    palette.setColor(QPalette::WindowText, look::VerdictText);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

// Deleting each widget also takes it out of the layout it was added to, so a rebuild leaves no
// gaps.
template <class T> void DeleteAll(std::vector<T*>& widgets)
{
    for (T* widget : widgets)
        delete widget;
    widgets.clear();
}

// A table only to read, scrolled with the others by the view.
void SetReadOnly(QTableWidget* table)
{
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    // Scroll bars stay off because FitHeight makes each table tall enough for every row.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setWordWrap(false);
}

} // namespace

// Qt::Window makes the view a window of its own even with a parent.
TJudgementView::TJudgementView(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("JudgementView"));
    setWindowTitle(QStringLiteral("Оценка"));
    resize(ViewWidth, ViewHeight);
    auto* column = new QVBoxLayout(this);
    NameplateLabel = NewLabel(this, "NameplateLabel", Qt::AlignLeft | Qt::AlignVCenter);
    NameplateLabel->setWordWrap(true);
    column->addWidget(NameplateLabel);
    OverallLabel = NewLabel(this, "OverallLabel");
    SetFontPixels(OverallLabel, TitleFontPixels);
    OverallLabel->setMargin(6);
    column->addWidget(OverallLabel);
    DetailsLabel = NewLabel(this, "DetailsLabel", Qt::AlignLeft | Qt::AlignVCenter);
    DetailsLabel->setWordWrap(true);
    DetailsLabel->hide();
    column->addWidget(DetailsLabel);
    NotesLabel = NewLabel(this, "NotesLabel", Qt::AlignLeft | Qt::AlignVCenter);
    NotesLabel->setWordWrap(true);
    NotesLabel->hide();
    column->addWidget(NotesLabel);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* pageColumn = new QVBoxLayout(page);
    EmptyLabel = NewLabel(page, "EmptyLabel");
    EmptyLabel->setText(QStringLiteral("Нет результатов для оценки"));
    pageColumn->addWidget(EmptyLabel);
    // FTests and FComparisons sit inside the page's layout, so their parentWidget() is the page;
    // the tables and titles built later are parented there through it.
    FTests = new QVBoxLayout;
    pageColumn->addLayout(FTests);
    ComparisonHeading = NewLabel(page, "ComparisonHeading", Qt::AlignLeft | Qt::AlignVCenter);
    SetFontPixels(ComparisonHeading, TitleFontPixels);
    ComparisonHeading->setText(comparison::SectionTitle);
    ComparisonHeading->hide();
    pageColumn->addWidget(ComparisonHeading);
    ComparisonAbsent = NewLabel(page, "ComparisonAbsent", Qt::AlignLeft | Qt::AlignVCenter);
    ComparisonAbsent->setWordWrap(true);
    ComparisonAbsent->hide();
    pageColumn->addWidget(ComparisonAbsent);
    FComparisons = new QVBoxLayout;
    pageColumn->addLayout(FComparisons);
    pageColumn->addStretch();
    scroll->setWidget(page);
    column->addWidget(scroll, 1);
    // Start from an empty sheet and no plate: the empty note and the not-set text show until the
    // first update.
    SetSheet({});
    SetNameplate({});
}

void TJudgementView::SetNameplate(const QString& caption)
{
    const QString text = caption.isEmpty() ? QStringLiteral("Паспорт трансформатора не задан")
                                           : QStringLiteral("Паспорт трансформатора: ") + caption;
    if (NameplateLabel->text() != text)
        NameplateLabel->setText(text);
}

void TJudgementView::SetSheet(const TJudgementSheet& sheet)
{
    // A rebuilt sheet has new tables at default widths, so a change of shape always refits.
    bool refit = !SameShape(sheet);
    if (refit)
        Rebuild(sheet);
    EmptyLabel->setVisible(sheet.empty());
    for (std::size_t t = 0; t < sheet.size(); ++t) {
        if (TitleLabels[t]->text() != sheet[t].Title)
            TitleLabels[t]->setText(sheet[t].Title);
        // ShowTest comes first so it runs for every table; with refit on the left, a true value
        // would skip it.
        refit = ShowTest(Tables[t], sheet[t]) || refit;
    }
    // Measuring every cell costs more than all the rest; a text that fits needs none of it.
    if (refit)
        FitColumns();
    const testobject::TConclusion conclusion = testobject::Conclude(sheet);
    const QString text = QStringLiteral("Итог: ") + testobject::ConclusionText(conclusion);
    if (OverallLabel->text() != text)
        OverallLabel->setText(text);
    SetFill(OverallLabel, VerdictColor(testobject::ConclusionColour(conclusion)));
    const QString details = testobject::ConclusionDetails(conclusion).join(QLatin1Char('\n'));
    if (DetailsLabel->text() != details)
        DetailsLabel->setText(details);
    // The details label takes room only when there are details.
    DetailsLabel->setVisible(!details.isEmpty());
}

void TJudgementView::SetNotes(const QStringList& notes)
{
    const QString text = notes.join(QLatin1Char('\n'));
    if (NotesLabel->text() != text)
        NotesLabel->setText(text);
    NotesLabel->setVisible(!notes.isEmpty());
}

void TJudgementView::SetComparisons(const comparison::TComparisons& comparisons)
{
    // The Absent text and every comparison's item lines together stand for what is shown; Text
    // copies these same lines.
    QStringList lines{comparisons.Absent};
    for (const comparison::TEarlierComparison& earlier : comparisons.Earlier)
        lines << comparison::ItemLines(earlier);
    // The heading shows from the first call on, whether or not any earlier test is found.
    ComparisonHeading->show();
    // Identical lines mean nothing on screen would change, so no widget is touched.
    if (lines == FComparisonLines)
        return;
    FComparisonLines = lines;
    ComparisonAbsent->setText(comparisons.Earlier.empty() ? comparisons.Absent : QString());
    ComparisonAbsent->setVisible(comparisons.Earlier.empty());
    // While a run changes today's values the shape stays: the same widgets take the new texts.
    if (!SameComparisonShape(comparisons))
        RebuildComparisons(comparisons);
    // Titles hold, for each earlier comparison, its own title followed by one per test, in the
    // order RebuildComparisons adds them; tables hold one per test. Two earlier comparisons with 2
    // and 1 tests give five titles and three tables.
    auto title = ComparisonTitles.begin();
    auto table = ComparisonTables.begin();
    for (const comparison::TEarlierComparison& earlier : comparisons.Earlier) {
        (*title)->setText(comparison::EarlierTitle(earlier));
        // The earlier comparison's title takes the colour of its overall verdict; the test titles
        // keep none.
        SetFill(*title++, VerdictColor(comparison::Overall(earlier.Comparison)));
        for (const comparison::TComparedTest& test : earlier.Comparison.Tests) {
            (*title++)->setText(test.Title);
            ShowComparedTest(*table++, test);
        }
    }
}

bool TJudgementView::SameComparisonShape(const comparison::TComparisons& comparisons) const
{
    // Counts titles and tables the way RebuildComparisons makes them and checks each table's row
    // count against its test's items; running out of tables ends the check early.
    std::size_t titles = 0;
    std::size_t tables = 0;
    for (const comparison::TEarlierComparison& earlier : comparisons.Earlier) {
        ++titles;
        for (const comparison::TComparedTest& test : earlier.Comparison.Tests) {
            if (tables >= ComparisonTables.size() || ComparisonTables[tables]->rowCount() != int(test.Items.size()))
                return false;
            ++titles;
            ++tables;
        }
    }
    return titles == ComparisonTitles.size() && tables == ComparisonTables.size();
}

void TJudgementView::RebuildComparisons(const comparison::TComparisons& comparisons)
{
    ClearComparisons();
    QWidget* page = FComparisons->parentWidget();
    for (const comparison::TEarlierComparison& earlier : comparisons.Earlier) {
        QLabel* title = NewLabel(page, "ComparisonTitle", Qt::AlignLeft | Qt::AlignVCenter);
        title->setMargin(3);
        FComparisons->addWidget(title);
        ComparisonTitles.push_back(title);
        for (const comparison::TComparedTest& test : earlier.Comparison.Tests) {
            QLabel* caption = NewLabel(page, "ComparedTestTitle", Qt::AlignLeft | Qt::AlignVCenter);
            FComparisons->addWidget(caption);
            ComparisonTitles.push_back(caption);
            QTableWidget* table = ComparisonTable(int(test.Items.size()));
            FComparisons->addWidget(table);
            ComparisonTables.push_back(table);
        }
    }
}

void TJudgementView::ClearComparisons()
{
    DeleteAll(ComparisonTitles);
    DeleteAll(ComparisonTables);
}

QTableWidget* TJudgementView::ComparisonTable(int rows)
{
    auto* table = Named(new QTableWidget(rows, comparison::ColumnCount, FComparisons->parentWidget()), "ComparisonTable");
    table->setHorizontalHeaderLabels(comparison::ColumnTitles());
    SetReadOnly(table);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < comparison::ColumnCount; ++column) {
            auto* cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled);
            // Columns from EarlierColumn to ChangeColumn hold numbers and align right; the rest
            // align left.
            const bool number = column >= comparison::EarlierColumn && column <= comparison::ChangeColumn;
            cell->setTextAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            table->setItem(row, column, cell);
        }
    table->horizontalHeader()->setSectionResizeMode(comparison::NoteColumn, QHeaderView::Stretch);
    FitHeight(table);
    return table;
}

void TJudgementView::ShowComparedTest(QTableWidget* table, const comparison::TComparedTest& test)
{
    bool changed = false;
    for (int row = 0; row < int(test.Items.size()); ++row) {
        const comparison::TComparedItem& item = test.Items[std::size_t(row)];
        const auto texts = comparison::RowTexts(item);
        for (int column = 0; column < comparison::ColumnCount; ++column)
            changed = SetText(table->item(row, column), texts[std::size_t(column)]) || changed;
        SetColors(table->item(row, comparison::VerdictColumn), VerdictColor(item.Verdict));
        // The whole note is kept as the tooltip of its cell.
        table->item(row, comparison::NoteColumn)->setToolTip(item.Note);
    }
    // Columns before the stretched note fit their contents only when some text changed; unlike the
    // sheet's tables, comparison tables are not aligned with each other.
    if (changed)
        for (int column = 0; column < comparison::NoteColumn; ++column)
            table->resizeColumnToContents(column);
}

// Builds the clipboard text: the overall line, the details, then one tab-separated line per row
// starting with its test's title, then the comparison heading and its non-empty lines, ending with
// a line break.
QString TJudgementView::Text() const
{
    QStringList lines{OverallLabel->text()};
    if (!DetailsLabel->text().isEmpty())
        lines << DetailsLabel->text();
    for (std::size_t t = 0; t < Tables.size(); ++t)
        for (int row = 0; row < Tables[t]->rowCount(); ++row) {
            QStringList fields{TitleLabels[t]->text()};
            for (int column = 0; column < ColumnCount; ++column)
                fields << Tables[t]->item(row, column)->text();
            lines << fields.join(QLatin1Char('\t'));
        }
    // isVisibleTo asks about the heading's own state within the view, so the comparisons are
    // copied even while the view itself is hidden.
    if (ComparisonHeading->isVisibleTo(this)) {
        lines << ComparisonHeading->text();
        for (const QString& line : FComparisonLines)
            if (!line.isEmpty())
                lines << line;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// A read-only window: Escape closes it, Ctrl+C copies it.
void TJudgementView::keyPressEvent(QKeyEvent* event)
{
    // matches(Copy) follows the platform's copy shortcut, not only Ctrl+C.
    if (event->matches(QKeySequence::Copy))
        QGuiApplication::clipboard()->setText(Text());
    else if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

bool TJudgementView::SameShape(const TJudgementSheet& sheet) const
{
    // The shape is the number of tests and each test's number of rows; titles and texts may change
    // without a rebuild.
    if (sheet.size() != Tables.size())
        return false;
    for (std::size_t t = 0; t < sheet.size(); ++t)
        if (int(sheet[t].Items.size()) != Tables[t]->rowCount())
            return false;
    return true;
}

void TJudgementView::Rebuild(const TJudgementSheet& sheet)
{
    // All old titles and tables go before the new ones are appended, so FTests holds them in sheet
    // order.
    DeleteAll(TitleLabels);
    DeleteAll(Tables);
    for (const TJudgedTest& test : sheet) {
        QLabel* title = NewLabel(FTests->parentWidget(), "TestTitle", Qt::AlignLeft | Qt::AlignVCenter);
        SetFontPixels(title, TitleFontPixels);
        FTests->addWidget(title);
        QTableWidget* table = NewTable(int(test.Items.size()));
        FTests->addWidget(table);
        TitleLabels.push_back(title);
        Tables.push_back(table);
    }
}

QTableWidget* TJudgementView::NewTable(int rows)
{
    auto* table = Named(new QTableWidget(rows, ColumnCount, FTests->parentWidget()), "JudgementTable");
    table->setHorizontalHeaderLabels({QStringLiteral("Параметр"), QStringLiteral("Измерено"),
                                      QStringLiteral("Норма"), QStringLiteral("Отклонение"),
                                      QStringLiteral("Допуск"), QStringLiteral("Оценка"),
                                      QStringLiteral("Примечание")});
    SetReadOnly(table);
    // The note takes what room is left; it is also the verdict's tooltip.
    table->horizontalHeader()->setSectionResizeMode(NoteColumn, QHeaderView::Stretch);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < ColumnCount; ++column) {
            auto* cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled);
            // Measured to deviation hold numbers and align right, the verdict is centred, and text
            // aligns left.
            const bool number = column >= MeasuredColumn && column <= DeviationColumn;
            cell->setTextAlignment(number                    ? Qt::AlignRight | Qt::AlignVCenter
                                   : column == VerdictColumn ? Qt::Alignment(Qt::AlignCenter)
                                                             : Qt::AlignLeft | Qt::AlignVCenter);
            table->setItem(row, column, cell);
        }
    FitHeight(table);
    return table;
}

// The tables never scroll on their own: the view scrolls them all together.
void TJudgementView::FitHeight(QTableWidget* table)
{
    // Height is the header plus all rows plus the frame above and below: a 24-pixel header, three
    // 30-pixel rows and a 1-pixel frame give 24 + 90 + 2 = 116.
    const int frame = 2 * table->frameWidth();
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + table->verticalHeader()->length() +
                          frame);
}

bool TJudgementView::ShowTest(QTableWidget* table, const TJudgedTest& test)
{
    // The item view's text margins: the focus frame's and one pixel more on either side.
    const int padding = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    bool wider = false;
    // The declared column's heading follows each test; a new heading may be wider than the column,
    // so it asks for a refit.
    if (QTableWidgetItem* title = table->horizontalHeaderItem(DeclaredColumn); title && title->text() != test.DeclaredTitle) {
        title->setText(test.DeclaredTitle);
        wider = true;
    }
    for (int row = 0; row < int(test.Items.size()); ++row) {
        const TJudgement& item = test.Items[std::size_t(row)];
        const std::array<QString, ColumnCount> texts{ItemText(item),
                                                     ValueText(item.Measured),
                                                     testobject::DeclaredText(item),
                                                     DeviationText(item.Deviation),
                                                     testobject::ToleranceText(item),
                                                     VerdictText(item.Verdict),
                                                     item.Note};
        for (int column = 0; column < ColumnCount; ++column) {
            const QString& text = texts[std::size_t(column)];
            // Only a changed cell outside the note column can ask for a refit, measured against
            // the column's current width: with a focus margin of 2 the padding is 6, so an
            // 80-pixel text in an 84-pixel column gives 86 > 84.
            if (SetText(table->item(row, column), text) && column != NoteColumn)
                wider = wider ||
                        table->fontMetrics().horizontalAdvance(text) + padding > table->columnWidth(column);
        }
        QTableWidgetItem* verdict = table->item(row, VerdictColumn);
        SetColors(verdict, VerdictColor(item.Verdict));
        // A long note is cut off in its column; hovering shows it whole.
        for (QTableWidgetItem* cell : {verdict, table->item(row, NoteColumn)})
            if (cell->toolTip() != item.Note)
                cell->setToolTip(item.Note);
    }
    // True only when something may not fit; shorter texts never shrink the columns.
    return wider;
}

// Every table gives a column the width of its widest cell in any of them, so the columns line up.
void TJudgementView::FitColumns()
{
    // Each column before the note is sized to its contents in every table, then all take the
    // widest: widths of 60, 75 and 70 become 75 in each.
    for (int column = 0; column < NoteColumn; ++column) {
        int width = 0;
        for (QTableWidget* table : Tables) {
            table->resizeColumnToContents(column);
            width = std::max(width, table->columnWidth(column));
        }
        for (QTableWidget* table : Tables)
            if (table->columnWidth(column) != width)
                table->setColumnWidth(column, width);
    }
}

} // namespace features::nameplate
