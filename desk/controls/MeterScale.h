#pragma once
// The segment arithmetic of the level meter, without pixels: how many
// segments a bar has, where its amber and red zones begin, and how many
// segments a level lights. Pure; any thread.

class CMeterScale {
public:
    // Segments along a bar of the length; the six-band display uses two-pixel segments.
    static int SegmentCount(int length, int segmentSize, bool bands);
    // The segment indices (from 1) where the amber and the red zone begin.
    static int AmberStart(int count, bool bands);
    static int RedStart(int count, bool bands);
    // Segments lit by a level: three quarters of full scale fills the bar but its last segment.
    static int LevelToSegments(int level, int count, int fullScale);
    // The zone of segment i: 0 green, 1 amber, 2 red.
    static int Zone(int i, int count, bool bands);
};
