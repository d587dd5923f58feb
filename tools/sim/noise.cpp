/*
 * Draws TNoise's deviations, triangular around 0, from its seeded generator.
 */
#include "noise.h"

namespace sim {

double TNoise::Jitter(double amplitude)
{
    const double a = FRandom.generateDouble();
    const double b = FRandom.generateDouble();
    return amplitude * (a + b - 1);
}

} // namespace sim
