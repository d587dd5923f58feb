#include "server/sync.h" // the history reads the local archive only; synchronising is for those above it
