// The file input module ("Input From File"): reads a named file, or the process's standard input
// for the name "-", and publishes the ID3v1 tag of an ".mp3" file in the stream properties.
#pragma once

#include <cstdint>

#include "mpegaudio/MpaModules.h"

struct MpaFileStream;

int32_t MpaGetFileInputModule(MpaInputModule* module);

// Publishes the ID3v1 fields of the file's last 128 bytes through the decoder's stream services,
// then seeks back to the start.
void MpaReadId3v1Tag(MpaFileStream* stream);
