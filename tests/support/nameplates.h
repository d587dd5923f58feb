#pragma once

// A nameplate with every field given: the 630 kVA, 10/0.4 kV Dyn11 transformer of the simulator,
// with tolerances and test settings that differ from the defaults.
#include "testobject/nameplate.h"

namespace testing {

inline testobject::TNameplate FullPlate()
{
    using namespace testobject;
    TNameplate n;
    n.SerialNumber = QStringLiteral("№ 4711/26");
    n.Description = QStringLiteral("ТМГ-630/10 «Подстанция 3»");
    n.RatedPowerKva = 630;
    n.HighVoltage = 10000;
    n.LowVoltage = 400;
    n.FrequencyHz = 50;
    n.TapCount = 10;
    n.Tap1OffsetPercent = 11.25;
    n.TapStepPercent = 2.5;
    QString error;
    SetVectorGroup(n, QStringLiteral("Dyn11"), error);
    n.HighMaterial = TMaterial::Copper;
    n.LowMaterial = TMaterial::Aluminium;
    n.ReferenceTemperature = 75;
    n.NoLoadLossW = 1050;
    n.NoLoadCurrentPercent = 1.8;
    n.LoadLossW = 7600;
    n.ImpedancePercent = 5.5;
    n.WindingTemperature = 18.4;
    n.Judgement.RatioTolerancePercent = 0.25;
    n.Judgement.LoadSide = TSide::Low;
    n.Judgement.LoadTap = 4;
    n.Judgement.NoLoadTap = 6;
    n.Judgement.ResistanceFile = QStringLiteral("/данные/T 4711.r5");
    return n;
}

} // namespace testing
