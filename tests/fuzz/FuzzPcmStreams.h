#pragma once
// Drives an opened stream as the deck engine and the mix renderer do: reads in
// frame-sized pieces, seeks, and pulls resampled stereo at a pitch.
#include <cstddef>
#include <cstdint>

class CPcmStream;

namespace fuzz {

void PlayStream(CPcmStream& stream, const uint8_t* data, size_t size);

}
