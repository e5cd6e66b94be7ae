#include "engine/settings.h"

EngineSettings settings;
