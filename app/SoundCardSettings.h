#pragma once
#include "audio/SoundDevice.h"

#include <functional>

class CDeckoraApp;
class QObject;

// Lists the output devices (need 44.1 kHz, no emulated devices) in place of the sound layer's.
using SoundOutputLister = std::function<int(CSoundDeviceList&, int need44100, int noEmulated)>;

// Makes and opens the application's sound cards, up to four, from the output
// devices and the keys Dx44100, DxEmul, GUIDn, MIXERn, DxFtn, DxChn, DxSpkn and
// MONITOR (a device or mixer found by name is written back), and finds each
// card's capture device. window receives the cards' messages; an empty lister
// asks the sound layer. Without any output device it says "No Sound Card found"
// and gives 0, else 1. UI thread only.
int LoadSoundCardSettings(CDeckoraApp& app, QObject* window, const SoundOutputLister& lister);
