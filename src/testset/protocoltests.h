#pragma once

#include "results.h"

#include "protocol/protocol.h"
#include "testobject/judgement.h"

#include <optional>
#include <vector>

// The test set's part of the test protocol, made from what the program holds: its records, as the
// window would show them, judged against the nameplate.
namespace testset {

// One test per mode that holds data, in the mode list's order, titled as the mode list names it:
// its tables with the grids' titles and texts (the ratio test one table per measured tap), and the
// judgements of that test. `resistances`, the meter's grid of the same transformer, corrects the
// load loss to the reference temperature. The texts use the separator in force. `notMade`, when
// given, gets the tests the plate calls for that hold no data, which have no place among these.
std::vector<protocol::TTest> ProtocolTests(const TResults& results, const testobject::TNameplate& nameplate,
                                           const std::optional<testobject::TResistanceGrid>& resistances = {},
                                           QStringList* notMade = nullptr);

// The test set as it identified itself in its last run (DeviceName, DeviceNumber; empty prints "—").
protocol::TInstrument TestSetInstrument(const QString& name = {}, const QString& number = {});

// Appends the tests above to the protocol, judged against its nameplate, the tests not made to
// its NotMade, and the ratio plot when a tap was measured.
void AddTestSet(protocol::TProtocol& protocol, const TResults& results,
                const std::optional<testobject::TResistanceGrid>& resistances = {});

} // namespace testset
