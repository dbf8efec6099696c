/*
 * Holds the preset values of seven effect kinds and finds a kind's table by its type id. In each
 * table the last list names the parameter that the value in the same column sets, so it must match
 * the rows in length and order. The tables last for the whole run, so callers may keep the
 * pointer.
 */
#include "views/sheets/EffectPresets.h"

#include "audio/Effects.h"

namespace {

// "Grand canyon" puts 1000 into parameter 2 and 6 into parameter 3.
const EffectPresetTable kEcho{{{"Grand canyon", {1000, 6}}, {"Outer space", {600, 6}}, {"Hall", {400, 8}},
                               {"Chamber", {200, 8}}},
                              {2, 3}};
const EffectPresetTable kReverb{{{"Small Room", {100}}, {"Room", {250}}, {"Hall", {1500}}, {"Wide hall", {2500}}},
                                {2}};
// The chorus rows hold delay, sweep delay, LFO and speed; its feedback has no control.
const EffectPresetTable kChorus{{{"Fast", {10, 10, 1, 20}}, {"Slow", {10, 5, 1, 1}}}, {2, 3, 5, 6}};
const EffectPresetTable kFlanging{{{"Fast", {2, 10, 50, 1, 20, 0}},
                                   {"Slow", {2, 5, 50, 1, 2, 0}},
                                   {"Warble", {5, 10, 75, 1, 10, 0}}},
                                  {2, 3, 4, 5, 6, 7}};
const EffectPresetTable kPhasing{{{"Low", {500, 100, 50, 2, 10}}, {"High", {2000, 1000, 50, 2, 20}}}, {2, 3, 4, 5, 6}};
const EffectPresetTable kModulation{{{"low", {1, 200, 0}}, {"high", {2, 1500, 1}}}, {2, 3, 4}};
const EffectPresetTable kFilter{{{"Low", {500, 100, 1, 2, 10}}, {"High", {2000, 1000, 1, 2, 20}}}, {2, 3, 4, 5, 6}};

} // namespace

const EffectPresetTable* FindEffectPresets(int typeId)
{
    switch (typeId) {
    case CEffects::typeEcho:
        return &kEcho;
    case CEffects::typeReverb:
        return &kReverb;
    case CEffects::typeChorus:
        return &kChorus;
    case CEffects::typeFlanging:
        return &kFlanging;
    case CEffects::typePhasing:
        return &kPhasing;
    case CEffects::typeModulation:
        return &kModulation;
    case CEffects::typeFilter:
        return &kFilter;
    // The plug-in pages end up here, and with null Setup makes no preset box.
    default:
        return nullptr;
    }
}
