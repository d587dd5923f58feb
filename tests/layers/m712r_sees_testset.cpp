#include "testset/fileimage.h" // M712R reads the test set's data file for the protocol
