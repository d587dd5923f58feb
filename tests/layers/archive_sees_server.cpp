#include "server/sync.h" // the archive knows no server: the server layer reads the archive
