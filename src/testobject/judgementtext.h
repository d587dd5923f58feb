// What the judgements share: number texts, means and the verdict of one item.
#pragma once

#include "testobject/judgement.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace testobject::detail {

// Numbers in notes and tolerances: no trailing zeros, and the decimal point of the windows' grids,
// which the protocol copies as they are: one separator in every text a reader sees beside them.
QString Number(double value, int decimals = 3);
// Four significant digits, e.g. "1.418", "0.1234", "412.7".
QString Significant(double value);

// Taps as a reader takes them in: "4–9", "1, 3, 5–7"; the taps ascending.
QString TapList(const std::vector<int>& taps);

// An item not judged yet.
TJudgement Item(const QString& item, const QString& quantity, std::optional<double> measured = {},
                std::optional<double> declared = {});

// The mean of all three, or nothing when one is missing.
std::optional<double> Mean(const TOptionalTriple& values);

enum class TLimit {
    Both,  // |deviation| within the tolerance
    Above, // only an excess counts: below the guaranteed value always passes
};

// Sets the deviation from the declared value and the verdict when both values are there; otherwise
// says in the note what is missing (unless the note already says why).
void Judge(TJudgement& item, double tolerancePercent, TLimit limit);

// k = (C + θ_ref) / (C + θ), C = 235 for copper and 225 for aluminium; empty for a temperature at
// or below -C, which no winding has.
std::optional<double> TemperatureFactor(TMaterial material, double temperature, double reference);

QString ToleranceText(double tolerancePercent, TLimit limit);

// The verdict's own margin: a deviation that equals the tolerance up to rounding passes.
constexpr double Slack = 1e-9;

} // namespace testobject::detail
