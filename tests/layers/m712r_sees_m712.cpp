#include "m712/records.h" // M712R must not reach into M712
