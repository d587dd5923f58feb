#pragma once

class QWidget;

namespace shell {

// The side menu: a panel on an overlay that covers the window's content. While the menu shows,
// the content takes no input.
void ShowSideMenu(QWidget* overlay, QWidget* panel, QWidget* content);
void HideSideMenu(QWidget* overlay, QWidget* content);

// The panel's soft shadow, cast down and to the right.
void CastPanelShadow(QWidget* panel);

} // namespace shell
