#pragma once
#include <string>

// Rate, tempo and frame-length conversions shared by the music player, the
// property pages and the time edits. No state except the default frame length.

int ScaleBySemitones(unsigned value, int n);
int ScaleByCents(unsigned value, float cents);
int ShiftRateByCents(int value, float cents);
int BeatsToMs(double beats, float bpm);
int FrameValueToMs(double v, float bpm);
// An empty text gives the deck engine's default frame length (the DxBuffer setting).
int ParseFrameLength(const std::string& text, float bpm);
