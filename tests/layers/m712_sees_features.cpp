#include "features/nameplate/feature.h" // M712 adds the side menu's features to its window
