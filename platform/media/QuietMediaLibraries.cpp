/*
 * Turns off FFmpeg's log and gives every FluidSynth level a handler that does nothing; call_once
 * makes concurrent callers wait until this is done.
 */
#include "platform/media/QuietMediaLibraries.h"

extern "C" {
#include <libavutil/log.h>
}
#include <fluidsynth.h>

#include <mutex>

namespace {

void fluidQuiet(int, const char*, void*) {}

} // namespace

void silenceMediaLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, fluidQuiet, nullptr);
    });
}
