#pragma once

// A simulator transformer as the product takes it: its plate as an engineer types it off the tank,
// and the meter's grid of its true resistances.
#include "testobject/judgement.h"
#include "transformer.h"

namespace testing {

// The product's nameplate of a simulator transformer, as an engineer types it off the plate.
inline testobject::TNameplate ProductPlate(const sim::TNameplate& n, double windingTemperature)
{
    testobject::TNameplate plate;
    plate.RatedPowerKva = n.PowerKva;
    plate.HighVoltage = n.HighKv * 1000;
    plate.LowVoltage = n.LowKv * 1000;
    plate.TapCount = sim::TapCount;
    plate.Tap1OffsetPercent = n.TopTapPercent;
    plate.TapStepPercent = n.TapStepPercent;
    QString error;
    testobject::SetVectorGroup(plate, sim::VectorGroupText(n.Group), error);
    const auto material = [](sim::TMaterial m) {
        return m == sim::TMaterial::Copper ? testobject::TMaterial::Copper : testobject::TMaterial::Aluminium;
    };
    plate.HighMaterial = material(n.HighMaterial);
    plate.LowMaterial = material(n.LowMaterial);
    plate.NoLoadLossW = n.NoLoadLossKw * 1000;
    plate.NoLoadCurrentPercent = n.NoLoadCurrentPercent;
    plate.LoadLossW = n.LoadLossKw * 1000;
    plate.ImpedancePercent = n.ImpedancePercent;
    plate.WindingTemperature = windingTemperature;
    return plate;
}

// Every connection the meter can make, as it reads them: the truth's resistances.
inline testobject::TResistanceGrid MeterGrid(const sim::TTransformer& t)
{
    testobject::TResistanceGrid grid;
    for (int row = 0; row < testobject::ResistanceRows; ++row)
        for (int channel = 0; channel < testobject::ResistanceColumns; ++channel)
            if (const auto cell = t.Cell(row, channel))
                grid[std::size_t(row)][std::size_t(channel)] = cell->Resistance;
    return grid;
}

} // namespace testing
