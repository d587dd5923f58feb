#include "m712r/mainform.h" // M712 must not reach into M712R's window
