// The last digit each instrument's grid shows of a value: how finely a stored value can be told apart
// from another, and so the smallest change between two tests that is a change at all.
#pragma once

namespace testobject {

// The test set's grids: voltages, currents, powers and ratios alike, by magnitude.
int TestSetDecimals(double value);
// The resistance meter's grid, ohms.
int MeterDecimals(double ohms);

// One unit of that last digit, in the value's own unit.
double TestSetResolution(double value);
double MeterResolution(double ohms);

} // namespace testobject
