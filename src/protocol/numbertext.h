// Numbers as the protocol prints them, with the separator in force.
#pragma once

#include <QString>

#include <optional>

namespace protocol {

// A plate's number as it was typed: at most 4 decimals, no trailing zeros; "—" for no value.
QString PlateNumber(const std::optional<double>& value);

} // namespace protocol
