/* A small well-behaved effect with an on/off control, for the property dialog's
 * check box: "Freeze Mode" holds the output at silence, "Gain" scales it. */
#include <ladspa.h>
#include <stdlib.h>

/* The order is shared with kKinds, kNames and kHints, and kPorts sizes them all. */
enum { kIn, kOut, kGain, kFreeze, kPorts };

typedef struct {
    LADSPA_Data* port[kPorts];
} Toggle;

static LADSPA_Handle Instantiate(const LADSPA_Descriptor* d, unsigned long rate) {
    (void)d;
    (void)rate;
    /* Ports start out null, so the host must connect all four before Run, which reads them
       unchecked. */
    return calloc(1, sizeof(Toggle));
}

static void Connect(LADSPA_Handle h, unsigned long port, LADSPA_Data* data) {
    /* A port number past the last one is ignored instead of writing outside the array. */
    if (port < kPorts) ((Toggle*)h)->port[port] = data;
}

static void Run(LADSPA_Handle h, unsigned long frames) {
    Toggle* t = (Toggle*)h;
    /* Both controls are read once per block, so a change takes effect at the next Run. Any Freeze
       value above 0 wins over Gain: Freeze 1 with Gain 2 multiplies by 0. */
    const LADSPA_Data gain = *t->port[kFreeze] > 0.0f ? 0.0f : *t->port[kGain];
    for (unsigned long i = 0; i < frames; ++i) t->port[kOut][i] = t->port[kIn][i] * gain;
}

static void Cleanup(LADSPA_Handle h) { free(h); }

static const LADSPA_PortDescriptor kKinds[kPorts] = {
    LADSPA_PORT_INPUT | LADSPA_PORT_AUDIO, LADSPA_PORT_OUTPUT | LADSPA_PORT_AUDIO,
    LADSPA_PORT_INPUT | LADSPA_PORT_CONTROL, LADSPA_PORT_INPUT | LADSPA_PORT_CONTROL};
static const char* const kNames[kPorts] = {"Input", "Output", "Gain", "Freeze Mode"};
/* Freeze Mode is marked as toggled and off by default, and has no bounds of its own. */
static const LADSPA_PortRangeHint kHints[kPorts] = {
    {0, 0.0f, 0.0f},
    {0, 0.0f, 0.0f},
    {LADSPA_HINT_BOUNDED_BELOW | LADSPA_HINT_BOUNDED_ABOVE | LADSPA_HINT_DEFAULT_1, 0.0f, 2.0f},
    {LADSPA_HINT_TOGGLED | LADSPA_HINT_DEFAULT_0, 0.0f, 0.0f}};

static const LADSPA_Descriptor kDescriptor = {
    4190001, "tvltest_toggle", LADSPA_PROPERTY_HARD_RT_CAPABLE, "Test Freeze", "Tavello tests", "None",
    kPorts, kKinds, kNames, kHints, NULL,
    Instantiate, Connect, NULL, Run, NULL, NULL, NULL, Cleanup};

const LADSPA_Descriptor* ladspa_descriptor(unsigned long index) { return index == 0 ? &kDescriptor : NULL; }
