#include "testset/judging.h" // the archive judges a stored file through the instrument's adapters
