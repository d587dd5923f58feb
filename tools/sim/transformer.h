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

// A phase (0 A, 1 B, 2 C) and by how much it is off, percent.
struct TPhaseFault
{
    int Phase = 0;
    double Percent = 0;
};

// A tap-changer contact of the high-voltage winding that adds resistance at one tap.
struct TContactFault
{
    int Tap = 1;
    double Milliohms = 0;
};

// What makes this transformer fail its tests, or the test conditions differ from the nameplate's.
struct TTransformerFaults
{
    std::optional<TPhaseFault> ShortedTurn; // this share of the phase's high-voltage turns shorted
    std::optional<TVectorGroup> WiredGroup; // wired as this group, whatever the nameplate says
    std::optional<TContactFault> Contact;
    std::optional<TPhaseFault> Imbalance;     // the phase's windings' resistance up by this much
    std::optional<double> WindingTemperature; // °C; empty: the nameplate's reference temperature
};

class TTransformer
{
public:
    explicit TTransformer(const TNameplate& nameplate, const TTransformerFaults& faults = {});

    const TNameplate& Nameplate() const { return FNameplate; }
    const TTransformerFaults& Faults() const { return FFaults; }

    // High-voltage line voltage over low-voltage line voltage at a tap (1..10), as the nameplate has it.
    double LineRatio(int tap) const;
    // The ratio the pair (0 AB, 1 BC, 2 CA) shows at a tap, and how many degrees its low-voltage side
    // leads more than the group's clock number says: a shorted turn moves both a little.
    double PairRatio(int tap, int pair) const;
    double PairAngleShift(int pair) const;
    // The group the windings are connected as, and the angle of its clock number.
    const TVectorGroup& Group() const { return FFaults.WiredGroup ? *FFaults.WiredGroup : FNameplate.Group; }
    int Angle() const { return PairAngle(Group().Clock); }

    // Per phase winding, ohms, at the winding temperature: the high-voltage winding at a tap, the
    // low-voltage winding (tap 0).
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

    double WindingTemperature() const;
    // The load loss at rated current, W, at the winding temperature: the windings' I2R loss follows
    // their resistance, the eddy and stray losses go the other way. At the reference temperature it is
    // the nameplate's.
    double LoadLoss() const;
    // The I2R part of the nameplate's load loss: 1.5 x (I_HV^2 x R_HV + I_LV^2 x R_LV) with the rated
    // line currents and the mean line-to-line resistances at the reference temperature, the high-voltage
    // one at the load test's tap.
    double ReferenceI2RLoss() const;
    // The tap nearest the principal one, the first of two as near; the short-circuit test is made there.
    int LoadTestTap() const;

private:
    TTriple ReferencePhaseResistance(int tap) const;
    double WarmFactor(bool high) const; // resistance at the winding temperature over the reference's
    double I2RLoss(bool high) const;    // at the reference temperature
    double PhaseInductance(bool high) const;

    TNameplate FNameplate;
    TTransformerFaults FFaults;
    double FHighPhaseResistance;
    double FLowPhaseResistance;
    TTriple FLowPairScale{1, 1, 1}; // each low-voltage pair's voltage over a healthy transformer's
    TTriple FPairAngleShift{};
};

} // namespace sim
