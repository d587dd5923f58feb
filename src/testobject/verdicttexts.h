// Judged items as people read them, on screen and on paper alike, with the separator in force.
#pragma once

#include "testobject/judgement.h"

#include <QString>

#include <optional>

namespace testobject {

// Five significant digits (a ratio of 27.812, a loss of 1050.4, a resistance of 0.00046000); a
// whole number as it is. Nothing for no value.
QString ValueText(const std::optional<double>& value);

// The declared value with as many decimals as the measured one shows ("15.750" beside "15.742"), so
// the two read alike; as ValueText when nothing was measured.
QString DeclaredText(const TJudgement& item);

// Percent with 2 decimals and its sign: "+0.12 %", "-1.05 %"; no sign when it rounds to zero.
QString DeviationText(const std::optional<double>& deviation);

// "норма", "не норма", "не оценено".
QString VerdictText(TVerdict verdict);

// The overall verdict: "норма" only when complete, "норма по выполненным испытаниям" when some test
// was not made or some item not judged, "не норма", "не оценено".
QString ConclusionText(const TConclusion& conclusion);
// The verdict whose colour the overall verdict is shown in: a pass that is not complete is grey.
TVerdict ConclusionColour(const TConclusion& conclusion);
// What the overall verdict leaves open, a line each: the tests not made, the items not judged.
QStringList ConclusionDetails(const TConclusion& conclusion);

// The tolerance with where it comes from: "±0.5 % (ГОСТ 30830, табл. 1)".
QString ToleranceText(const TJudgement& item);

// The item with its quantity: "Отв. 3, AB (Кт)".
QString ItemText(const TJudgement& item);

// One of three things by the verdict: a colour, a word.
template <class T> T ByVerdict(TVerdict verdict, T pass, T fail, T notJudged)
{
    return verdict == TVerdict::Pass ? pass : verdict == TVerdict::Fail ? fail : notJudged;
}

} // namespace testobject
