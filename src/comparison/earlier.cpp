/*
 * Turns a comparison with one earlier test into the texts the views show: a title with the earlier
 * test's date, instrument and overall verdict, the column headers, one row of texts per compared
 * item, and one tab-separated line per item. RowTexts tells a not-compared item only by the prefix
 * of its note. NotComparedPrefix must therefore match, letter for letter, the prefix the
 * comparison writes into such a note.
 */
#include "comparison/earlier.h"

#include "testobject/verdicttexts.h"

namespace comparison {

namespace {

// RowTexts strips this prefix off so that only the reason is left in the note column.
const QString NotComparedPrefix = QStringLiteral("не сравнивается: ");

} // namespace

QString EarlierTitle(const TEarlierComparison& earlier)
{
    // A factory test is titled as such, any other as the previous test.
    const QString which = earlier.Factory ? QStringLiteral("Заводское испытание") : QStringLiteral("Предыдущее испытание");
    const QString instrument = earlier.Instrument == TInstrument::TestSet ? QStringLiteral("испытательная установка")
                                                                          : QStringLiteral("измеритель сопротивления");
    return QStringLiteral("%1 от %2 (%3): %4")
        .arg(which, earlier.EarlierTime.toString(QStringLiteral("dd.MM.yyyy")), instrument,
             testobject::VerdictText(Overall(earlier.Comparison)));
}

QStringList ColumnTitles()
{
    return {QStringLiteral("Параметр"),  QStringLiteral("Величина"), QStringLiteral("Было"),
            QStringLiteral("Стало"),     QStringLiteral("Изменение"), QStringLiteral("Предел"),
            QStringLiteral("Оценка"),    QStringLiteral("Примечание")};
}

std::array<QString, ColumnCount> RowTexts(const TComparedItem& item)
{
    // A note "не сравнивается: X" shows "не сравнивается" as the verdict and "X" as the note. Any
    // other note is shown whole next to the item's verdict.
    const bool notCompared = item.Note.startsWith(NotComparedPrefix);
    return {item.Item,
            item.Quantity,
            testobject::ValueText(item.Earlier),
            testobject::ValueText(item.Today),
            testobject::DeviationText(item.ChangePercent),
            item.Limit,
            notCompared ? QStringLiteral("не сравнивается") : testobject::VerdictText(item.Verdict),
            notCompared ? item.Note.mid(NotComparedPrefix.size()) : item.Note};
}

QStringList ItemLines(const TEarlierComparison& earlier)
{
    QStringList lines;
    // Worked out once per earlier test, since each of its lines repeats it.
    const QString title = EarlierTitle(earlier);
    for (const TComparedTest& test : earlier.Comparison.Tests)
        for (const TComparedItem& item : test.Items) {
            QStringList fields{title, test.Title};
            for (const QString& text : RowTexts(item))
                fields << text;
            // Each line holds two title fields and then the ColumnCount row texts, in ColumnTitles
            // order.
            lines << fields.join(QLatin1Char('\t'));
        }
    return lines;
}

} // namespace comparison
