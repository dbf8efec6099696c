// The file output module ("Output To File"): writes decoded PCM raw or as a WAV file, named
// "raw:<file>", "wav:<file>" or just "<file>" (raw); "-" is the process's standard output.
#pragma once

#include <cstdint>

#include "mpegaudio/MpaModules.h"

int32_t MpaGetFileOutputModule(MpaOutputModule* module);
