/*
 * Builds the protocol as an ordered list of blocks. Each block has a height measured when it is
 * added and a painter closure that draws it at any top-left point. Every public adder goes through
 * Add, which appends the block and its painter together, so one index addresses both. The page
 * layout reads Blocks, its heights, keep-with-next flags and header indexes, then calls Paint by
 * index. Table rows are measured with the same CellFont and flags that PaintRow later draws with,
 * so a row fills exactly the height it was given.
 */
#include "protocol/document.h"

#include "protocol/plotpainter.h"
#include "trendplot/plot.h"

#include <QPen>
#include <QRegularExpression>

#include <algorithm>

namespace protocol {

namespace {

// A table of at most this many rows is not broken across pages.
constexpr std::size_t UnbrokenRows = 12;
// Headings and wrapping cells are measured and drawn with these same flags.
constexpr int TextFlags = Qt::TextWordWrap;

// Shrinking stops at this size, so an extremely long word may still be wider than its column.
constexpr double SmallestPoints = 5.5;

const TCell& CellAt(const TRow& row, std::size_t column)
{
    static const TCell empty;
    // A row with fewer cells than widths gets empty framed cells for the rest.
    return column < row.size() ? row[column] : empty;
}

int Flags(const TCell& cell)
{
    return (cell.Wrap ? TextFlags : Qt::TextSingleLine) | int(cell.Align);
}

double WidestWord(const QFontMetricsF& metrics, const QString& text)
{
    double widest = 0;
    // Splitting on runs of whitespace lets the widest unbreakable word decide, since the wrapped
    // lines break only between words.
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

} // namespace

int TDocument::Add(double height, TPainter paint, bool keepWithNext, int header)
{
    // The block and its painter are appended together, so the returned index is valid in both
    // vectors.
    FBlocks.push_back({height, keepWithNext, header});
    FPainters.push_back(std::move(paint));
    return int(FBlocks.size()) - 1;
}

void TDocument::Heading(const QString& text, const QFont& font, double spaceAboveMm, Qt::Alignment align)
{
    const double above = FStyle.Mm(spaceAboveMm);
    const double width = FStyle.Mm(TPageStyle::BodyWidthMm);
    // The 1e9 height leaves the text unclipped, so the rectangle gives the full wrapped height.
    const double textHeight =
        FStyle.Metrics(font).boundingRect(QRectF(0, 0, width, 1e9), TextFlags | align, text).height();
    const double below = FStyle.Mm(1.2);
    // Keeping the heading with the next block lets the layout move it to a new page with what
    // follows.
    Add(above + textHeight + below,
        [=](QPainter& painter, QPointF at) {
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(at.x(), at.y() + above, width, textHeight), TextFlags | align, text);
        },
        true);
}

void TDocument::Space(double mm)
{
    // Only the height matters; nothing is drawn.
    Add(FStyle.Mm(mm), [](QPainter&, QPointF) {});
}

// A word wider than its column is set smaller rather than cut: a column title, a long number; a
// cell that must not wrap is set smaller as a whole.
QFont TDocument::CellFont(const TCell& cell, double roomWidth) const
{
    QFont font = cell.Bold ? FStyle.TextBold : FStyle.Text;
    const QFontMetricsF metrics = FStyle.Metrics(font);
    const double widest = cell.Wrap ? WidestWord(metrics, cell.Text) : metrics.horizontalAdvance(cell.Text);
    if (widest > roomWidth)
        font.setPointSizeF(std::max(SmallestPoints, font.pointSizeF() * roomWidth / widest));
    return font;
}

double TDocument::RoomWidth(double widthMm) const
{
    // Padding is removed on both sides; the result is at least 1, so the scale in CellFont stays
    // positive for very narrow columns.
    return std::max(FStyle.Mm(widthMm - 2 * TPageStyle::CellPaddingMm), 1.0);
}

double TDocument::RowHeight(const TRow& row, const std::vector<double>& widthsMm) const
{
    // Starting from one line of body text gives an empty row a usual height.
    double height = FStyle.Metrics(FStyle.Text).height();
    for (std::size_t c = 0; c < widthsMm.size(); ++c) {
        const TCell& cell = CellAt(row, c);
        const double width = RoomWidth(widthsMm[c]);
        const QFontMetricsF metrics = FStyle.Metrics(CellFont(cell, width));
        height = std::max(height, metrics.boundingRect(QRectF(0, 0, width, 1e9), Flags(cell), cell.Text).height());
    }
    // The vertical padding on each side is 0.7 of the horizontal cell padding.
    return height + 2 * FStyle.Mm(TPageStyle::CellPaddingMm) * 0.7;
}

void TDocument::PaintRow(QPainter& painter, QPointF topLeft, const TRow& row, const std::vector<double>& widthsMm,
                         double height) const
{
    const double padding = FStyle.Mm(TPageStyle::CellPaddingMm);
    double x = topLeft.x();
    for (std::size_t c = 0; c < widthsMm.size(); ++c) {
        const TCell& cell = CellAt(row, c);
        const QRectF box(x, topLeft.y(), FStyle.Mm(widthsMm[c]), height);
        if (cell.Fill.isValid())
            painter.fillRect(box, cell.Fill);
        // The frame is drawn after the fill, so the rule shows over coloured cells.
        painter.setPen(QPen(TPageStyle::Rule, FStyle.Mm(0.2)));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.setFont(CellFont(cell, RoomWidth(widthsMm[c])));
        // The text is inset only horizontally; vertical placement comes from the cell's alignment
        // within the full row height.
        painter.drawText(box.adjusted(padding, 0, -padding, 0), Flags(cell), cell.Text);
        x += box.width();
    }
}

int TDocument::AddRow(const TRow& row, const std::vector<double>& widthsMm, bool keepWithNext, int header)
{
    const double height = RowHeight(row, widthsMm);
    return Add(
        height,
        [this, row, widthsMm, height](QPainter& painter, QPointF at) { PaintRow(painter, at, row, widthsMm, height); },
        keepWithNext, header);
}

void TDocument::Table(const TTableLayout& table)
{
    // For example, a table of 12 rows keeps every row with the next and stays whole, while 13 rows
    // may break after the first.
    const bool unbroken = table.Rows.size() <= UnbrokenRows;
    int header = -1;
    if (!table.Header.empty())
        header = AddRow(table.Header, table.WidthsMm, !table.Rows.empty(), -1);
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        const bool last = r + 1 == table.Rows.size();
        // The first row stays with the header; a short table stays whole.
        AddRow(table.Rows[r], table.WidthsMm, !last && (unbroken || r == 0), header);
    }
}

void TDocument::Plot(const TPlot& plot, double heightMm)
{
    const QSizeF size(FStyle.Mm(TPageStyle::BodyWidthMm), FStyle.Mm(heightMm));
    Add(size.height(),
        [this, plot, size](QPainter& painter, QPointF at) { DrawPlot(painter, QRectF(at, size), plot, FStyle); });
}

void TDocument::Trends(std::vector<trendplot::TSeries> series, double heightMm)
{
    constexpr double GapMm = 6;
    // At least 1, so an empty series list gives one full-width size instead of a division by zero.
    const double count = double(std::max<std::size_t>(series.size(), 1));
    // For example, two series on a body W mm wide are each (W − 6) / 2 mm wide, 6 mm apart.
    const QSizeF size(FStyle.Mm((TPageStyle::BodyWidthMm - GapMm * (count - 1)) / count), FStyle.Mm(heightMm));
    const double step = size.width() + FStyle.Mm(GapMm);
    // The plot's lines and marks are sized for a screen's pixels: in millimetres on the page.
    trendplot::TPlotStyle look;
    look.LineWidth = FStyle.Mm(0.4);
    look.MarkSize = FStyle.Mm(1.8);
    Add(size.height(), [this, series = std::move(series), size, step, look](QPainter& painter, QPointF at) {
        // Saving and restoring the painter keeps the small font from leaking into blocks painted
        // later.
        painter.save();
        painter.setFont(FStyle.Small);
        for (std::size_t i = 0; i < series.size(); ++i)
            trendplot::DrawTrend(painter, QRectF(at + QPointF(step * double(i), 0), size), series[i], look);
        painter.restore();
    });
}

void TDocument::Banner(const QString& text, const QColor& fill, bool keepWithNext)
{
    const std::vector<double> widths{TPageStyle::BodyWidthMm};
    // A single bold, centred cell across the whole body width, so it is measured and framed like
    // any table row.
    const TRow row{{text, Qt::AlignCenter, fill, true}};
    AddRow(row, widths, keepWithNext, -1);
}

void TDocument::Paint(QPainter& painter, int block, QPointF topLeft) const
{
    // The block must be an index returned by Add; the vector is indexed unchecked.
    FPainters[std::size_t(block)](painter, topLeft);
}

} // namespace protocol
