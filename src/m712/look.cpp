#include "look.h"


#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace m712 {

QIcon RestoreIcon()
{
    QPixmap pixmap(look::IconSide, look::IconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(10, 10, 28, 28);
    painter.setPen(QPen(look::IconInk, 4, Qt::SolidLine, Qt::FlatCap));
    painter.drawArc(circle, 60 * 16, 300 * 16);
    // The arrow head at the arc's open end, pointing along the turn.
    QPainterPath head;
    head.moveTo(24, 2);
    head.lineTo(34, 10);
    head.lineTo(24, 18);
    head.closeSubpath();
    painter.fillPath(head, look::IconInk);
    return QIcon(pixmap);
}

void ApplyEditLook(QLineEdit* edit)
{
    // Drawn by the rectangle laid under the box; a style sheet would cost a noticeable part of
    // the start-up.
    edit->setFrame(false);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, look::Transparent);
    edit->setPalette(palette);
}

} // namespace m712
