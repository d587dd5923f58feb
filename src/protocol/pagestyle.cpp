#include "protocol/pagestyle.h"

#include <QStringList>

namespace protocol {

namespace {

// A face with Cyrillic on every desktop the programs run on; the PDF embeds the one found.
QFont Face(double points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

TPageStyle::TPageStyle(QPaintDevice* device)
    : Text(Face(8.5, false)), Small(Face(7.5, false)), TextBold(Face(8.5, true)), Section(Face(10.5, true)),
      Title(Face(13, true)),
      FDevice(device), FPixelsPerMm(device->logicalDpiY() / 25.4)
{
}

} // namespace protocol
