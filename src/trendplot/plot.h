// One item's values over the test dates, drawn with QPainter into any rectangle: a window's widget
// or a page of the protocol. The time axis in months or years, the value axis with its unit, the
// points joined in date order (dashed across a test that gave no value), the factory test marked,
// and the comparison's limit as a band around the reference value.
#pragma once

#include "trendplot/series.h"

#include <QColor>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

namespace trendplot {

struct TPlotStyle
{
    double LineWidth = 1.5;
    double MarkSize = 7; // a point's mark, across
    QColor Line = QColor(0x1F, 0x4E, 0x9C);
    QColor FactoryMark = QColor(0xD9, 0x5F, 0x02);
    QColor BandFill = QColor(0xE2, 0xF1, 0xE0);
    QColor BandEdge = QColor(0x4C, 0x9A, 0x4C);
    QColor Grid = QColor(0xD8, 0xD8, 0xD8);
    QColor Text = Qt::black;
};

// Where the plot's area lies in the rectangle and where a date and a value land in it; the
// painter's font sizes the margins.
class TPlotFrame
{
public:
    TPlotFrame(const QRectF& area, const TSeries& series, const QFontMetricsF& metrics);

    const QRectF& Plot() const { return FPlot; }
    double X(const QDateTime& time) const;
    double Y(double value) const;
    QPointF At(const QDateTime& time, double value) const { return {X(time), Y(value)}; }

    // The value axis' range, and the time axis' as ms since the epoch.
    double Low() const { return FLow; }
    double High() const { return FHigh; }
    qint64 First() const { return FFirst; }
    qint64 Last() const { return FLast; }

private:
    QRectF FPlot;
    double FLow = 0;
    double FHigh = 1;
    qint64 FFirst = 0;
    qint64 FLast = 1;
};

void DrawTrend(QPainter& painter, const QRectF& area, const TSeries& series, const TPlotStyle& style = {});

// The time axis' ticks: the first of a month every `months` months, labelled "03.2021" or, a year
// or more apart, "2021".
struct TTimeTick
{
    QDateTime Time;
    QString Label;
};
std::vector<TTimeTick> TimeTicks(qint64 first, qint64 last, int most);

} // namespace trendplot
