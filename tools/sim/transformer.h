#pragma once

// The physics behind a nameplate: turns ratios per tap, winding resistances as the resistance meter
// sees them between terminals, and what the windings draw when the test set excites them. Values are
// the true ones; the instruments add their own noise.
#include "nameplate.h"

#include <array>
#include <optional>

namespace sim {

constexpr double MainsHz = 50.0;
constexpr int MeterRows = 1 + TapCount; // the low-voltage winding, then the high-voltage one per tap

using TTriple = std::array<double, 3>;

// What the test set's inputs see in one of the three-phase tests at nominal voltage, before the
// external measuring transformers are taken into account.
struct TThreePhaseReading
{
    TTriple PhaseVoltage{}; // V
    TTriple LineVoltage{};  // V, pairs AB, BC, CA
    TTriple Current{};      // A
    TTriple Power{};        // W
};

// The two tests the test set's mode code 2 stands for; only the wiring tells them apart.
enum class TNominalTest { NoLoad, ShortCircuit };

// One connection of the resistance meter: what the meter finds between two terminals.
struct TCellWinding
{
    double Resistance = 0; // ohms
    double Inductance = 0; // henries, magnetising inductance seen between the terminals
};

class TTransformer
{
public:
    explicit TTransformer(const TNameplate& nameplate);

    const TNameplate& Nameplate() const { return FNameplate; }

    // High-voltage line voltage over low-voltage line voltage at a tap (1..10).
    double LineRatio(int tap) const;
    int Angle() const { return PairAngle(FNameplate.Group.Clock); }

    // Per phase winding, ohms: the high-voltage winding at a tap, the low-voltage winding (tap 0).
    TTriple PhaseResistance(int tap) const;
    // A meter row (0 the low-voltage winding, 1..10 the high-voltage winding at that tap) and channel
    // (0..2 the pairs AB, BC, CA, 3..5 a phase to neutral); nothing where the winding has no terminal for
    // the connection (a phase of a delta or of a star without its neutral brought out).
    std::optional<TCellWinding> Cell(int row, int channel) const;

    // No-load loss, W, and current, A per line, of the whole transformer excited at a line voltage on
    // the low-voltage side: the loss grows with the square of the voltage, the current in proportion.
    double NoLoadLoss(double lowLineVolts) const;
    double NoLoadCurrent(double lowLineVolts) const;

    // One low-voltage winding pair (0 AB, 1 BC, 2 CA) excited alone at a voltage: its loss, W, and current,
    // A. The three single-phase losses add up to twice the three-phase loss at that voltage.
    double WindingLoss(int winding, double volts) const;
    double WindingCurrent(int winding, double volts) const;

    // The three-phase tests at a fraction of full excitation: no load on the low-voltage side at rated
    // voltage, short circuit on the high-voltage side at rated current.
    TThreePhaseReading NominalTest(TNominalTest test, double fraction) const;

    // The high-voltage line current that a voltage on the high-voltage side magnetises, A.
    double HighMagnetisingCurrent(double highLineVolts) const;

    double LowRatedVolts() const { return FNameplate.LowKv * 1000; }
    double HighRatedVolts() const { return FNameplate.HighKv * 1000; }
    double RatedLineCurrent(bool high) const;

private:
    double PhaseInductance(bool high) const;

    TNameplate FNameplate;
    double FHighPhaseResistance;
    double FLowPhaseResistance;
};

} // namespace sim
