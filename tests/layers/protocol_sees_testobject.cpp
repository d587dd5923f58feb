#include "testobject/judgement.h" // the protocol is made of the judgements
