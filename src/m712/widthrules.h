#pragma once

#include "window/pixelspans.h"

#include <array>

// How the window's rows share their width. The rules give fractional pixels; PixelSpans turns a
// row of them into whole pixels that still fill the row exactly.
namespace m712 {

// Column 0 takes 0.3 of the width less 10, the three value columns share the rest.
std::array<double, 4> GridColumnWidths(double width);

// Info1 to Info4 take a fifth of the width less 16 (the four separators), Info5 what is left.
inline constexpr double InfoSeparatorWidth = 4;
std::array<double, 5> InfoCellWidths(double width);

// Stop, Cancel, Start: each a third of the width less the four margins of 4.
double ActionButtonWidth(double width);

// The five step buttons share the width less 4 on either side.
double StepButtonWidth(double width);

// The ratio row: with a = (width - 12) / 4, labels 1.3 a and edit boxes 0.7 a; an edit box
// stands 6 right of its label, and Label2 directly at Edit1's right edge.
struct TRatioRowWidths
{
    double Label;
    double Edit;
};
inline constexpr double RatioRowGap = 6;
TRatioRowWidths RatioRowWidths(double width);

// The window kit lays the rows out.
using window::PixelSpans;
using window::TPixelSpan;

} // namespace m712
