#pragma once
// Saving a paused music's frame as a WAV file (the mixer's and the wave
// editor's "Save Frame"): the proposed name, the save dialog and the write.
// UI thread only.
#include <functional>
#include <string>

class CDeckEngine;
class CMedia;
class QWidget;

// The media's path without its extension, then where the paused frame starts as hhmmssxx.
std::string ProposedFrameFileName(CMedia* media);

// The file to write, given the proposed name; empty when cancelled.
using FrameFileAsker = std::function<std::string(const std::string& proposed)>;

// Asks for the file (the save dialog over parent unless ask is given), then
// writes the frame of the deck engineAfter finds once the question is answered:
// the media may have been unloaded meanwhile, and then nothing is written. A
// file that cannot be written is said in a message.
void SaveFrameWithDialog(QWidget* parent, CMedia* media, const FrameFileAsker& ask,
                         const std::function<CDeckEngine*()>& engineAfter);
