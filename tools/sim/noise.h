#pragma once

// Measurement noise that a test can repeat: a seeded generator of small, bounded deviations.
#include <QRandomGenerator>

#include <cstdint>

namespace sim {

class TNoise
{
public:
    explicit TNoise(std::uint32_t seed) : FRandom(seed) {}

    // A deviation within (-amplitude, amplitude), most often near 0 (the sum of two uniform draws), so
    // that a reading never strays further than its instrument's stated accuracy.
    double Jitter(double amplitude);

    // value x (1 + Jitter(relative)).
    double Around(double value, double relative) { return value * (1 + Jitter(relative)); }

private:
    QRandomGenerator FRandom;
};

} // namespace sim
