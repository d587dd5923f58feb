#include "features/archive/feature.h"
