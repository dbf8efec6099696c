#include "platform/sound/QuietAudioLibraries.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <mutex>

namespace {

void alsaQuiet(const char*, int, const char*, int, const char*, ...) {}
void jackQuiet(const char*) {}

} // namespace

void silenceAudioLibraryErrors()
{
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(alsaQuiet);
        // JACK comes in with PortAudio; look its setters up rather than link it ourselves.
        using Setter = void (*)(void (*)(const char*));
        for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
            if (auto set = reinterpret_cast<Setter>(dlsym(RTLD_DEFAULT, name)))
                set(jackQuiet);
        }
    });
}
