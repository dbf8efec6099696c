#pragma once
// The cross-fader's volume law: the volumes of sides A and B for a fader
// position x in -c..c, for the six fade types. Integer maths in the written
// order (truncating towards zero), as the recorded mixes expect. Pure.
struct CrossFadeVolumes {
    int a;
    int b;
};

class CCrossFadeLaw {
public:
    static constexpr int kSilent = -1000;

    // The share of a linear type (1..4); 0 for the others.
    static int Share(int type);
    // m and l are the sides' base volumes (0 when the fader drives the volumes
    // themselves); c is the half range, at least 1.
    static CrossFadeVolumes Apply(int x, int c, int type, int m, int l);
    // The delay of an automatic cross-fade's fade-out for the fade type.
    static int FadeOutDelay(int type, int mixDuration);
    // The fader position that matches two volumes (used when a selector
    // changes); limited to -c..c.
    static int PositionFor(int volumeA, int volumeB, int c, int type);
};
