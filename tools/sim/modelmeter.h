#pragma once

// The resistance meter wired to a transformer: each run measures one cell of the grid, a winding and a
// connection, and the winding's inductance decides how long the current takes to rise, the reading to
// settle and the meter to stop.
#include "meter.h"
#include "noise.h"
#include "options.h"
#include "transformer.h"

namespace sim {

// The meter's timing for a cell, and the test current it chooses.
TWinding MeterWinding(const TTransformer& transformer, int row, int channel);

class TTransformerLoad final : public TMeterLoad
{
public:
    explicit TTransformerLoad(const TModelOptions& options);

    TWinding Preview(std::uint8_t channel) const override;
    TWinding BeginRun(std::uint8_t channel) override;
    double Jitter() override;

    // The row of the run under way (0 the low-voltage winding, 1..10 the high-voltage one at that tap).
    int Row() const { return FRow; }

private:
    int NextRow(std::uint8_t channel) const;

    TModelOptions FOptions;
    TTransformer FTransformer;
    TNoise FNoise;
    int FRuns = 0;
    int FRow = 0;
    int FLastChannel = -1;
};

} // namespace sim
