/*
 * Receives posted MIDI records as Qt events and routes them by status, either through the built-in
 * scheme or through the mapping tables. Strip and bar moves go to the target, while playing,
 * stopping and bending go to the document. The last channel and time are references to storage
 * outside the object: notes write both, bends write the time, and later messages are judged
 * against them.
 */
#include "desk/MidiDispatch.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/MidiDeskTarget.h"
#include "desk/MidiIn.h"

#include <iterator>
#include <utility>

// The application and the two referenced variables must outlive this object; the target is owned.
CMidiDispatch::CMidiDispatch(CDeckoraApp& app, std::unique_ptr<CMidiDeskTarget> target, std::uint8_t& lastChannel,
                             std::uint32_t& lastTime, QObject* parent)
    : QObject(parent), m_app(app), m_target(std::move(target)), m_lastChannel(lastChannel), m_lastTime(lastTime)
{
}

CMidiDispatch::~CMidiDispatch()
{
    if (m_app.m_pMidiIn)
        m_app.m_pMidiIn->Close();
}

// The factor is about 1/127, so 1 to 127 spread over 450 units: 64 gives about -223.2 and 127
// about 0. Zero jumps to -1000 instead of -450.
double CMidiDispatch::ScaledValue(int v)
{
    return v == 0 ? -1000.0 : v * 0.007874016 * 450 - 450;
}

bool CMidiDispatch::event(QEvent* e)
{
    CMidiRecord record;
    // Other events must go on to QObject, which handles timers and deferred deletion.
    if (!CMidiIn::ReadRecord(e, record))
        return QObject::event(e);
    OnMidiInput(&record);
    return true;
}

void CMidiDispatch::OnMidiInput(const CMidiRecord* record)
{
    const CAppSettings& s = m_app.m_settings;
    if (s.midi != 1 || !m_app.m_pMidiIn || !m_target->IsReady() || !record)
        return;
    const CMidiRecord& r = *record;
    if (s.midiMapping) {
        OnMappedInput(r);
        return;
    }
    const int v = r.data2;
    const double scaled = ScaledValue(v);
    switch (r.status) {
    case 0x90: {
        // The note setting is the note of channel 0: with 60, note 62 plays channel 2. Notes
        // outside the channel range are ignored, as are releases in this scheme.
        const int n = r.data1 - s.note;
        if (n >= 0 && n < m_target->GetChannelCount())
            MidiNote(n, static_cast<int>(scaled), r.time);
        break;
    }
    case 0xB0:
        if (r.data1 == 1 || r.data1 == 7)
            MidiVolume(r.channel, static_cast<int>(scaled), v);
        else if (r.data1 == 10)
            MidiCrossFaderControl(r.channel, v);
        break;
    // Only the high 7 bits of the bend are used, which puts the centre at 64.
    case 0xE0:
        MidiPitchBend(r.channel, r.data2, r.time);
        break;
    default:
        break;
    }
}

void CMidiDispatch::OnMappedInput(const CMidiRecord& r)
{
    const CMidiIn& midi = *m_app.m_pMidiIn;
    const int v = r.data2;
    int side = CMidiMapping::kSideA;
    switch (r.status) {
    case 0x80:
    case 0x90: {
        // An unmapped note gives a negative index, which also forces the channel to -1 and so
        // stops the call below.
        const int k = midi.FindButton(r.data1, &side);
        const int channel = k >= 0 ? m_target->GetCrossFaderChannel(side) : -1;
        // A side without a channel does nothing.
        if (k < CMidiMapping::kButtonCount && channel >= 0)
            m_target->StripMidiButton(channel, k, r.status == 0x90 ? 0 : 2);
        break;
    }
    case 0xB0: {
        const int k = midi.FindController(r.data1, r.channel, &side);
        // Controller 1 drives the selected strip's volume even when the mapping names it too.
        if (r.data1 == 1) {
            MidiSelectedVolume(v);
        } else if (k == CMidiMapping::CROSSFADER) {
            const int range = m_app.m_settings.cfVol;
            // 127 is handled apart because 63/64 would fall short: with a range of 100 it would
            // give 98. 64 gives 0 and 0 gives -100.
            m_target->CrossFaderControl(CMidiDeskTarget::kCrossFader, v == 127 ? range : range * (v - 64) / 64);
        } else if (k >= 0) {
            const int channel = m_target->GetCrossFaderChannel(side);
            if (channel >= 0)
                m_target->StripMidiControl(channel, k, v);
        }
        break;
    }
    case 0xE0:
        MidiSelectedPitchBend(r.data2, r.time);
        break;
    default:
        break;
    }
}

int CMidiDispatch::ChannelFromMidi(int midiChannel) const
{
    // MIDI channel 1 stands for the channel of the last note, once a note came.
    if (midiChannel == 0 && m_lastChannel != kNoChannel)
        return m_lastChannel;
    return midiChannel;
}

void CMidiDispatch::MidiNote(int n, int value, std::uint32_t time)
{
    // Unsigned subtraction: a time before the last one wraps to a huge interval and so cannot
    // count as a double press.
    const std::uint32_t interval = time - m_lastTime;
    const int doublePress = n == m_lastChannel && interval < kDoublePressMs && m_app.m_settings.beatBeep == 0;
    const int channel = n >= 0 && n < m_target->GetChannelCount() ? n : 0;
    m_target->StripPlay(channel, value, doublePress, interval);
    // Stored only after the test above; otherwise a note would be compared with itself and pass as
    // a double press.
    m_lastTime = time;
    m_lastChannel = static_cast<std::uint8_t>(n);
}

void CMidiDispatch::MidiVolume(int channel, int volume, int v)
{
    ChannelVolume(ChannelFromMidi(channel), volume, v);
}

void CMidiDispatch::MidiSelectedVolume(int v)
{
    const int channel = m_target->GetSelectedChannel();
    if (channel >= 0)
        ChannelVolume(channel, static_cast<int>(ScaledValue(v)), v);
}

// An empty channel returns early, so its fader does not move either.
void CMidiDispatch::ChannelVolume(int channel, int volume, int v)
{
    CDeckoraDoc* doc = m_app.m_pDoc;
    CMedia* media = doc ? doc->GetChannelMedia(channel) : nullptr;
    if (!media)
        return;
    const CAppSettings& s = m_app.m_settings;
    // Starts a stopped media when the fader leaves the bottom: a value of 3 gives -439, which is
    // above a current volume of -1000. The old volume is needed here, so the strip is moved last.
    if (s.autoStart && v < 5 && volume > media->GetVolume() && media->IsStopped())
        doc->PlayMedia(media, doc->GetMixTime());
    if (s.autoStop && v == 0 && media->IsPlaying())
        doc->StopMedia(media, doc->GetMixTime());
    m_target->StripVolume(channel, volume);
}

void CMidiDispatch::MidiCrossFaderControl(int channel, int v)
{
    const CAppSettings& s = m_app.m_settings;
    // By MIDI channel 1 to 5: bender A, jog A, the cross-fader, bender B, jog B.
    const struct {
        int control, range;
    } controls[] = {{CMidiDeskTarget::kPitchBendA, s.pitchBend * 10}, {CMidiDeskTarget::kJogA, s.cfJog},
                    {CMidiDeskTarget::kCrossFader, s.cfVol},          {CMidiDeskTarget::kPitchBendB, s.pitchBend * 10},
                    {CMidiDeskTarget::kJogB, s.cfJog}};
    // Controllers on channels beyond the five entries are ignored.
    if (channel < 0 || channel >= static_cast<int>(std::size(controls)))
        return;
    // The centre 64 gives 0. With a pitchBend of 8 the bender range is 80, and a value of 32 gives
    // 80 * -32 / 64 = -40.
    m_target->CrossFaderControl(controls[channel].control, controls[channel].range * (v - 64) / 64);
}

void CMidiDispatch::MidiPitchBend(int channel, int value, std::uint32_t time)
{
    BendChannel(ChannelFromMidi(channel), value, time);
}

void CMidiDispatch::MidiSelectedPitchBend(int value, std::uint32_t time)
{
    const int channel = m_target->GetSelectedChannel();
    if (channel >= 0)
        BendChannel(channel, value, time);
}

void CMidiDispatch::BendChannel(int channel, int value, std::uint32_t time)
{
    // A fast stream is thinned; the centre and both ends always pass.
    const bool always = value == 0 || value == 64 || value == 127;
    if (!always && time - m_lastTime < kBendThrottleMs)
        return;
    // Only bends that pass move the time on, so a dense stream still gets through about every 10
    // ms.
    m_lastTime = time;
    CDeckoraDoc* doc = m_app.m_pDoc;
    CMedia* media = doc ? doc->GetChannelMedia(channel) : nullptr;
    if (!media)
        return;
    const double range = m_app.m_settings.pitchBend;
    // The centre is set apart because the formula misses zero there: with a range of 8, 64 would
    // give about 0.06, while 0 gives -8 and 127 gives 8.
    const double bend = value == 64 ? 0.0 : range * value * 2 / 127 - range;
    doc->BendMediaPitch(media, doc->GetMixTime(), bend, 0);
}
