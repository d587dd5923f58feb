#include "testobject/judgement.h" // the comparison corrects as the judgements do
