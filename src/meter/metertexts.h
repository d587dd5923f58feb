#pragma once

#include <QString>

#include <cstdint>

// The texts of the meter's readings: its state, its mode and the numbers of the grid and the
// read-outs, with the separator in force. A value that is not a number gives an empty text.
namespace meter {

// "подготовка", "установка тока", "измерение", "остановка" for states 1 to 4; empty otherwise.
QString StateName(int state);

// "режим 1" or "режим 2" from the meter's flags (mode 1 wins); empty when neither is set.
QString ModeName(std::uint8_t flags);

// What the current read-out shows while the meter reports an overload.
QString OverloadText();

// A resistance with 4 to 0 decimals as it grows; empty below -0.001 (no value, -1), ">2k" above
// 1999. The bands are chosen on the value before rounding.
QString FormatResistance(double x);

// A voltage with 4, 3 or 2 decimals (below 1, below 10, from 10); a value not above 0 shows 0.
QString FormatVoltage(double x);

// The read-outs: "1.500 A" (3 decimals, signed as it comes) and FormatVoltage with " V".
QString CurrentText(double current);
QString VoltageText(double voltage);

} // namespace meter
