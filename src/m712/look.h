#pragma once

#include <QColor>

class QIcon;
class QLineEdit;

// The window's colours.
namespace m712::look {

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

// The drawer button's three lines and the restore button's circular arrow.
QIcon DrawerIcon();
QIcon RestoreIcon();

// The ratio boxes show the rectangle laid under them (EditFill, EditBorder): no frame or
// background of their own.
void ApplyEditLook(QLineEdit* edit);

} // namespace m712::look
