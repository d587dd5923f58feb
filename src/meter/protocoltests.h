#pragma once

#include "resistance.h"

#include "protocol/protocol.h"

#include <optional>

// The resistance meter's part of the test protocol, made from what the program holds.
namespace meter {

// The resistance test: the 11 x 6 grid with the window's titles and texts, its judgements against
// the nameplate; none when no cell holds a value. The texts use the separator in force.
std::optional<protocol::TTest> ProtocolTest(const TResistanceTable& table, const testobject::TNameplate& nameplate);

// The meter as it identified itself in its last run (DeviceName, DeviceNumber; empty prints "—").
protocol::TInstrument MeterInstrument(const QString& name = {}, const QString& number = {});

// Appends the test above, judged against the protocol's nameplate, and the resistance plot.
void AddResistances(protocol::TProtocol& protocol, const TResistanceTable& table);

} // namespace meter
