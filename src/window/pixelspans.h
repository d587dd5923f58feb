#pragma once

#include <span>
#include <vector>

class QWidget;

// Rows of widgets laid side by side with fractional widths.
namespace window {

struct TPixelSpan
{
    int Left;
    int Width;
};

// Whole-pixel spans of consecutive widths laid from x = 0: every edge is its fractional position
// rounded, so the rounding never adds up and the last span ends where the widths do. A negative
// width counts as 0.
std::vector<TPixelSpan> PixelSpans(std::span<const double> widths);

// Puts `widget` on `span`, `top` and `height` down its row.
void Place(QWidget* widget, const TPixelSpan& span, int top, int height);

} // namespace window
