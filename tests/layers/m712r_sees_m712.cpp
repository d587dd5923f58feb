#include "m712/mainform.h" // M712R must not reach into M712's window
