#pragma once

#include <QString>
#include <QStringList>

// The test set's constant texts: list items and grid titles. In them A, B, C, I, P, U and Y are
// Latin letters, Δ is the Greek capital delta, the rest is Cyrillic.
namespace testset {

// The mode index everywhere in the program is the position in this list.
const QStringList& ModeNames();
const QStringList& SourceNames();
const QStringList& SchemeNames();
const QStringList& WindingNames();
const QStringList& PairColumnTitles();
const QStringList& PhaseColumnTitles();

// Captions of the grids' column 0, from row 1 down.
const QStringList& LowVoltageCaptions();
const QStringList& ThreePhaseCaptions();
const QStringList& RatioCaptions();

// "Отвод 1" … "Отвод 10".
QString TapName(int tap);

} // namespace testset
