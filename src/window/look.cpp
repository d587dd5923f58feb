/*
 * Draws the drawer icon on a transparent square.
 */
#include "look.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace window::look {

QIcon DrawerIcon()
{
    QPixmap pixmap(IconSide, IconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int line = 0; line < 3; ++line)
        painter.fillRect(QRectF(8, 12 + 11 * line, 32, 4), IconInk);
    return QIcon(pixmap);
}

} // namespace window::look
