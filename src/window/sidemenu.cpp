/*
 * Drives the side menu by showing and hiding an overlay that holds the panel, and disables the
 * content underneath while the overlay shows. Attach must run before any other member, since each
 * of them dereferences the stored widgets. Shown asks whether the overlay is visible relative to
 * the window, not on screen.
 */
#include "sidemenu.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

#include <cmath>

namespace window {

namespace {
constexpr double ShadowOpacity = 0.6;
constexpr double ShadowDistance = 3;
constexpr double ShadowBlur = 9;
} // namespace

void TSideMenu::Attach(QWidget* window, QWidget* overlay, QWidget* panel, QWidget* content)
{
    FWindow = window;
    FOverlay = overlay;
    FPanel = panel;
    FContent = content;
}

void TSideMenu::Show()
{
    FContent->setEnabled(false);
    // Each opening puts the panel back at the overlay's top-left corner.
    FPanel->move(0, 0);
    FOverlay->show();
    // Raising keeps the overlay stacked above any sibling shown after it.
    FOverlay->raise();
}

void TSideMenu::Hide()
{
    FOverlay->hide();
    FContent->setEnabled(true);
    if (AfterHide)
        AfterHide();
}

bool TSideMenu::Shown() const
{
    return FOverlay->isVisibleTo(FWindow);
}

void TSideMenu::Toggle()
{
    if (Shown())
        Hide();
    else
        Show();
}

void TSideMenu::HideIfShown()
{
    if (Shown())
        Hide();
}

void CastPanelShadow(QWidget* panel)
{
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    // 255 × 0.6 = 153, the shadow's alpha.
    shadow->setColor(QColor(0, 0, 0, int(std::lround(255 * ShadowOpacity))));
    // The distance is split evenly over both axes: 3 × √0.5 ≈ 2.12 pixels right and down, a
    // diagonal of 3.
    const double offset = ShadowDistance * std::sqrt(0.5);
    shadow->setOffset(offset, offset);
    shadow->setBlurRadius(ShadowBlur);
    panel->setGraphicsEffect(shadow);
}

} // namespace window
