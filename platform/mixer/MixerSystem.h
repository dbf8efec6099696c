#pragma once
// Lists and opens the system mixers: one per ALSA card, or with
// TAVELLO_AUDIO=virtual two virtual mixers named after the two virtual outputs.
// A machine without sound hardware lists none. Contract: user-interface thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/mixer/SystemMixer.h"

struct MixerDeviceInfo {
    std::string name;
    int id = -1; // 0-based, in listing order
};

class MixerSystem {
public:
    static std::vector<MixerDeviceInfo> mixers();
    static int count() { return static_cast<int>(mixers().size()); }
    // Null when there is no such mixer or it cannot be opened.
    static std::unique_ptr<SystemMixer> open(int id);
};
