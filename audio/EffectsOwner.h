#pragma once

// What an effect needs of the media that holds it: the tempo its beat-based
// delays count in. The music media implements it. Read on the UI thread when an
// effect is initialised.
class CEffectsOwner {
public:
    // Tag tempo scaled by the pitch, in beats per minute; 0 when unknown.
    virtual float GetEffectiveTempo() const = 0;

protected:
    ~CEffectsOwner() = default;
};
