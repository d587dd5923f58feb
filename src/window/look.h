#pragma once

#include <QColor>

class QIcon;

// The colours both windows are drawn in, and the drawer button's icon.
namespace window::look {

inline const QColor Transparent = QColor::fromRgba(0x00000000);
inline const QColor Black = QColor::fromRgba(0xFF000000);
inline const QColor Red = QColor::fromRgba(0xFFFF0000);
inline const QColor Running = QColor::fromRgb(0xFFA500); // title bar during a test, device level bar
inline const QColor Line = QColor::fromRgb(0xE0E0E0);
inline const QColor Separator = QColor::fromRgb(0xC0C0C0);
inline const QColor TargetFrame = QColor::fromRgb(0x404040);
inline const QColor EditFill = QColor::fromRgb(0xFAFAD2);
inline const QColor EditBorder = QColor::fromRgb(0xD3D3D3);
inline const QColor TitleCell = QColor::fromRgb(0xF2F2F2);
inline const QColor Panel = QColor::fromRgb(0xFFFFFF);
inline const QColor IconInk = QColor::fromRgb(0x404040);
// The verdicts of the judgement view, white text on these.
inline const QColor Pass = QColor::fromRgb(0x2E7D32);
inline const QColor Fail = QColor::fromRgb(0xC62828);
inline const QColor NotJudged = QColor::fromRgb(0x9E9E9E);
inline const QColor VerdictText = QColor::fromRgb(0xFFFFFF);

// Icons are drawn on a square of this side and scaled down by the buttons.
inline constexpr int IconSide = 48;

// The drawer button's three lines.
QIcon DrawerIcon();

} // namespace window::look
