#pragma once

#include "window/look.h"

class QIcon;
class QLineEdit;

namespace m712 {

namespace look = window::look;

// The restore button's circular arrow.
QIcon RestoreIcon();

// The ratio boxes show the rectangle laid under them (EditFill, EditBorder): no frame or
// background of their own.
void ApplyEditLook(QLineEdit* edit);

} // namespace m712
