#include "trend/archivetrend.h" // the archive knows no trend: the trend reads the archive
