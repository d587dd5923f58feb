#pragma once

#include <functional>

class QWidget;

namespace window {

// The side menu: a panel on an overlay that covers the window's content. While the menu shows,
// the content takes no input.
class TSideMenu
{
public:
    // `panel` lies on `overlay`, which covers `content`; all belong to `window`.
    void Attach(QWidget* window, QWidget* overlay, QWidget* panel, QWidget* content);

    void Show();
    void Hide();
    bool Shown() const;
    // The menu button: opens a closed menu and closes an open one.
    void Toggle();
    void HideIfShown();

    // Runs after every Hide, for the window to hand the keyboard back.
    std::function<void()> AfterHide;

private:
    QWidget* FWindow = nullptr;
    QWidget* FOverlay = nullptr;
    QWidget* FPanel = nullptr;
    QWidget* FContent = nullptr;
};

// The panel's soft shadow, cast down and to the right.
void CastPanelShadow(QWidget* panel);

} // namespace window
