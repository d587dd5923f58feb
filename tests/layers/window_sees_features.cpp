#include "features/nameplate/feature.h" // the frame knows no feature: the programs add them
