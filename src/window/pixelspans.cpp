/*
 * Turns fractional widths into whole-pixel spans by rounding running edges, and sets a widget's
 * geometry on one span.
 */
#include "pixelspans.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace window {

std::vector<TPixelSpan> PixelSpans(std::span<const double> widths)
{
    std::vector<TPixelSpan> spans;
    spans.reserve(widths.size());
    double edge = 0;
    int left = 0;
    for (double w : widths) {
        edge += std::max(0.0, w);
        // E.g. 10.4, 10.4, 10.4: edges 10, 21, 31 give widths 10, 11, 10.
        const int right = int(std::lround(edge));
        spans.push_back({left, right - left});
        left = right;
    }
    return spans;
}

void Place(QWidget* widget, const TPixelSpan& span, int top, int height)
{
    widget->setGeometry(span.Left, top, std::max(0, span.Width), std::max(0, height));
}

} // namespace window
