#include "archive/archive.h" // the data files know no archive: it stands above them
