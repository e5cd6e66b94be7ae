#include "eval/material.h"

void initRecognizers() {}
