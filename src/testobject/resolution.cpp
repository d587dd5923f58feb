/*
 * Maps a value's magnitude to the decimals each instrument shows, and to one unit of that last
 * digit.
 */
#include "testobject/resolution.h"

#include <cmath>

namespace testobject {

int TestSetDecimals(double value)
{
    const double magnitude = std::fabs(value);
    return magnitude >= 10000 ? 0 : magnitude >= 1000 ? 1 : magnitude >= 100 ? 2 : 3;
}

int MeterDecimals(double ohms)
{
    // Example: 0.5 Ω gives 4 decimals, 50 Ω gives 2 and 1000 Ω gives 0.
    return ohms > 999.9 ? 0 : ohms >= 99.99 ? 1 : ohms >= 9.999 ? 2 : ohms < 0.9999 ? 4 : 3;
}

double TestSetResolution(double value)
{
    return std::pow(10.0, -TestSetDecimals(value));
}

double MeterResolution(double ohms)
{
    return std::pow(10.0, -MeterDecimals(ohms));
}

} // namespace testobject
