#include "testset/tables.h" // the protocol takes tables as texts: it knows neither instrument
