#pragma once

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

    QVBoxLayout* FTests = nullptr;
};

} // namespace features::nameplate
