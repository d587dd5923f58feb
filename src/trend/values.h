// The trend's series from tests given as plain values: each test judged with its own plate and
// winding temperature by the judgements' own corrections, exactly as the comparison takes them.
#pragma once

#include "trendplot/series.h"

#include "testobject/judgement.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace trend {

struct TTestSetSample
{
    QDateTime Time;
    bool Factory = false;
    testobject::TNameplate Nameplate; // with the winding temperature of the test
    testobject::TTestSetValues Values;
    std::optional<testobject::TResistanceGrid> Resistances; // correct the load loss
};

struct TMeterSample
{
    QDateTime Time;
    bool Factory = false;
    testobject::TNameplate Nameplate;
    testobject::TResistanceGrid Grid;
};

// The items any of the tests gave a value of, each with a point per test (a gap where that test
// gave none); the limits are those of the newest test's plate.
std::vector<trendplot::TSeries> TestSetTrend(std::vector<TTestSetSample> tests);
std::vector<trendplot::TSeries> MeterTrend(std::vector<TMeterSample> tests);

} // namespace trend
