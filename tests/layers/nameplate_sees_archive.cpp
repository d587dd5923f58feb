#include "archive/archive.h" // the nameplate and the protocol features show comparisons, never the archive they come from
