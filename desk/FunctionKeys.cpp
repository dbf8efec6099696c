/*
 * Turns a function-key command into calls on the decks of the two cross-fader sides. Run picks the
 * channel by side and then takes one of three paths: pitch keys, volume steps while pbKey[4] is
 * set, or cue and play/pause. The held flags live between calls, so releases must reach Run as
 * well as presses.
 */
#include "desk/FunctionKeys.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/Settings.h"
#include "desk/MixerDecks.h"

#include <algorithm>

namespace {
constexpr int kF9 = 7208, kF10 = 7209, kF11 = 7210, kF12 = 7211;

bool SideA(int command)
{
    return command <= 7203 || command == kF9 || command == kF10;
}
} // namespace

int CFunctionKeys::SteppedVolume(int command, int volume)
{
    if (command == kF10 || command == kF12) {
        if (volume >= 0)
            return volume;
        // The step is 20 below -225 and 10 from there up: -230 goes to -210, and -5 stops at 0.
        return std::min(volume + (volume < -225 ? 20 : 10), 0);
    }
    if (volume < -450)
        return volume;
    return std::max(volume - (volume < -225 ? 20 : 10), -450);
}

void CFunctionKeys::Run(int command, int code, int channelA, int channelB, CMixerDecks& decks, CDeckoraDoc* doc,
                        const CAppSettings& settings)
{
    if (command < kFirst || command > kLast)
        return;
    const int channel = SideA(command) ? channelA : channelB;
    if (command < kF9) {
        // Command 7205 gives (7205 - 7200) % 4 = 1, the second pitch key of side B.
        if (channel >= 0)
            decks.PitchKeyDeck(channel, (command - kFirst) % 4, code);
        return;
    }
    const bool down = code != 2;
    // Recorded in both modes and even without a channel, so the flags stay right if the setting
    // changes while a key is down.
    m_held[command - kF9] = down;
    if (settings.pbKey[4] != 0) {
        if (channel >= 0)
            StepChannelVolume(command, channel, decks, doc);
        for (int other = kF9; other <= kF12; ++other) {
            const int otherChannel = SideA(other) ? channelA : channelB;
            if (other != command && m_held[other - kF9] && otherChannel >= 0)
                StepChannelVolume(other, otherChannel, decks, doc);
        }
        return;
    }
    if (channel < 0)
        return;
    if (command == kF9 || command == kF11) {
        int& held = command == kF9 ? m_cueAHeld : m_cueBHeld;
        // Repeated downs are dropped while the key is held, but a release is passed on each time.
        if (down && !held) {
            decks.CueDeck(channel, 0);
            held = 1;
        } else if (!down) {
            decks.CueDeck(channel, 2);
            held = 0;
        }
        return;
    }
    if (down)
        decks.PlayPauseDeck(channel);
}

void CFunctionKeys::StepChannelVolume(int command, int channel, CMixerDecks& decks, CDeckoraDoc* doc)
{
    CMedia* media = decks.GetDeckMedia(channel);
    if (!media || !doc)
        return;
    const int volume = media->GetVolume();
    const int stepped = SteppedVolume(command, volume);
    // Already at its limit: no document change and no fader move.
    if (stepped == volume)
        return;
    doc->SetMediaVolume(media, doc->GetMixTime(), stepped, 0, 1);
    decks.ShowDeckVolume(channel, stepped);
}
