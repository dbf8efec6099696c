#pragma once
// The preset rows of the effect settings pages. Plain data, any thread.
#include <vector>

struct EffectPreset {
    const char* name;
    std::vector<int> values;
};

// A page's presets and the parameter each column of a row sets (from 2 on).
struct EffectPresetTable {
    std::vector<EffectPreset> rows;
    std::vector<int> params;
};

// The table of an effect type id, or null when its page has none.
const EffectPresetTable* FindEffectPresets(int typeId);
