#include "features/protocol/feature.h" // the nameplate knows nothing of the protocol made with it
