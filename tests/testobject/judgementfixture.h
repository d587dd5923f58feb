// A 630 kVA, 10/0.4 kV Dyn11 transformer and the means to find a judged item in a sheet.
#pragma once

#include "testobject/judgement.h"

#include <QtTest>

Q_DECLARE_METATYPE(testobject::TVerdict)

namespace fixture {

using namespace testobject;

// Five taps, tap 3 at 0 %: the rated currents come out round (I_HV² = 1323 A², I_LV² = 826875 A²).
inline TNameplate Plate630()
{
    TNameplate n;
    n.RatedPowerKva = 630;
    n.HighVoltage = 10000;
    n.LowVoltage = 400;
    n.TapCount = 5;
    n.Tap1OffsetPercent = 5;
    n.TapStepPercent = 2.5;
    QString error;
    SetVectorGroup(n, QStringLiteral("Dyn11"), error);
    n.HighMaterial = TMaterial::Copper;
    n.LowMaterial = TMaterial::Copper;
    n.NoLoadLossW = 1050;
    n.NoLoadCurrentPercent = 0.6;
    n.LoadLossW = 7600;
    n.ImpedancePercent = 5.5;
    n.WindingTemperature = 20;
    return n;
}

inline TOptionalTriple Triple(double a, double b, double c)
{
    return {a, b, c};
}

inline TOptionalTriple Same(double v)
{
    return {v, v, v};
}

inline const TJudgement* Find(const TJudgementSheet& sheet, const QString& title, const QString& item)
{
    for (const TJudgedTest& test : sheet)
        if (test.Title == title)
            for (const TJudgement& j : test.Items)
                if (j.Item == item)
                    return &j;
    return nullptr;
}

} // namespace fixture
