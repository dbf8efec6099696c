#pragma once
#include <string>

// Rate, tempo and frame-length conversions shared by the music player, the
// property pages and the time edits. No state except the default frame length.

int ScaleBySemitones(unsigned value, int n);
int ScaleByCents(unsigned value, float cents);
int ShiftRateByCents(int value, float cents);
int BeatsToMs(double beats, float bpm);
int FrameValueToMs(double v, float bpm);
int ParseFrameLength(const std::string& text, float bpm);

// The program's default frame length (the DxBuffer setting), 500 ms until the
// settings loader gives another value.
int GetDefaultFrameLength();
void SetDefaultFrameLength(int ms);
