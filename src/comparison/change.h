// What every compared item shares: the change, the limit, the instruments' resolution, the verdict.
#pragma once

#include "comparison/comparison.h"

#include "testobject/judgementtext.h"

namespace comparison::detail {

using testobject::detail::TLimit;

struct TLimitRule
{
    double Percent;
    TLimit Kind;
    double DefaultPercent; // a limit other than this one is the user's, not field practice
};

// An item with its limit shown, not compared yet.
TComparedItem Item(const QString& item, const QString& quantity, const TLimitRule& rule);

// Marks the item as not compared and says why.
void NotCompared(TComparedItem& item, const QString& why);

// Sets the change of today's value from the earlier one and the verdict. resolutionPercent: how much
// the two instruments' last digits shown can move the change between them; a change within it is no
// change.
void JudgeChange(TComparedItem& item, const TLimitRule& rule, double resolutionPercent);

// A change known only to lie between low and high percent, because a correction is known only by its
// bounds: judged where the whole range lies on one side of the limit, else not judged.
void JudgeChangeRange(TComparedItem& item, const TLimitRule& rule, double low, double high, double resolutionPercent);

// One unit of the last digit shown, as a percentage of the value; 0 for a value that cannot be one.
double RelativePercent(double resolution, double value);

// "нет измерения в испытании от 12.05.2019", for the test of this date, earlier or today's.
QString OfTest(const QDate& date, bool today);

} // namespace comparison::detail
