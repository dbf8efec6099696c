/* A broken plug-in library: asked for a plug-in, it never answers. */
#include <ladspa.h>
#include <unistd.h>

const LADSPA_Descriptor* ladspa_descriptor(unsigned long index) {
    (void)index;
    for (;;) pause();
    return 0;
}
