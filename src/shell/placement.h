#pragma once

class QWidget;

namespace shell {

class TIniFile;

// The window's position and size under a section named after the window's object name
// ("MainForm"). Position is the frame's (QWidget::pos/move), size the client area's
// (QWidget::size/resize), the same kinds in both directions so the window does not creep.

// Reads Width, Height, Left, Top in this order, each defaulting to the window's current value
// and applied before the next is read. A size that is not usable (too small, or larger than any
// screen) keeps the current one; a position that leaves the title strip on no screen keeps the
// current position.
void LoadFormPlacement(QWidget& form, const TIniFile& settings);
// Writes Left, Top, Width, Height.
void SaveFormPlacement(const QWidget& form, TIniFile& settings);

// The same with the program-wide Settings; nothing happens while there are none (a window made in
// a test without the start-up sequence).
void LoadFormPlacement(QWidget& form);
void SaveFormPlacement(const QWidget& form);

// The smallest width or height taken from the settings.
inline constexpr int MinimumPlacementSize = 100;

} // namespace shell
