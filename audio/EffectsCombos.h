#pragma once
#include "audio/ParamControl.h"

class CEffects;

// Fillers for the lists of the effect settings pages; each appends, never clears.
void FillEffectSlotCombo(CParamControl& combo);   // "No", "1", "2", "3"
void FillLfoShapeCombo(CParamControl& combo);     // item + 1 = LFO shape
void FillFilterTypeCombo(CParamControl& combo);   // item + 1 = filter type
// The plug-in names in list order; the list is enumerated first when not loaded.
void FillDxPluginListBox(CParamControl& listBox);

// New mix percent from a scroll of a page's mix slider, given to the effect when
// there is one. Returns the percent, or -1 when the scroll code changes nothing.
int ScrollMixSlider(CEffects* effect, const CParamControl& slider, unsigned code, int position);
