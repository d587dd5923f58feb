#include "window/mainwindow.h" // the M712 window is built on the kit
