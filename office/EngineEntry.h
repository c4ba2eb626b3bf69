#pragma once

// The LibreOffice module's entry, resolved by EngineLoader by this name; beside it the
// module shows only the types that cross to the program (office/Crossing.h).
#include "office/Engine.h"

// status: 0 started, 1 not installed, 2 failed. On failure *error says why.
using VellumkitStartEngineFn = office::Engine* (*)(const QString& programDir, int* status, QString* error);
#define VELLUMKIT_START_ENGINE_SYMBOL "vellumkit_start_engine"
