/* A broken plug-in library: it aborts as soon as it is asked for a plug-in. */
#include <ladspa.h>
#include <stdlib.h>

const LADSPA_Descriptor* ladspa_descriptor(unsigned long index) {
    (void)index;
    abort();
}
