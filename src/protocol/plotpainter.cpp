/*
 * Draws one TPlot into a given rectangle: a title, the vertical axis' caption, a framed plotting
 * area with its axes, and a legend row at the bottom. DrawPlot first carves the frame out of the
 * area; ValueRange then sets the vertical span from the finite values and the tolerance band, and
 * when there is no value the frame only says "нет данных". Otherwise one TMapping turns tap
 * indices and values into frame coordinates for the band, the value axis, the tap axis and the
 * series, drawn in that order so the series lie over the band and gridlines. The painter is saved
 * on entry and restored on exit.
 */
#include "protocol/plotpainter.h"

#include "protocol/numbertext.h"
#include "shell/numberformat.h"

#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <optional>

namespace protocol {

namespace {

// The number of ticks aimed at; NiceTicks may give one or two more or fewer.
constexpr int TickCount = 6;
// Example: a span of −1 to 1 gets 0.16 added on each side, becoming −1.16 to 1.16.
constexpr double PaddingShare = 0.08; // of the value range, above and below
// Example: a band of 0.5 puts ±0.625 into the range, so the band's edges always lie inside the
// frame with room to spare.
constexpr double BandShare = 1.25;    // the band fills at most this share of an otherwise empty plot

// Series and legend entries take these by index modulo 3, the same cycle as the marks.
const QColor SeriesColors[] = {QColor(0x1F, 0x4E, 0x9C), QColor(0xD9, 0x5F, 0x02), QColor(0x7B, 0x32, 0x94)};
const QColor BandFill(0xE2, 0xF1, 0xE0);
const QColor BandEdge(0x4C, 0x9A, 0x4C);
const QColor GridLine(0xD8, 0xD8, 0xD8);

enum class TMark { Circle, Square, Triangle };

struct TRange
{
    double Low = 0;
    double High = 0;
};

std::optional<TRange> ValueRange(const TPlot& plot)
{
    std::optional<TRange> range;
    // The first value sets both ends; each later one only widens the range.
    const auto take = [&range](double v) {
        range = range ? TRange{std::min(range->Low, v), std::max(range->High, v)} : TRange{v, v};
    };
    for (const TSeries& series : plot.Series)
        for (const auto& value : series.Values)
            if (value && std::isfinite(*value))
                take(*value);
    // The band is added only after this check, so a plot without a single finite value reports no
    // range even when it has a band.
    if (!range)
        return std::nullopt;
    if (plot.Band && std::isfinite(*plot.Band)) {
        take(std::abs(*plot.Band) * BandShare);
        take(-std::abs(*plot.Band) * BandShare);
    }
    // A flat range would make Y divide by zero. It is widened by 5 % of the value, or by 1 around
    // zero: all values 2.0 give 1.9 to 2.1, and padding then makes that 1.884 to 2.116.
    if (range->High == range->Low) {
        const double half = range->Low == 0 ? 1 : std::abs(range->Low) * 0.05;
        range = TRange{range->Low - half, range->High + half};
    }
    const double pad = (range->High - range->Low) * PaddingShare;
    range = TRange{range->Low - pad, range->High + pad};
    // Huge values can make the span overflow to infinity; no range is then returned, and the plot
    // shows no data rather than dividing by it.
    if (!std::isfinite(range->High - range->Low))
        return std::nullopt;
    return range;
}

int TapCount(const TPlot& plot)
{
    // Starts at 1 so that TMapping::X never divides by zero taps.
    std::size_t taps = 1;
    for (const TSeries& series : plot.Series)
        taps = std::max(taps, series.Values.size());
    return int(taps);
}

void DrawMark(QPainter& painter, QPointF at, double size, TMark mark)
{
    const double h = size / 2;
    switch (mark) {
    case TMark::Circle:
        painter.drawEllipse(at, h, h);
        break;
    case TMark::Square:
        painter.drawRect(QRectF(at.x() - h, at.y() - h, size, size));
        break;
    case TMark::Triangle: {
        // The triangle is widened by 1.15 so that it looks about as large as the circle and the
        // square of the same size.
        const QPointF points[] = {{at.x(), at.y() - h * 1.15}, {at.x() - h * 1.15, at.y() + h}, {at.x() + h * 1.15, at.y() + h}};
        painter.drawPolygon(points, 3);
        break;
    }
    }
}

TMark MarkOf(std::size_t series)
{
    // Series 0, 1, 2 get circle, square, triangle, and the cycle repeats from series 3.
    return TMark(series % 3);
}

// Where values and taps land inside the frame.
struct TMapping
{
    QRectF Frame;
    TRange Range;
    int Taps = 1;

    // Each tap sits in the middle of its own slot. Example: 5 taps across 100 units put tap index
    // 0 at left + 10 and index 4 at left + 90.
    double X(int tapIndex) const { return Frame.left() + (tapIndex + 0.5) * Frame.width() / Taps; }
    double Y(double value) const
    {
        // Low maps to the bottom and High to the top; ValueRange makes High greater than Low, so
        // the division is never by zero.
        return Frame.bottom() - (value - Range.Low) / (Range.High - Range.Low) * Frame.height();
    }
};

void DrawBand(QPainter& painter, const TMapping& map, double band, const TPageStyle& style)
{
    // Screen y grows downward, so the band's upper edge is the larger value. Both edges are
    // clamped to the frame.
    const double top = std::max(map.Frame.top(), map.Y(std::abs(band)));
    const double bottom = std::min(map.Frame.bottom(), map.Y(-std::abs(band)));
    // A zero band makes the two edges meet, and nothing is drawn.
    if (bottom <= top)
        return;
    painter.fillRect(QRectF(map.Frame.left(), top, map.Frame.width(), bottom - top), BandFill);
    painter.setPen(QPen(BandEdge, style.Mm(0.25), Qt::DashLine));
    for (double y : {top, bottom})
        painter.drawLine(QPointF(map.Frame.left(), y), QPointF(map.Frame.right(), y));
}

// The axis' ticks: 1, 2 or 5 times a power of ten, about `count` of them over [low, high].
struct TTicks
{
    double First = 0;
    double Step = 1;
    int Count = 0;
    int Decimals = 0;
};

TTicks NiceTicks(double low, double high, int count)
{
    TTicks ticks;
    // The step the ticks would have if they were spread evenly over the span.
    const double raw = (high - low) / std::max(count, 1);
    // A zero, negative or non-finite span returns Count 0, so no tick is drawn.
    if (!(raw > 0) || !std::isfinite(raw))
        return ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / magnitude;
    // Example: −0.7 to 1.3 with 6 ticks gives raw 0.333, magnitude 0.1 and norm 3.33, so the step
    // is 0.5. First is ceil(−1.4) × 0.5 = −0.5; Count is floor(1.8 / 0.5) + 1 = 4, giving −0.5, 0,
    // 0.5 and 1.0; and log10(0.5) floors to −1, so one decimal.
    ticks.Step = (norm < 1.5 ? 1 : norm < 3 ? 2 : norm < 7 ? 5 : 10) * magnitude;
    ticks.First = std::ceil(low / ticks.Step) * ticks.Step;
    // The 1e-9 keeps a tick that lands on high, apart from rounding, from being dropped.
    ticks.Count = int(std::floor((high - ticks.First) / ticks.Step + 1e-9)) + 1;
    // Steps of 1 or more print no decimals; smaller steps print one decimal per power of ten, up
    // to shell::MaxDecimals.
    ticks.Decimals = std::clamp(-int(std::floor(std::log10(ticks.Step) + 1e-9)), 0, shell::MaxDecimals);
    return ticks;
}

void DrawValueAxis(QPainter& painter, const TMapping& map, const TPageStyle& style)
{
    const TTicks ticks = NiceTicks(map.Range.Low, map.Range.High, TickCount);
    const QFontMetricsF metrics = style.Metrics(style.Small);
    painter.setFont(style.Small);
    for (int i = 0; i < ticks.Count; ++i) {
        const double value = ticks.First + i * ticks.Step;
        const double y = map.Y(value);
        painter.setPen(QPen(GridLine, style.Mm(0.15)));
        painter.drawLine(QPointF(map.Frame.left(), y), QPointF(map.Frame.right(), y));
        painter.setPen(QPen(Qt::black, style.Mm(0.2)));
        painter.drawLine(QPointF(map.Frame.left() - style.Mm(1), y), QPointF(map.Frame.left(), y));
        // First + i × Step can leave a tiny residue where the tick should be zero; any value
        // within half a step of zero is labelled as exactly zero.
        const QString label = shell::FormatFixed(std::abs(value) < ticks.Step / 2 ? 0.0 : value, ticks.Decimals);
        // The label's box ends 1.5 mm left of the frame, just past the 1 mm tick mark, and is
        // right-aligned against it.
        const QRectF box(map.Frame.left() - style.Mm(30), y - metrics.height() / 2, style.Mm(28.5), metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label);
    }
}

void DrawTapAxis(QPainter& painter, const TMapping& map, const TPageStyle& style)
{
    const QFontMetricsF metrics = style.Metrics(style.Small);
    painter.setFont(style.Small);
    painter.setPen(QPen(Qt::black, style.Mm(0.2)));
    for (int i = 0; i < map.Taps; ++i) {
        const double x = map.X(i);
        painter.drawLine(QPointF(x, map.Frame.bottom()), QPointF(x, map.Frame.bottom() + style.Mm(1)));
        const QRectF box(x - style.Mm(6), map.Frame.bottom() + style.Mm(1.2), style.Mm(12), metrics.height());
        // Tap labels count from 1, matching Values[i] belonging to tap i + 1.
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, QString::number(i + 1));
    }
    const QRectF title(map.Frame.left(), map.Frame.bottom() + style.Mm(1.2) + metrics.height(), map.Frame.width(),
                       metrics.height());
    painter.drawText(title, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Отвод"));
}

void DrawSeries(QPainter& painter, const TMapping& map, const TSeries& series, std::size_t index,
                const TPageStyle& style)
{
    const QColor color = SeriesColors[index % std::size(SeriesColors)];
    painter.setPen(QPen(color, style.Mm(0.4)));
    std::optional<QPointF> previous;
    std::vector<QPointF> marks;
    for (std::size_t i = 0; i < series.Values.size(); ++i) {
        const auto& value = series.Values[i];
        // A gap breaks the line: forgetting the previous point keeps a line from bridging missing
        // taps, and a point with gaps on both sides shows only as a mark.
        if (!value || !std::isfinite(*value)) {
            previous.reset();
            continue;
        }
        const QPointF point(map.X(int(i)), map.Y(*value));
        if (previous)
            painter.drawLine(*previous, point);
        previous = point;
        marks.push_back(point);
    }
    // The marks come after all of this series' lines, so its own lines never cross over its marks.
    painter.setBrush(color);
    for (const QPointF& point : marks)
        DrawMark(painter, point, style.Mm(1.5), MarkOf(index));
    painter.setBrush(Qt::NoBrush);
}

void DrawLegend(QPainter& painter, const QRectF& line, const TPlot& plot, const TPageStyle& style)
{
    const QFontMetricsF metrics = style.Metrics(style.Small);
    painter.setFont(style.Small);
    double x = line.left();
    const double y = line.center().y();
    const double gap = style.Mm(5);
    // Entries run left to right in series order. Each takes 7 mm for the sample line and mark,
    // then its name's width and a 5 mm gap; nothing wraps onto a second line.
    for (std::size_t i = 0; i < plot.Series.size(); ++i) {
        const QColor color = SeriesColors[i % std::size(SeriesColors)];
        painter.setPen(QPen(color, style.Mm(0.4)));
        painter.drawLine(QPointF(x, y), QPointF(x + style.Mm(6), y));
        painter.setBrush(color);
        DrawMark(painter, QPointF(x + style.Mm(3), y), style.Mm(1.5), MarkOf(i));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
        x += style.Mm(7);
        const double width = metrics.horizontalAdvance(plot.Series[i].Name);
        painter.drawText(QRectF(x, line.top(), width + style.Mm(1), line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         plot.Series[i].Name);
        x += width + gap;
    }
    // The band's swatch and its "допуск ±…" text follow the last series entry on the same line.
    if (plot.Band && std::isfinite(*plot.Band)) {
        const QRectF swatch(x, y - style.Mm(1.5), style.Mm(6), style.Mm(3));
        painter.fillRect(swatch, BandFill);
        painter.setPen(QPen(BandEdge, style.Mm(0.25), Qt::DashLine));
        painter.drawRect(swatch);
        painter.setPen(Qt::black);
        const QString text = QStringLiteral("допуск ±%1 %").arg(PlateNumber(std::abs(*plot.Band)));
        painter.drawText(QRectF(x + style.Mm(7), line.top(), line.right() - x, line.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

} // namespace

void DrawPlot(QPainter& painter, const QRectF& area, const TPlot& plot, const TPageStyle& style)
{
    painter.save();
    // One line of the Small font sets the height of the caption, the tap labels, the axis title
    // and the legend.
    const double line = style.Metrics(style.Small).height();
    painter.setFont(style.TextBold);
    painter.setPen(Qt::black);
    const double titleHeight = style.Metrics(style.TextBold).height() + style.Mm(1);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop,
                     plot.Title);
    painter.setFont(style.Small);
    painter.drawText(QRectF(area.left(), area.top() + titleHeight, area.width(), line), Qt::AlignLeft | Qt::AlignTop,
                     plot.ValueTitle);

    // 16 mm on the left are kept for the value labels.
    const double left = area.left() + style.Mm(16);
    const double top = area.top() + titleHeight + line + style.Mm(1.5);
    // Below the frame there is room for three lines: the tap numbers, the "Отвод" title and the
    // legend.
    const double bottom = area.bottom() - 3 * line - style.Mm(3);
    // The frame keeps at least 10 mm of height even when the area is too small for the title and
    // the lines below.
    const QRectF frame(left, top, area.right() - style.Mm(2) - left, std::max(bottom - top, style.Mm(10)));
    const std::optional<TRange> range = ValueRange(plot);
    if (range) {
        const TMapping map{frame, *range, TapCount(plot)};
        if (plot.Band && std::isfinite(*plot.Band))
            DrawBand(painter, map, *plot.Band, style);
        DrawValueAxis(painter, map, style);
        DrawTapAxis(painter, map, style);
        // The series are clipped to the frame plus 1 mm, so marks on the edge stay whole but no
        // line runs over the axis labels.
        painter.setClipRect(frame.adjusted(-style.Mm(1), -style.Mm(1), style.Mm(1), style.Mm(1)));
        for (std::size_t i = 0; i < plot.Series.size(); ++i)
            DrawSeries(painter, map, plot.Series[i], i, style);
        painter.setClipping(false);
    } else {
        painter.setPen(Qt::black);
        painter.setFont(style.Text);
        painter.drawText(frame, Qt::AlignCenter, QStringLiteral("нет данных"));
    }
    painter.setPen(QPen(Qt::black, style.Mm(0.25)));
    // The frame's border comes after the contents, so it lies over the band's fill and the
    // gridlines.
    painter.drawRect(frame);
    // The legend sits on the last line of the area, half a millimetre above its bottom.
    DrawLegend(painter, QRectF(frame.left(), area.bottom() - line - style.Mm(0.5), frame.width(), line), plot, style);
    painter.restore();
}

} // namespace protocol
