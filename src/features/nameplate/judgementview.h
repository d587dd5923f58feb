#pragma once

#include "comparison/earlier.h"
#include "testobject/judgement.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QTableWidget;
class QVBoxLayout;

namespace features::nameplate {

// The read-only view of the judgements: the overall verdict, notes on what could not be read, and
// one table per judged test with the item, its measured and declared values, the deviation, the
// tolerance, the verdict in its colour and the note. A sheet of the same shape as the last one only
// changes texts and colours (columns only ever widen then), so the view can follow a running test.
class TJudgementView : public QWidget
{
    Q_OBJECT

public:
    enum TColumn {
        ItemColumn,
        MeasuredColumn,
        DeclaredColumn,
        DeviationColumn,
        ToleranceColumn,
        VerdictColumn,
        NoteColumn,
        ColumnCount
    };

    explicit TJudgementView(QWidget* parent = nullptr);

    void SetSheet(const testobject::TJudgementSheet& sheet);
    // Lines above the tables, e.g. why the resistances could not be read; none hides them.
    void SetNotes(const QStringList& notes);
    // The plate the results are judged against, in a few words; empty when there is none.
    void SetNameplate(const QString& caption);
    // The section under the judged sheet: per earlier test its title and a table per compared
    // test, or one line on why there is nothing to compare. Hidden until first set.
    void SetComparisons(const comparison::TComparisons& comparisons);

    // What the view shows as tab-separated text: the overall verdict and what it leaves open, then
    // one line per judged item led by its test's title. Ctrl+C puts it on the clipboard, for a report or a spreadsheet.
    QString Text() const;

    // Which plate the results are judged against, above everything else.
    QLabel* NameplateLabel = nullptr;
    QLabel* OverallLabel = nullptr;
    // What the overall verdict leaves open: the tests not made, the items not judged; hidden when
    // nothing is.
    QLabel* DetailsLabel = nullptr;
    QLabel* NotesLabel = nullptr;
    // Shown instead of the tables while nothing is judged at all.
    QLabel* EmptyLabel = nullptr;
    // One title and one table per judged test, in the sheet's order.
    std::vector<QLabel*> TitleLabels;
    std::vector<QTableWidget*> Tables;
    // "Сравнение с предыдущими испытаниями", then why nothing is compared, or the comparisons: a
    // title per earlier test and per compared test, a table each.
    QLabel* ComparisonHeading = nullptr;
    QLabel* ComparisonAbsent = nullptr;
    std::vector<QLabel*> ComparisonTitles;
    std::vector<QTableWidget*> ComparisonTables;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool SameShape(const testobject::TJudgementSheet& sheet) const;
    void Rebuild(const testobject::TJudgementSheet& sheet);
    QTableWidget* NewTable(int rows);
    // True when a new text is wider than its column.
    bool ShowTest(QTableWidget* table, const testobject::TJudgedTest& test);
    void FitColumns();
    static void FitHeight(QTableWidget* table);

    bool SameComparisonShape(const comparison::TComparisons& comparisons) const;
    void RebuildComparisons(const comparison::TComparisons& comparisons);
    void ClearComparisons();
    QTableWidget* ComparisonTable(int rows);
    void ShowComparedTest(QTableWidget* table, const comparison::TComparedTest& test);

    QVBoxLayout* FTests = nullptr;
    QVBoxLayout* FComparisons = nullptr;
    QStringList FComparisonLines; // what the section shows, to rebuild it only when that changes
};

} // namespace features::nameplate
