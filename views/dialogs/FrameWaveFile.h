#pragma once
// Saving a paused music's frame as a WAV file (the mixer's and the wave
// editor's "Save Frame"): the proposed name and the save dialog. UI thread only.
#include <string>

class CDeckEngine;
class CMedia;
class QWidget;

// The media's path without its extension, then where the paused frame starts as hhmmssxx.
std::string ProposedFrameFileName(CMedia* media);
// The save dialog for a ".wav" file, opened on the proposed name; empty when cancelled.
std::string AskFrameWaveFile(QWidget* parent, const std::string& proposed);
// Writes the deck's paused frame to the file under a wait cursor; a file that
// cannot be written is said in a message. True when written.
bool WriteFrameWaveFile(QWidget* parent, CDeckEngine& engine, const std::string& path);
