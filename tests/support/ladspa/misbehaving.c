/* A gain plug-in that misbehaves in one way, chosen when it is built
 * (TVL_FAULT): it crashes at 48 kHz, crashes after 200,000 frames, forks a
 * process that lives on, hands out its one description under every index,
 * or hangs at 22.05 kHz. Each behaves as a plain gain otherwise. */
#include <ladspa.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

/* Port numbers, with kPorts as their count. kKinds, kNames and kHints list their entries in this
   same order, so a new port has to go into all of them. */
enum { kIn, kOut, kGain, kPorts };

typedef struct {
    LADSPA_Data* port[kPorts];
    unsigned long rate;
    /* Frames processed by this instance over all its Run calls. */
    unsigned long frames;
} Gain;

static LADSPA_Handle Instantiate(const LADSPA_Descriptor* d, unsigned long rate) {
    (void)d;
    /* Zeroed memory gives null ports and a frame count of 0. If it fails, the host gets NULL. */
    Gain* g = calloc(1, sizeof(Gain));
    if (g) g->rate = rate;
#if TVL_FAULT == 3
    /* Shared by all instances in the process, so only the first one forks. */
    static int forked = 0;
    if (!forked) {
        forked = 1;
        if (fork() == 0) {
            sleep(300);
            /* _exit skips the exit handlers and stdio buffers the child inherited from the host. */
            _exit(0);
        }
    }
#endif
    return g;
}

static void Connect(LADSPA_Handle h, unsigned long port, LADSPA_Data* data) {
    if (port < kPorts) ((Gain*)h)->port[port] = data;
}

static void Run(LADSPA_Handle h, unsigned long frames) {
    Gain* g = (Gain*)h;
#if TVL_FAULT == 1
    if (g->rate == 48000) raise(SIGSEGV);
#elif TVL_FAULT == 2
    /* Tested before the block is processed: with blocks of 1024, 195 calls reach 199,680 frames
       and the 196th crashes without writing output. Exactly 200,000 still passes. */
    if (g->frames + frames > 200000) raise(SIGSEGV);
#elif TVL_FAULT == 5
    if (g->rate == 22050)
        for (;;) pause();
#endif
    g->frames += frames;
    for (unsigned long i = 0; i < frames; ++i) g->port[kOut][i] = g->port[kIn][i] * *g->port[kGain];
}

static void Cleanup(LADSPA_Handle h) { free(h); }

static const LADSPA_PortDescriptor kKinds[kPorts] = {
    LADSPA_PORT_INPUT | LADSPA_PORT_AUDIO, LADSPA_PORT_OUTPUT | LADSPA_PORT_AUDIO,
    LADSPA_PORT_INPUT | LADSPA_PORT_CONTROL};
static const char* const kNames[kPorts] = {"Input", "Output", "Gain"};
static const LADSPA_PortRangeHint kHints[kPorts] = {
    {0, 0.0f, 0.0f},
    {0, 0.0f, 0.0f},
    {LADSPA_HINT_BOUNDED_BELOW | LADSPA_HINT_BOUNDED_ABOVE | LADSPA_HINT_DEFAULT_1, 0.0f, 2.0f}};

#if TVL_FAULT == 1
#define TVL_ID 4190101
#define TVL_NAME "Test Crash At 48k"
#elif TVL_FAULT == 2
#define TVL_ID 4190102
#define TVL_NAME "Test Crash After 200000"
#elif TVL_FAULT == 3
#define TVL_ID 4190103
#define TVL_NAME "Test Forking Gain"
#elif TVL_FAULT == 4
#define TVL_ID 4190104
#define TVL_NAME "Test Repeated Gain"
#else
#define TVL_ID 4190105
#define TVL_NAME "Test Hang At 22k"
#endif

static const LADSPA_Descriptor kDescriptor = {
    TVL_ID, "tvltest_gain", LADSPA_PROPERTY_HARD_RT_CAPABLE, TVL_NAME, "Tavello tests", "None",
    kPorts, kKinds, kNames, kHints, NULL,
    Instantiate, Connect, NULL, Run, NULL, NULL, NULL, Cleanup};

const LADSPA_Descriptor* ladspa_descriptor(unsigned long index) {
#if TVL_FAULT == 4
    (void)index;
    /* No index ever gives NULL, so a host that counts up until NULL finds no end. */
    return &kDescriptor;
#else
    return index == 0 ? &kDescriptor : NULL;
#endif
}
