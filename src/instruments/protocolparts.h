#pragma once

#include "meter/resistance.h"
#include "protocol/protocol.h"
#include "testset/results.h"

#include <QString>

// The two instruments in one protocol, as either program and the office tool put them in.
namespace instruments {

// What the protocol takes of each instrument: its data, from the program or from its file, and
// how it identified itself in its last run (empty prints "—"). Null: the instrument is left out.
struct TInstrumentData
{
    const testset::TResults* TestSet = nullptr;
    QString TestSetName;
    QString TestSetNumber;
    const meter::TResistanceTable* Meter = nullptr;
    QString MeterName;
    QString MeterNumber;
    // Each instrument's verification (поверка), as typed: its date and certificate number.
    QString TestSetVerification = {};
    QString MeterVerification = {};
};

// Appends the instruments and their tests, judged against the protocol's nameplate: the test set's
// first, its load loss corrected to the reference temperature by the meter's resistances when both
// are there, then the meter's.
void AddInstruments(protocol::TProtocol& protocol, const TInstrumentData& data);

} // namespace instruments
