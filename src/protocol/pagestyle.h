// The protocol's page: A4 portrait, its margins, fonts and colours. Lengths are in the writer's
// pixels; Mm() converts.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>

namespace protocol {

class TPageStyle
{
public:
    explicit TPageStyle(QPaintDevice* device);

    double Mm(double millimetres) const { return millimetres * FPixelsPerMm; }
    QFontMetricsF Metrics(const QFont& font) const { return QFontMetricsF(font, FDevice); }

    QFont Text;  // tables and body
    QFont Small; // the footer, axis labels
    QFont TextBold; // column titles
    QFont Section;  // section titles
    QFont Title; // the protocol's title

    static constexpr double PageWidthMm = 210;
    static constexpr double PageHeightMm = 297;
    static constexpr double LeftMm = 20;
    static constexpr double RightMm = 10;
    static constexpr double TopMm = 12;
    static constexpr double BottomMm = 20; // the footer sits in it
    static constexpr double BodyWidthMm = PageWidthMm - LeftMm - RightMm;
    static constexpr double BodyHeightMm = PageHeightMm - TopMm - BottomMm;
    static constexpr double CellPaddingMm = 1.0;

    static inline const QColor Rule{0x80, 0x80, 0x80};
    static inline const QColor HeaderFill{0xEE, 0xEE, 0xEE};
    static inline const QColor Pass{0xB9, 0xE4, 0xBC};
    static inline const QColor Fail{0xF4, 0xA7, 0xA7};
    static inline const QColor NotJudged{0xDD, 0xDD, 0xDD};

private:
    QPaintDevice* FDevice;
    double FPixelsPerMm;
};

} // namespace protocol
