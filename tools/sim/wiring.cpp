#include "wiring.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace sim {

namespace {

using TPhasor = std::complex<double>;

constexpr double Degree = std::numbers::pi / 180;

// One way of connecting a group's windings. Of the ways that give the clock number, the first one
// met is the usual one: Dyn11 with the high-voltage winding of limb A across the lines A and B and
// the low-voltage phase a on limb A, Dyn5 the same with the low-voltage ends swapped.
struct TArrangement
{
    int HighTurn = 1; // delta or zigzag: +1 limb i is joined to line i + 1, -1 to line i - 1
    int LowTurn = 1;  // the same on the low-voltage side
    int Polarity = 1; // -1: the low-voltage windings' ends swapped
    int Shift = 0;    // the low-voltage terminals relabelled by this many limbs
};

int Neighbour(int limb, int turn)
{
    return (limb + (turn > 0 ? 1 : 2)) % 3;
}

TPhasorTriple Supply()
{
    return {TPhasor(1), std::polar(1.0, -120 * Degree), std::polar(1.0, 120 * Degree)};
}

// The voltage across each limb's high-voltage winding. A zigzag turns its limbs' voltages by 30
// degrees as a delta does; the scale does not matter here.
TPhasorTriple HighLimbs(TWindingKind kind, int turn)
{
    const TPhasorTriple u = Supply();
    TPhasorTriple w;
    for (int i = 0; i < 3; ++i)
        w[i] = kind == TWindingKind::Star ? u[i] : u[i] - u[Neighbour(i, turn)];
    return w;
}

// The low-voltage line voltages AB, BC, CA from the limbs' induced voltages.
TPhasorTriple LowLines(TWindingKind kind, const TPhasorTriple& emf, const TArrangement& a)
{
    TPhasorTriple pairs;
    if (kind == TWindingKind::Delta) {
        // A closed delta evens out an unequal sum of its voltages by a circulating current.
        const TPhasor mean = (emf[0] + emf[1] + emf[2]) / 3.0;
        for (int i = 0; i < 3; ++i)
            pairs[i] = a.LowTurn > 0 ? emf[i] - mean : mean - emf[(i + 1) % 3];
    } else {
        TPhasorTriple terminal;
        for (int i = 0; i < 3; ++i)
            terminal[i] = kind == TWindingKind::Star ? emf[i] : emf[i] - emf[Neighbour(i, a.LowTurn)];
        for (int i = 0; i < 3; ++i)
            pairs[i] = terminal[i] - terminal[(i + 1) % 3];
    }
    TPhasorTriple lines;
    for (int i = 0; i < 3; ++i)
        lines[i] = double(a.Polarity) * pairs[(i + a.Shift) % 3];
    return lines;
}

TPhasorTriple LowLinesOf(const TVectorGroup& group, const TArrangement& a, const std::array<double, 3>& scale)
{
    TPhasorTriple emf = HighLimbs(group.High.Kind, a.HighTurn);
    for (int i = 0; i < 3; ++i)
        emf[i] *= scale[i];
    return LowLines(group.Low.Kind, emf, a);
}

// How far the low-voltage pair AB leads the high-voltage one, whole degrees 0..359.
int LeadOf(const TPhasorTriple& low)
{
    const TPhasorTriple u = Supply();
    const double lead = std::arg(low[0] / (u[0] - u[1])) / Degree;
    return int(std::lround(lead + 360)) % 360;
}

std::optional<TArrangement> ArrangementOf(const TVectorGroup& group)
{
    for (int shift = 0; shift < 3; ++shift)
        for (int polarity : {1, -1})
            for (int high : {1, -1})
                for (int low : {1, -1}) {
                    const TArrangement a{high, low, polarity, shift};
                    if (LeadOf(LowLinesOf(group, a, {1, 1, 1})) == PairAngle(group.Clock))
                        return a;
                }
    return std::nullopt;
}

} // namespace

TPhasorTriple PairFactors(const TVectorGroup& group, const std::array<double, 3>& limbScale)
{
    TPhasorTriple factors{TPhasor(1), TPhasor(1), TPhasor(1)};
    const std::optional<TArrangement> a = ArrangementOf(group);
    if (!a) // a clock number the windings cannot give; the nameplate reader refuses such groups
        return factors;
    const TPhasorTriple healthy = LowLinesOf(group, *a, {1, 1, 1});
    const TPhasorTriple faulty = LowLinesOf(group, *a, limbScale);
    for (int i = 0; i < 3; ++i)
        factors[i] = faulty[i] / healthy[i];
    return factors;
}

} // namespace sim
