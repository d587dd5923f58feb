// Today's test against the earlier tests of its transformer, as the judgement view, the protocol
// and m712-archive show it: per earlier test its date, whether it is the factory test, and the
// comparison item by item.
#pragma once

#include "comparison/comparison.h"
#include "comparison/partners.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

namespace comparison {

struct TEarlierComparison
{
    QString EarlierUuid;
    QDateTime EarlierTime;
    bool Factory = false;
    TInstrument Instrument = TInstrument::TestSet;
    TComparison Comparison;
};

struct TComparisons
{
    std::vector<TEarlierComparison> Earlier; // the factory test's first, then the previous one's
    QString Absent; // one line on why there is nothing to compare; empty when there is
};

inline const QString SectionTitle = QStringLiteral("Сравнение с предыдущими испытаниями");
inline const QString NoEarlierTests = QStringLiteral("Более ранних испытаний этого трансформатора в архиве нет.");

// "Заводское испытание от 14.03.2019 (испытательная установка): не норма".
QString EarlierTitle(const TEarlierComparison& earlier);

enum TColumn {
    ItemColumn,
    QuantityColumn,
    EarlierColumn,
    TodayColumn,
    ChangeColumn,
    LimitColumn,
    VerdictColumn,
    NoteColumn,
    ColumnCount
};

QStringList ColumnTitles();
// The row of one item: a compared item's verdict, or "не сравнивается" with the reason in the note.
std::array<QString, ColumnCount> RowTexts(const TComparedItem& item);
// A tab-separated line per item, led by the earlier test's title and the compared test's.
QStringList ItemLines(const TEarlierComparison& earlier);

} // namespace comparison
