// A plot of values over the taps, drawn with QPainter: axes, ticks, labels, the tolerance band,
// the series with their marks, and a legend below.
#pragma once

#include "protocol/pagestyle.h"
#include "protocol/protocol.h"

#include <QPainter>
#include <QRectF>

namespace protocol {

void DrawPlot(QPainter& painter, const QRectF& area, const TPlot& plot, const TPageStyle& style);

} // namespace protocol
