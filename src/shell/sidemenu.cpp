/*
 * Shows a side menu over disabled content and hides it again, re-enabling the content; also casts
 * the panel's drop shadow.
 */
#include "sidemenu.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

#include <cmath>

namespace shell {

namespace {
constexpr double ShadowOpacity = 0.6;
constexpr double ShadowDistance = 3;
constexpr double ShadowBlur = 9;
} // namespace

void ShowSideMenu(QWidget* overlay, QWidget* panel, QWidget* content)
{
    content->setEnabled(false);
    panel->move(0, 0);
    overlay->show();
    overlay->raise();
}

void HideSideMenu(QWidget* overlay, QWidget* content)
{
    overlay->hide();
    content->setEnabled(true);
}

void CastPanelShadow(QWidget* panel)
{
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    // Opacity 0.6 gives alpha lround(153.0) = 153.
    shadow->setColor(QColor(0, 0, 0, int(std::lround(255 * ShadowOpacity))));
    // The distance lies along the diagonal: 3 × √0.5 ≈ 2.12 pixels both right and down.
    const double offset = ShadowDistance * std::sqrt(0.5);
    shadow->setOffset(offset, offset);
    shadow->setBlurRadius(ShadowBlur);
    panel->setGraphicsEffect(shadow);
}

} // namespace shell
