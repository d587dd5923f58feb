#pragma once

#include <QColor>
#include <QWidget>

namespace window {

// A plain shape of the window: an optional fill and an optional line along chosen edges.
// A transparent colour draws nothing.
class TRectangle : public QWidget
{
    Q_OBJECT

public:
    explicit TRectangle(QWidget* parent = nullptr);

    void SetFill(const QColor& color);
    QColor Fill() const { return FFill; }
    void SetStroke(const QColor& color, int thickness, Qt::Edges edges);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FFill = Qt::transparent;
    QColor FStroke = Qt::transparent;
    int FThickness = 0;
    Qt::Edges FEdges;
};

} // namespace window
