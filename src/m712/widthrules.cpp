/*
 * Computes, from a row's total width, the fractional widths that the window's rows give their
 * parts.
 */
#include "widthrules.h"

namespace m712 {

std::array<double, 4> GridColumnWidths(double width)
{
    const double inner = width - 10;
    const double value = 0.7 * inner / 3;
    return {0.3 * inner, value, value, value};
}

std::array<double, 5> InfoCellWidths(double width)
{
    const double cell = (width - 4 * InfoSeparatorWidth) / 5;
    // The last cell takes whatever the other four leave, so the five cells and four separators add
    // up to the width exactly.
    return {cell, cell, cell, cell, width - 4 * InfoSeparatorWidth - 4 * cell};
}

double ActionButtonWidth(double width)
{
    return (width - 16) / 3;
}

double StepButtonWidth(double width)
{
    return (width - 8) / 5;
}

TRatioRowWidths RatioRowWidths(double width)
{
    const double a = (width - 2 * RatioRowGap) / 4;
    return {1.3 * a, 0.7 * a};
}

} // namespace m712
