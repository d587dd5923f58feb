// A plot of values over the taps, drawn with QPainter: axes, ticks, labels, the tolerance band,
// the series with their marks, and a legend below.
#pragma once

#include "protocol/pagestyle.h"
#include "protocol/protocol.h"

#include <QPainter>
#include <QRectF>

namespace protocol {

void DrawPlot(QPainter& painter, const QRectF& area, const TPlot& plot, const TPageStyle& style);

// The axis' ticks: 1, 2 or 5 times a power of ten, about `count` of them over [low, high].
struct TTicks
{
    double First = 0;
    double Step = 1;
    int Count = 0;
    int Decimals = 0;
};
TTicks NiceTicks(double low, double high, int count);

} // namespace protocol
