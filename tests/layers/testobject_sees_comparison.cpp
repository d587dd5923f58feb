#include "comparison/comparison.h" // the test object knows nothing of comparing tests
