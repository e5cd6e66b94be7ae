// The settings an interface changes through UCI options.
#include "engine/settings.h"

EngineSettings settings;
