#include "desk/FunctionKeys.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/KeyStrip.h"

#include <algorithm>

namespace {

constexpr int F9 = 7208, F10 = 7209, F11 = 7210, F12 = 7211;

bool OnSideB(int command)
{
    return (command >= 7204 && command <= 7207) || command == F11 || command == F12;
}

CKeyStrip* StripOf(int channel, const CFunctionKeys::Context& c)
{
    return channel >= 0 && c.strip ? c.strip(channel) : nullptr;
}

} // namespace

void CFunctionKeys::SetHeld(int command, bool held)
{
    if (command >= F9 && command <= F12)
        m_held[command - F9] = held;
}

bool CFunctionKeys::IsHeld(int command) const
{
    return command >= F9 && command <= F12 && m_held[command - F9];
}

void CFunctionKeys::OnKey(int command, int code, const Context& c)
{
    if (command < kFirst || command > kLast || !c.strip)
        return;
    if (command >= F9 && c.alternate != 0)
        return OnKeyAlt(command, c);
    CKeyStrip* strip = StripOf(OnSideB(command) ? c.channelB : c.channelA, c);
    if (!strip)
        return;
    if (command < F9) {
        strip->PitchKey((command - kFirst) % 4, code);
        return;
    }
    if (command == F9 || command == F11) {
        bool& held = command == F9 ? m_cueAHeld : m_cueBHeld;
        if (code != 2) {
            // The keyboard's auto-repeat does not press the cue again.
            if (!held) {
                strip->Cue(code);
                held = true;
            }
        } else {
            strip->Cue(2);
            held = false;
        }
        return;
    }
    if (code != 2)
        strip->PlayPause();
}

void CFunctionKeys::OnKeyAlt(int command, const Context& c)
{
    CKeyStrip* a = StripOf(c.channelA, c);
    CKeyStrip* b = StripOf(c.channelB, c);
    const auto stripOf = [&](int key) { return key == F9 || key == F10 ? a : b; };
    if (CKeyStrip* strip = stripOf(command))
        StepChannelVolume(command, strip, c);
    for (int key = F9; key <= F12; ++key)
        if (key != command && IsHeld(key))
            if (CKeyStrip* strip = stripOf(key))
                StepChannelVolume(key, strip, c);
}

bool CFunctionKeys::StepVolume(int volume, bool raise, int* result)
{
    const int step = volume < -225 ? 20 : 10;
    if (raise ? volume >= 0 : volume < kVolumeFloor)
        return false;
    *result = raise ? std::min(volume + step, 0) : std::max(volume - step, kVolumeFloor);
    return true;
}

void CFunctionKeys::StepChannelVolume(int command, CKeyStrip* strip, const Context& c)
{
    CMedia* media = strip->GetKeyMedia();
    if (!media || !c.doc)
        return;
    int volume = 0;
    if (!StepVolume(media->GetVolume(), command == F10 || command == F12, &volume))
        return;
    c.doc->SetMediaVolume(media, c.doc->GetMixTime(), volume, 0, 1);
    strip->SetVolumeFader(volume);
}
