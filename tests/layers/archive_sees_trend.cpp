#include "trend/series.h" // the archive knows no trend: the trend reads the archive
