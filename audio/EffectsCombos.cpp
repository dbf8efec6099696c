/*
 * Fills the lists of the effect pages and turns mix slider scrolls into a percent. Item order
 * matters, since a choice is known by its position.
 */
#include "audio/EffectsCombos.h"

#include "audio/DxPluginList.h"
#include "audio/Effects.h"

void FillEffectSlotCombo(CParamControl& combo) {
    for (const char* item : {"No", "1", "2", "3"}) combo.AddItem(item);
}

void FillLfoShapeCombo(CParamControl& combo) {
    for (const char* item : {"Sine", "Triangle", "Ramp", "Square", "Random"}) combo.AddItem(item);
}

void FillFilterTypeCombo(CParamControl& combo) {
    for (const char* item : {"Low Pass", "High Pass", "Band Pass", "Band Stop"}) combo.AddItem(item);
}

void FillDxPluginListBox(CParamControl& listBox) {
    CDxPluginList& list = GetDxPluginList();
    if (!list.IsLoaded()) list.Enumerate();
    for (const auto& entry : list.GetEntries()) listBox.AddItem(entry->m_name);
}

// Codes 0 to 3 read the slider itself, 5 takes the position passed in, and 6 and 7 jump to the
// ends; 4 and anything above 7 leave the effect untouched.
int ScrollMixSlider(CEffects* effect, const CParamControl& slider, unsigned code, int position) {
    int percent;
    if (code <= 3)
        percent = slider.GetPosition();
    else if (code == 5)
        percent = position;
    else if (code == 6)
        percent = 0;
    else if (code == 7)
        percent = 100;
    else
        return -1;
    if (effect) effect->SetMix(percent);
    return percent;
}
