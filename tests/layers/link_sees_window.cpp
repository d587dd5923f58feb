#include "window/mainwindow.h" // the link knows no windows
