#include "server/sync.h" // the programs stay on their local archive; the tool synchronises
