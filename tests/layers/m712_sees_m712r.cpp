#include "m712r/resistance.h" // M712 must not reach into M712R
