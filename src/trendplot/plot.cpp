/*
 * Draws one series as a trend chart with QPainter. DrawTrend builds a TPlotFrame from the area,
 * the series and the painter's font; the frame fixes padded value and time ranges and the inner
 * plot rectangle, and its X and Y map a date and a value into that rectangle. The drawing helpers
 * then paint in order: title, limit band, value axis with grid, time axis from TimeTicks, frame,
 * lines, marks and legend, with the clip changed between steps. NiceStep and Decimals serve both
 * the frame's margin and the value axis, so the labels measured for the margin are the ones drawn.
 */
#include "trendplot/plot.h"

#include "shell/numberformat.h"

#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace trendplot {

namespace {

constexpr double PaddingShare = 0.08;                           // of the value range, above and below
constexpr double TimePaddingShare = 0.04;                       // of the time range, left and right
constexpr qint64 LoneDateHalfSpanMs = 183LL * 24 * 3600 * 1000; // half a year each side of one date
constexpr int ValueTicks = 5;

struct TRange
{
    double Low;
    double High;
};

// Smallest and largest finite value among the points. The band's edges only widen a range that
// already exists, so a series with no value gives no range even when it has a band.
std::optional<TRange> ValueRange(const TSeries& series)
{
    std::optional<TRange> range;
    const auto take = [&range](double v) {
        if (std::isfinite(v))
            range = range ? TRange{std::min(range->Low, v), std::max(range->High, v)} : TRange{v, v};
    };
    for (const TPoint& p : series.Points)
        if (p.Value)
            take(*p.Value);
    if (range && series.Band) {
        take(series.Band->Low);
        take(series.Band->High);
    }
    return range;
}

// A step of 1, 2 or 5 times a power of ten giving about `ticks` ticks over the range.
double NiceStep(double range, int ticks)
{
    // Example: range 1.16 and 5 ticks give raw 0.232, magnitude 0.1 and n 2.32, so the step is 2 ×
    // 0.1 = 0.2. The range must be positive; the frame guarantees High > Low.
    const double raw = range / ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double n = raw / magnitude;
    return (n < 1.5 ? 1 : n < 3 ? 2 : n < 7 ? 5 : 10) * magnitude;
}

int Decimals(double step)
{
    // Step 0.2: log10 is −0.699, its floor −1, so 1 decimal; step 5 or 100 gives 0. The 1e-9 keeps
    // a log10 that comes out a hair below an integer, as for 0.1, from adding a decimal.
    return std::clamp(int(-std::floor(std::log10(step) + 1e-9)), 0, 6);
}

QString DateLabel(const QDateTime& time, bool years)
{
    return time.toString(years ? QStringLiteral("yyyy") : QStringLiteral("MM.yyyy"));
}

// The widest label of the value axis, for the left margin.
double ValueLabelWidth(const QFontMetricsF& metrics, double low, double high)
{
    // Measures only the two ends, at the decimals the axis will use for this range, since they are
    // the widest or near it.
    const double step = NiceStep(high - low, ValueTicks);
    const int decimals = Decimals(step);
    return std::max(metrics.horizontalAdvance(shell::FormatFixed(low, decimals)),
                    metrics.horizontalAdvance(shell::FormatFixed(high, decimals)));
}

} // namespace

std::vector<TTimeTick> TimeTicks(qint64 first, qint64 last, int most)
{
    static const int steps[] = {1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200};
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(first, Qt::UTC);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(last, Qt::UTC);
    // Dates become month counts in UTC (year × 12 + month − 1), so stepping by months crosses
    // years plainly.
    const int firstMonth = from.date().year() * 12 + from.date().month() - 1;
    const int lastMonth = to.date().year() * 12 + to.date().month() - 1;
    const int span = lastMonth - firstMonth + 1;
    // Falls back to the largest step when none fits. Example: Jan 2020 to Dec 2022 spans 36
    // months; with most 5, steps 1, 2, 3 and 6 give 37, 19, 13 and 7 ticks, and 12 gives 4, so
    // ticks fall yearly and are labelled by year.
    int step = steps[std::size(steps) - 1];
    for (int s : steps)
        if (span / s + 1 <= std::max(most, 1)) {
            step = s;
            break;
        }
    std::vector<TTimeTick> ticks;
    // Rounding down to a multiple of the step puts ticks on round months (January for yearly
    // ticks), but the first candidate can fall before `first`; the check below drops it.
    for (int month = (firstMonth / step) * step; month <= lastMonth; month += step) {
        const QDateTime time(QDate(month / 12, month % 12 + 1, 1), QTime(0, 0), Qt::UTC);
        if (time.toMSecsSinceEpoch() >= first)
            ticks.push_back({time, DateLabel(time, step >= 12)});
    }
    return ticks;
}

TPlotFrame::TPlotFrame(const QRectF& area, const TSeries& series, const QFontMetricsF& metrics)
{
    const auto range = ValueRange(series);
    // With no finite value FLow and FHigh keep their defaults of 0 and 1.
    if (range) {
        FLow = range->Low;
        FHigh = range->High;
    }
    // Equal ends are widened so Y never divides by zero: 10 becomes 9.5 to 10.5 (5 % of its size
    // each side), 0 becomes −1 to 1.
    if (FHigh == FLow) {
        const double half = FLow == 0 ? 1 : std::abs(FLow) * 0.05;
        FLow -= half;
        FHigh += half;
    }
    // Continuing the example, 8 % of 1 gives 9.42 to 10.58.
    const double pad = (FHigh - FLow) * PaddingShare;
    FLow -= pad;
    FHigh += pad;

    bool any = false;
    // Every dated point counts, valued or not, so a test that gave no value still widens the time
    // axis and gets its cross.
    for (const TPoint& p : series.Points)
        if (p.Time.isValid()) {
            const qint64 ms = p.Time.toMSecsSinceEpoch();
            FFirst = any ? std::min(FFirst, ms) : ms;
            FLast = any ? std::max(FLast, ms) : ms;
            any = true;
        }
    // With no valid date at all, a fixed date stands for both ends so the axis still has a span.
    if (!any)
        FFirst = FLast = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    // One date gets half a year each side, so X never divides by zero and the point sits in the
    // middle.
    if (FLast == FFirst) {
        FFirst -= LoneDateHalfSpanMs;
        FLast += LoneDateHalfSpanMs;
    }
    const qint64 timePad = qint64(double(FLast - FFirst) * TimePaddingShare);
    FFirst -= timePad;
    FLast += timePad;

    const double line = metrics.height();
    // Left margin: the widest value label plus 0.8 of a line. Above, 2.6 lines hold the title and
    // the quantity; below, 3.2 lines hold the dates and the legend; one line is kept on the right.
    const double left = ValueLabelWidth(metrics, FLow, FHigh) + line * 0.8;
    // Above: the title and the quantity; below: the dates and the legend.
    FPlot = QRectF(area.left() + left, area.top() + line * 2.6, area.width() - left - line,
                   area.height() - line * 2.6 - line * 3.2);
    // An area too small for the margins collapses to a 1×1 square at its centre, so nothing is
    // drawn with a negative size.
    if (FPlot.width() < 1 || FPlot.height() < 1)
        FPlot = QRectF(area.center(), QSizeF(1, 1));
}

double TPlotFrame::X(const QDateTime& time) const
{
    // Linear in ms between FFirst and FLast, which the constructor keeps apart.
    const double share = double(time.toMSecsSinceEpoch() - FFirst) / double(FLast - FFirst);
    return FPlot.left() + share * FPlot.width();
}

double TPlotFrame::Y(double value) const
{
    // Screen y grows downward, so FLow lands on the bottom edge and FHigh on the top.
    return FPlot.bottom() - (value - FLow) / (FHigh - FLow) * FPlot.height();
}

namespace {

void DrawBand(QPainter& painter, const TPlotFrame& frame, const TBand& band, const TPlotStyle& style)
{
    const QRectF plot = frame.Plot();
    // Y inverts, so the band's High gives its top edge; both edges are clamped to the plot
    // rectangle.
    const double top = std::max(frame.Y(band.High), plot.top());
    const double bottom = std::min(frame.Y(band.Low), plot.bottom());
    painter.fillRect(QRectF(plot.left(), top, plot.width(), bottom - top), style.BandFill);
    painter.setPen(QPen(style.BandEdge, 1, Qt::DashLine));
    painter.drawLine(QPointF(plot.left(), top), QPointF(plot.right(), top));
    painter.drawLine(QPointF(plot.left(), bottom), QPointF(plot.right(), bottom));
}

void DrawValueAxis(QPainter& painter, const TPlotFrame& frame, const TSeries& series, const TPlotStyle& style)
{
    const QRectF plot = frame.Plot();
    const QFontMetricsF metrics(painter.font());
    const double step = NiceStep(frame.High() - frame.Low(), ValueTicks);
    const int decimals = Decimals(step);
    // Ticks start at the first multiple of the step at or above Low: for 9.42 to 10.58 with step
    // 0.2, they are 9.6, 9.8, 10.0, 10.2 and 10.4.
    for (double v = std::ceil(frame.Low() / step) * step; v <= frame.High(); v += step) {
        const double y = frame.Y(v);
        painter.setPen(QPen(style.Grid, 0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(style.Text);
        const QString label = shell::FormatFixed(v, decimals);
        // Labels are right-aligned in a 200-wide box ending 0.4 of a line left of the plot.
        painter.drawText(QRectF(plot.left() - metrics.height() * 0.4 - 200, y - metrics.height() / 2, 200,
                                metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, label);
    }
    painter.setPen(style.Text);
    // The quantity sits above the plot, starting where the widest label starts, so it lines up
    // with the labels' left edge.
    painter.drawText(
        QPointF(plot.left() - metrics.height() * 0.4 - ValueLabelWidth(metrics, frame.Low(), frame.High()),
                plot.top() - metrics.descent() - metrics.height() * 0.3),
        series.Quantity);
}

void DrawTimeAxis(QPainter& painter, const TPlotFrame& frame, const TPlotStyle& style)
{
    const QRectF plot = frame.Plot();
    const QFontMetricsF metrics(painter.font());
    // "00.0000" is as wide as a month label; the 1.6 leaves room between labels, and `most` is how
    // many fit across.
    const double labelWidth = metrics.horizontalAdvance(QStringLiteral("00.0000")) * 1.6;
    const int most = std::max(1, int(plot.width() / labelWidth));
    for (const TTimeTick& tick : TimeTicks(frame.First(), frame.Last(), most)) {
        const double x = frame.X(tick.Time);
        if (x < plot.left() || x > plot.right())
            continue;
        painter.setPen(QPen(style.Grid, 0));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(style.Text);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + metrics.height() * 0.3));
        painter.drawText(
            QRectF(x - labelWidth / 2, plot.bottom() + metrics.height() * 0.35, labelWidth, metrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, tick.Label);
    }
}

void DrawLines(QPainter& painter, const TPlotFrame& frame, const TSeries& series, const TPlotStyle& style)
{
    // Points to the last point that had a value, inside series.Points.
    const TPoint* previous = nullptr;
    bool gapBetween = false;
    for (const TPoint& p : series.Points) {
        // A gap only counts once a valued point came before it, so leading tests without a value
        // draw no line.
        if (!p.Value || !std::isfinite(*p.Value)) {
            gapBetween = previous != nullptr;
            continue;
        }
        if (previous) {
            // Dashed when a test without a value lies between: values A, none, B, C join A–B
            // dashed and B–C solid.
            painter.setPen(QPen(style.Line, style.LineWidth, gapBetween ? Qt::DashLine : Qt::SolidLine));
            painter.drawLine(frame.At(previous->Time, *previous->Value), frame.At(p.Time, *p.Value));
        }
        previous = &p;
        gapBetween = false;
    }
}

void DrawMarks(QPainter& painter, const TPlotFrame& frame, const TSeries& series, const TPlotStyle& style)
{
    const double h = style.MarkSize / 2;
    for (const TPoint& p : series.Points) {
        if (!p.Value || !std::isfinite(*p.Value)) { // the test is there; it gave no value
            // The cross stands at the test's date just inside the bottom edge, since the test has
            // no height to show.
            const QPointF at(frame.X(p.Time), frame.Plot().bottom() - h - 1);
            painter.setPen(QPen(style.Grid.darker(160), style.LineWidth));
            painter.drawLine(at + QPointF(-h, -h), at + QPointF(h, h));
            painter.drawLine(at + QPointF(-h, h), at + QPointF(h, -h));
            continue;
        }
        const QPointF at = frame.At(p.Time, *p.Value);
        const QColor colour = p.Factory ? style.FactoryMark : style.Line;
        painter.setPen(QPen(colour, 1));
        painter.setBrush(colour);
        // A factory test is a filled square in its own colour; any other test is a filled circle
        // in the line's colour.
        if (p.Factory)
            painter.drawRect(QRectF(at.x() - h, at.y() - h, 2 * h, 2 * h));
        else
            painter.drawEllipse(at, h, h);
        // The brush is cleared so the frame and legend drawn later are not filled.
        painter.setBrush(Qt::NoBrush);
    }
}

void DrawLegend(QPainter& painter, const TPlotFrame& frame, const TSeries& series, const TPlotStyle& style)
{
    const QFontMetricsF metrics(painter.font());
    const QRectF plot = frame.Plot();
    const double y = plot.bottom() + metrics.height() * 1.5;
    double x = plot.left();
    const double h = style.MarkSize / 2;
    const QRectF row(x, y, plot.width(), metrics.height() * 1.5);
    // The factory entry is shown only when a factory test has a value, since only then is its
    // square drawn.
    const bool factory = std::any_of(series.Points.begin(), series.Points.end(),
                                     [](const TPoint& p) { return p.Factory && p.Value; });
    if (factory) {
        painter.setPen(style.FactoryMark);
        painter.setBrush(style.FactoryMark);
        painter.drawRect(QRectF(x, row.center().y() - h, 2 * h, 2 * h));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(style.Text);
        const QString text = QStringLiteral("заводское испытание");
        painter.drawText(QRectF(x + 3 * h, row.top(), row.width(), row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        // The band's entry follows after the factory text and one line height of space.
        x += 3 * h + metrics.horizontalAdvance(text) + metrics.height();
    }
    if (series.Band) {
        painter.fillRect(QRectF(x, row.center().y() - h, 4 * h, 2 * h), style.BandFill);
        painter.setPen(QPen(style.BandEdge, 1, Qt::DashLine));
        painter.drawRect(QRectF(x, row.center().y() - h, 4 * h, 2 * h));
        painter.setPen(style.Text);
        painter.drawText(QRectF(x + 5 * h, row.top(), plot.right() - x - 5 * h, row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, series.Band->Text);
    }
}

} // namespace

void DrawTrend(QPainter& painter, const QRectF& area, const TSeries& series, const TPlotStyle& style)
{
    // Save and restore leave the caller's painter as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    const TPlotFrame frame(area, series, QFontMetricsF(painter.font()));
    const QRectF plot = frame.Plot();
    const QFontMetricsF metrics(painter.font());
    painter.setPen(style.Text);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), metrics.height() * 1.2),
                     Qt::AlignHCenter | Qt::AlignTop, series.Title());
    // The band is drawn only when some point has a value, as ValueRange only counts the band then.
    if (series.Band &&
        std::any_of(series.Points.begin(), series.Points.end(), [](const TPoint& p) { return p.Value; }))
        DrawBand(painter, frame, *series.Band, style);
    DrawValueAxis(painter, frame, series, style);
    DrawTimeAxis(painter, frame, style);
    painter.setPen(QPen(style.Text, 1));
    painter.drawRect(plot);
    // The clip reaches one mark size beyond the plot so edge marks are not cut in half, while
    // lines and marks stay out of the margins.
    painter.setClipRect(plot.adjusted(-style.MarkSize, -style.MarkSize, style.MarkSize, style.MarkSize));
    DrawLines(painter, frame, series, style);
    DrawMarks(painter, frame, series, style);
    // Clip back to the whole area, since the legend lies below the plot.
    painter.setClipRect(area);
    DrawLegend(painter, frame, series, style);
    painter.restore();
}

} // namespace trendplot
