#include "eval/evaluate.h"

void initEvaluation() {}
