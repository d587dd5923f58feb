// The protocol as a column of blocks (headings, table rows, plots), each measured once and
// painted wherever the page layout puts it.
#pragma once

#include "protocol/pagelayout.h"
#include "protocol/pagestyle.h"
#include "protocol/protocol.h"
#include "trendplot/series.h"

#include <QColor>
#include <QPainter>
#include <QString>

#include <functional>
#include <vector>

namespace protocol {

struct TCell
{
    QString Text;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor Fill; // none when invalid
    bool Bold = false;
    // A number is never broken across lines: set smaller in its column rather than wrapped.
    bool Wrap = true;
};

using TRow = std::vector<TCell>;

struct TTableLayout
{
    std::vector<double> WidthsMm;
    TRow Header; // no header row when empty
    std::vector<TRow> Rows;
};

class TDocument
{
public:
    explicit TDocument(const TPageStyle& style) : FStyle(style) {}
    // The painters refer to the document they were added to.
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;

    // A line of text with room above it, kept with what follows.
    void Heading(const QString& text, const QFont& font, double spaceAboveMm, Qt::Alignment align = Qt::AlignLeft);
    // A table; one short enough stays on one page, a longer one breaks between rows only and repeats
    // its header row.
    void Table(const TTableLayout& table);
    void Plot(const TPlot& plot, double heightMm);
    // One or two trends side by side: a fault flags several items at once, each a plot.
    void Trends(std::vector<trendplot::TSeries> series, double heightMm);
    // A framed line of text in a colour, e.g. the overall verdict.
    void Banner(const QString& text, const QColor& fill, bool keepWithNext);
    void Space(double mm);

    const std::vector<TBlock>& Blocks() const { return FBlocks; }
    void Paint(QPainter& painter, int block, QPointF topLeft) const;

private:
    using TPainter = std::function<void(QPainter&, QPointF)>;
    int Add(double height, TPainter paint, bool keepWithNext = false, int header = -1);
    QFont CellFont(const TCell& cell, double roomWidth) const;
    double RoomWidth(double widthMm) const;
    double RowHeight(const TRow& row, const std::vector<double>& widthsMm) const;
    int AddRow(const TRow& row, const std::vector<double>& widthsMm, bool keepWithNext, int header);
    void PaintRow(QPainter& painter, QPointF topLeft, const TRow& row, const std::vector<double>& widthsMm,
                  double height) const;

    const TPageStyle& FStyle;
    std::vector<TBlock> FBlocks;
    std::vector<TPainter> FPainters;
};

} // namespace protocol
