// The bound library, shared by the setup and the probes of this folder only.
#pragma once

#include "tablebase/library.h"

extern TablebaseLibrary tablebaseLibrary;
