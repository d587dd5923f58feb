#include "m712/tables.h" // the protocol takes tables as texts: it knows neither program
