// Today's results against an earlier test of the same transformer, item by item: the earlier value,
// today's, the change and a verdict against the plate's comparison limits. Each test is corrected
// with its own plate and winding temperature exactly as the judgements correct it.
#pragma once

#include "testobject/judgement.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace comparison {

// One test of the test set: the nameplate as used for it (its winding and reference temperatures),
// what the test set measured, and the resistances the judgement corrects its load loss with.
struct TTestSetTest
{
    testobject::TNameplate Nameplate;
    testobject::TTestSetValues Values;
    std::optional<testobject::TResistanceGrid> Resistances;
    QDate Date;
};

// One test of the resistance meter.
struct TMeterTest
{
    testobject::TNameplate Nameplate;
    testobject::TResistanceGrid Grid;
    QDate Date;
};

// One compared item. An item measured in only one of the two tests is listed, not compared; one
// measured in neither is left out.
struct TComparedItem
{
    QString Item;                         // "Отв. 3, AB"
    QString Quantity;                     // with its unit: "Кт", "R, мОм", "P0, Вт"
    std::optional<double> Earlier;        // corrected as today's (the note says how)
    std::optional<double> Today;
    std::optional<double> ChangePercent;  // of the earlier value
    QString Limit;                        // as the user reads it: "±2 %", "+10 %"
    QString Basis;                        // where the limit comes from
    testobject::TVerdict Verdict = testobject::TVerdict::NotJudged; // Fail: the change exceeds the limit
    QString Note;                         // "не сравнивается: <почему>" where it is not compared

    bool operator==(const TComparedItem&) const = default;
};

struct TComparedTest
{
    QString Title;
    std::vector<TComparedItem> Items;

    bool operator==(const TComparedTest&) const = default;
};

struct TComparison
{
    QDate EarlierDate;
    QDate TodayDate;
    std::vector<TComparedTest> Tests;
};

// The limits are today's plate's.
TComparison CompareTestSets(const TTestSetTest& earlier, const TTestSetTest& today);
TComparison CompareResistances(const TMeterTest& earlier, const TMeterTest& today);

// Fail when any item fails, Pass when one passes and none fails, otherwise NotJudged.
testobject::TVerdict Overall(const TComparison& comparison);

// Where the default limits come from, as an item names it.
inline const QString FieldPractice = QStringLiteral("практика эксплуатации");

} // namespace comparison
