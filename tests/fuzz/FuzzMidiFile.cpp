// Fuzz target for MIDI files: any bytes read as a Standard MIDI File (or a RIFF
// "RMID" file) for its tempo map, then times and ticks turned into each other.
#include "FuzzSupport.h"

#include "platform/media/MidiTempoMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MidiTempoMap map;
    if (!map.parse(data, size))
        return 0;
    if (map.lastTick() < 0 || map.lengthMs() < 0)
        fuzz::Fail("a negative length");
    if (map.smf().size() > size)
        fuzz::Fail("the file's bytes grew");
    // Time never runs backwards, and a tick found from its time lies at or before it.
    double last = 0.0;
    for (int64_t step = 0; step <= 16; ++step) {
        const int64_t tick = map.lastTick() * step / 16;
        const double ms = map.msAt(tick);
        if (ms < last)
            fuzz::Fail("time runs backwards");
        last = ms;
        if (map.tickAt(ms) > tick)
            fuzz::Fail("a time's tick lies after the tick it came from");
    }
    return 0;
}
