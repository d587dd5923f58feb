#include "look.h"

#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace m712::look {

namespace {
constexpr int IconSize = 48;
const QColor IconInk = QColor::fromRgb(0x404040);

QPixmap Canvas()
{
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}
} // namespace

QIcon DrawerIcon()
{
    QPixmap pixmap = Canvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int line = 0; line < 3; ++line)
        painter.fillRect(QRectF(8, 12 + 11 * line, 32, 4), IconInk);
    return QIcon(pixmap);
}

QIcon RestoreIcon()
{
    QPixmap pixmap = Canvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(10, 10, 28, 28);
    painter.setPen(QPen(IconInk, 4, Qt::SolidLine, Qt::FlatCap));
    painter.drawArc(circle, 60 * 16, 300 * 16);
    // The arrow head at the arc's open end, pointing along the turn.
    QPainterPath head;
    head.moveTo(24, 2);
    head.lineTo(34, 10);
    head.lineTo(24, 18);
    head.closeSubpath();
    painter.fillPath(head, IconInk);
    return QIcon(pixmap);
}

void ApplyEditLook(QLineEdit* edit)
{
    // Drawn by the rectangle laid under the box; a style sheet would cost a noticeable part of
    // the start-up.
    edit->setFrame(false);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Transparent);
    edit->setPalette(palette);
}

} // namespace m712::look
