#include "history/history.h" // the archive and the comparison together, for the features and the tools above them
