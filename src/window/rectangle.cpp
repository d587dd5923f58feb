/*
 * Paints a plain widget as a filled rectangle with optional solid bands along chosen edges. The
 * setters store colour, thickness and edges and request a repaint.
 */
#include "rectangle.h"

#include <QPainter>

namespace window {

TRectangle::TRectangle(QWidget* parent) : QWidget(parent) {}

void TRectangle::SetFill(const QColor& color)
{
    // An unchanged fill costs no repaint.
    if (color == FFill)
        return;
    FFill = color;
    update();
}

void TRectangle::SetStroke(const QColor& color, int thickness, Qt::Edges edges)
{
    FStroke = color;
    FThickness = thickness;
    FEdges = edges;
    update();
}

void TRectangle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    if (FFill.alpha() != 0)
        painter.fillRect(area, FFill);
    // A transparent stroke or a thickness of zero or less draws no edge.
    if (FStroke.alpha() == 0 || FThickness <= 0)
        return;
    const int t = FThickness;
    if (FEdges & Qt::TopEdge)
        painter.fillRect(QRect(area.left(), area.top(), area.width(), t), FStroke);
    // QRect::bottom is top plus height minus 1, hence the +1; e.g. height 48, thickness 2 fills
    // rows 46 and 47.
    if (FEdges & Qt::BottomEdge)
        painter.fillRect(QRect(area.left(), area.bottom() - t + 1, area.width(), t), FStroke);
    if (FEdges & Qt::LeftEdge)
        painter.fillRect(QRect(area.left(), area.top(), t, area.height()), FStroke);
    if (FEdges & Qt::RightEdge)
        painter.fillRect(QRect(area.right() - t + 1, area.top(), t, area.height()), FStroke);
}

} // namespace window
