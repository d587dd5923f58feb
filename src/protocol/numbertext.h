// Numbers as the protocol prints them, with the separator in force.
#pragma once

#include <QString>

#include <optional>

namespace protocol {

// Five significant digits (a ratio of 27.812, a loss of 1050.4, a resistance of 0.00046000); a
// whole number as it is. Nothing for no value.
QString ValueText(const std::optional<double>& value);

// Percent with 2 decimals and its sign: "+0.12 %", "-1.05 %"; no sign when it rounds to zero.
QString DeviationText(const std::optional<double>& deviation);

// A plate's number as it was typed: at most 4 decimals, no trailing zeros; "—" for no value.
QString PlateNumber(const std::optional<double>& value);

} // namespace protocol
