/*
 * Command states are worked out in two steps: a snapshot is taken of the document and settings,
 * then a switch maps each command id to enabled and ticked values from that snapshot alone. One
 * snapshot can therefore serve many ids in the same pass.
 */
#include "desk/FrameCommandRules.h"

#include "app/DeckoraDoc.h"
#include "app/Settings.h"

CFrameState CFrameState::Of(const CDeckoraDoc* doc, const CAppSettings& settings)
{
    CFrameState s;
    // Only the address is kept, so the settings must outlive the snapshot. It is set before the
    // document test, which lets ticks follow the settings even with no document.
    s.settings = &settings;
    if (!doc)
        return s;
    s.hasDoc = true;
    s.actions = doc->GetSequence().GetSize();
    s.media = doc->GetMediaCount();
    s.mixPlaying = doc->IsMixPlaying() != 0;
    s.clockRunning = doc->IsClockRunning() != 0;
    s.recording = doc->IsRecording() != 0;
    s.masterFade = doc->m_masterFadeState != 0;
    s.loop = doc->m_loop != 0;
    return s;
}

CFrameCommandState FrameCommandState(int id, const CFrameState& st, bool* known)
{
    if (known)
        *known = true;
    const bool actions = st.actions > 0;
    const auto enabled = [](bool on) { return CFrameCommandState{on, -1}; };
    // A ticked entry is enabled unless the second argument says otherwise, as 8116 does while the
    // clock is stopped.
    const auto ticked = [](bool on, bool enabledToo = true) { return CFrameCommandState{enabledToo, on ? 1 : 0}; };
    const CAppSettings* s = st.settings;
    CFrameCommandState result;
    switch (id) {
    case 8049: case 8052: case 8053: case 8054: case 8055: case 8056: case 8065: result = enabled(actions); break;
    case 8050: result = enabled(st.clockRunning); break;
    case 8051: result = enabled(st.media > 0); break;
    case 8057: result = ticked(st.recording); break;
    case 8058: result = enabled(actions && !st.mixPlaying); break;
    case 8059: result = enabled(actions && st.mixPlaying); break;
    case 8060: result = enabled(true); break;
    // These two bits work inverted: a set bit removes the tick. With tmode 1, 8112 is unticked and
    // 8113 ticked.
    case 8112: result = ticked(s && (s->tmode & 1) == 0); break;
    case 8113: result = ticked(s && (s->tmode & 2) == 0); break;
    case 8114: result = ticked(s && s->autoArrange); break;
    case 8115: result = ticked(st.loop); break;
    case 8116: result = ticked(st.masterFade, st.clockRunning); break;
    case 8117: result = enabled(actions); break;
    case 8118: result = ticked(s && s->speedBack); break;
    case 8119: result = ticked(s && s->cueMode); break;
    // The four ids act as one choice: mixerList 2 ticks 8202 alone, and a value outside 0 to 3
    // ticks none.
    case 8200: case 8201: case 8202: case 8203: result = ticked(s && s->mixerList == id - 8200); break;
    case 8210: result = ticked(s && s->controlOut); break;
    case 8211: result = ticked(s && s->controlVol); break;
    case 8212: result = ticked(s && s->controlEq); break;
    case 8003: result = enabled(s && s->voice != 0); break;
    case 8002: case 8004: case 8005: case 8007: case 8008: case 8010: case 8015: case 8090: case 8091:
    case 32044: case 32054: case 32262: case 32300: case 32110:
        result = enabled(true);
        break;
    case 32221: case 32222: result = enabled(st.media > 0); break;
    case 8064: result = enabled(actions && !st.mixPlaying); break;
    case 32307: result = ticked(s && s->abm == 1); break;
    case 32308: result = ticked(s && s->aum == 1); break;
    default:
        if (known)
            *known = false;
        // An unknown id leaves before the document test, so it comes back enabled and without a
        // tick even when there is no document.
        return result;
    }
    // Only the enabled flag is overridden, so an entry can be greyed and still show its tick.
    if (!st.hasDoc)
        result.enabled = false;
    return result;
}
