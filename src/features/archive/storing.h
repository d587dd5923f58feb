#pragma once

#include "archive/records.h"
#include "instruments/protocolparts.h"
#include "testobject/nameplate.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace features::archive {

// What the window holds when it stores: the instruments' data as a protocol takes them, the plate
// in use, and who made the tests where, as the protocol's form keeps them.
struct TStoreRequest
{
    instruments::TInstrumentData Data;
    testobject::TNameplate Nameplate;
    QDateTime Time;
    QString Operator;
    QString Place;
};

// The data file's bytes of each instrument's results, empty when it measured nothing.
QByteArray TestSetBytes(const testset::TResults* results);
QByteArray MeterBytes(const meter::TResistanceTable* table);

// One test per instrument that has results, in its data file's exact bytes.
std::vector<::archive::TNewTest> NewTests(const TStoreRequest& request);

} // namespace features::archive
