#pragma once

// Today's test against the factory test as the comparison gives it: the ratio of tap 3, AB 1 %
// up (beyond ±0.5 %), BC unchanged, and the no-load loss at low voltage not compared.
#include "comparison/earlier.h"

#include <QTimeZone>

namespace testing {

inline comparison::TComparisons FactoryComparison()
{
    using testobject::TVerdict;
    comparison::TComparedTest ratio{QStringLiteral("Коэффициент трансформации"),
                                    {{"Отв. 3, AB", "Кт", 25.0, 25.25, 1.0, "±0.5 %", comparison::FieldPractice, TVerdict::Fail, {}},
                                     {"Отв. 3, BC", "Кт", 25.0, 25.0, 0.0, "±0.5 %", comparison::FieldPractice, TVerdict::Pass,
                                      "в пределах разрешения приборов (0.01 %)"}}};
    comparison::TComparedTest low{QStringLiteral("Холостой ход при малом напряжении"),
                                  {{"Потери ХХ", "P0, Вт", 1004.5, 1012.0, std::nullopt, "+10 %", comparison::FieldPractice,
                                    TVerdict::NotJudged,
                                    "не сравнивается: напряжения испытаний 380.0 В и 220.0 В различаются больше чем на 5 %"}}};
    comparison::TEarlierComparison factory;
    factory.EarlierUuid = QStringLiteral("0b7d1f9e-0000-4000-8000-000000002015");
    factory.EarlierTime = QDateTime(QDate(2015, 6, 1), QTime(10, 0), QTimeZone(3 * 3600));
    factory.Factory = true;
    factory.Comparison = {QDate(2015, 6, 1), QDate(2024, 6, 1), {ratio, low}};
    return {{factory}, {}};
}

} // namespace testing
