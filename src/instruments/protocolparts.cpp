/*
 * Adds the test set and then the meter to the protocol's instrument list, each with its typed
 * verification, then appends that instrument's tests; an instrument whose data pointer is null is
 * skipped.
 */
#include "protocolparts.h"

#include "meter/judging.h"
#include "meter/protocoltests.h"
#include "testset/protocoltests.h"

namespace instruments {

void AddInstruments(protocol::TProtocol& protocol, const TInstrumentData& data)
{
    if (data.TestSet) {
        protocol.Header.Instruments.push_back(testset::TestSetInstrument(data.TestSetName, data.TestSetNumber));
        protocol.Header.Instruments.back().Verification = data.TestSetVerification;
        // This stays empty when there is no meter table, and AddTestSet then receives no
        // resistances to correct with.
        std::optional<testobject::TResistanceGrid> resistances;
        if (data.Meter)
            resistances = meter::ResistanceGrid(*data.Meter);
        testset::AddTestSet(protocol, *data.TestSet, resistances);
    }
    if (data.Meter) {
        protocol.Header.Instruments.push_back(meter::MeterInstrument(data.MeterName, data.MeterNumber));
        protocol.Header.Instruments.back().Verification = data.MeterVerification;
        meter::AddResistances(protocol, *data.Meter);
    }
}

} // namespace instruments
