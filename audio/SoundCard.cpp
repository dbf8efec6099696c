/*
 * Opens one output card at a 16-bit format, then looks up the level, tone, mute and record-source
 * controls of its mixer and keeps a record for each. The device id must be set before Open, which
 * opens the device first because a card without a mixer still works. BindMixer rebuilds the
 * records, and later level, tone and mute calls take the control id from them, so an absent
 * control gives 0 without reaching the mixer. The record level is bound only when a record source
 * is selected. Output volume and pan bypass the mixer and go to the device.
 */
#include "audio/SoundCard.h"

#include "platform/mixer/MixerSystem.h"
#include "platform/sound/SoundSystem.h"

#include <cstdio>

namespace {
constexpr int kInvalidParam = -2147024809; // the "invalid parameter" result of the output level calls
constexpr int kMixerError = 1;            // a line the mixer does not have
} // namespace

CSoundCard::CSoundCard(int index) : m_index(index)
{
    // Until Open stores a format, the card reports zero channels and a zero rate, whatever
    // defaults SoundFormat has.
    m_primaryFormat = SoundFormat{};
    m_primaryFormat.channels = 0;
    m_primaryFormat.samplesPerSec = 0;
    m_primaryFormat.avgBytesPerSec = 0;
    m_primaryFormat.blockAlign = 0;
    m_primaryFormat.bitsPerSample = 0;
}

CSoundCard::~CSoundCard()
{
    // The count is read from m_output, so this must run before the reset below; afterwards
    // GetUnderruns would return 0.
    if (const uint64_t n = GetUnderruns())
        std::fprintf(stderr, "tavellopro: sound card %d \"%s\": %llu underruns\n", m_index + 1, m_deviceName.c_str(),
                     static_cast<unsigned long long>(n));
    m_mixer.reset();
    m_output.reset(); // stops the device; buffers still held by others fall silent
}

int CSoundCard::Open(QObject* window, int mixerId, int rate, int channels, int speakerConfig)
{
    // Stays -1 unless a mixer is bound at the end, so a card that failed to open or has no mixer
    // reports no mixer id.
    m_mixerId = -1;
    if (!CreateDirectSound(window, rate, channels, speakerConfig))
        return 0;
    if (!CreatePrimaryBuffer())
        return 0;
    if (mixerId < 0 || mixerId >= MixerSystem::count())
        return 1; // the card works without mixer controls
    BindMixer(MixerSystem::open(mixerId), mixerId);
    return 1;
}

int CSoundCard::CreateDirectSound(QObject* window, int rate, int channels, int speakerConfig)
{
    if (!window)
        return 0;
    SetPrimaryFormat(rate, channels);
    m_window = window;
    m_speakerConfig = speakerConfig;
    // The casts in SetPrimaryFormat turn a negative rate into a huge unsigned one; this check
    // keeps such a format from reaching openOutput.
    if (rate <= 0 || channels <= 0)
        return 0;
    m_output = SoundSystem::openOutput(m_deviceGuid, m_primaryFormat, m_index + 1);
    return m_output ? 1 : 0;
}

void CSoundCard::SetPrimaryFormat(int rate, int channels)
{
    m_primaryFormat = SoundFormat::pcm(static_cast<uint32_t>(rate), static_cast<uint16_t>(channels), 16);
}

int CSoundCard::CreatePrimaryBuffer()
{
    // The device already runs at the primary format from the moment it opened.
    if (!m_output || !ApplyPrimaryFormat())
        return 0;
    SetSpeakerConfig(m_speakerConfig);
    return 1;
}

// Changes nothing on the device: it only compares rate and channel count. If 48000 Hz stereo was
// asked for and the device runs at 44100 Hz, the result is 0 and Open fails.
int CSoundCard::ApplyPrimaryFormat()
{
    const SoundFormat& f = m_output->format();
    return f.samplesPerSec == m_primaryFormat.samplesPerSec && f.channels == m_primaryFormat.channels ? 1 : 0;
}

int CSoundCard::SetSpeakerConfig(int config)
{
    // Nothing on Linux matches a speaker configuration: accepted and ignored.
    m_speakerConfig = config;
    return 0;
}

void CSoundCard::BindMixer(std::unique_ptr<SystemMixer> mixer, int mixerId)
{
    // Control ids belong to the mixer they were read from, so all records and sources are emptied
    // before the old mixer is destroyed by the assignment below. This also invalidates the record
    // level, which stays so until SelectRecordSource.
    for (CMixerControl& c : m_controls)
        c.Clear();
    m_sources.clear();
    m_sourceSelector = -1;
    m_mixer = std::move(mixer);
    m_mixerId = mixerId;
    // Must follow the assignment of m_mixer, which it queries; it copes with a null mixer itself.
    LoadRecordSources();
    if (!m_mixer)
        return;

    m_mixerDestinations = m_mixer->destinations();
    m_mixerManufacturer = m_mixer->manufacturer();
    m_mixerName = m_mixer->name();
    MixerLineInfo speakers;
    if (m_mixer->findLine(MixerLineKind::Speakers, speakers)) {
        m_speakerChannels = speakers.channels;
        if (speakers.controls > 0) {
            QueryControl(m_controls[kSpeakerVolume], speakers.id, MixerControlKind::Volume);
            QueryControl(m_controls[kSpeakerBass], speakers.id, MixerControlKind::Bass);
            QueryControl(m_controls[kSpeakerTreble], speakers.id, MixerControlKind::Treble);
        }
    }

    GetLineControl(m_controls[kWaveMute], MixerLineKind::WaveOut, MixerControlKind::Mute);
    GetLineControl(m_controls[kCdVolume], MixerLineKind::CompactDisc, MixerControlKind::Volume);
    GetLineControl(m_controls[kCdMute], MixerLineKind::CompactDisc, MixerControlKind::Mute);
    GetLineControl(m_controls[kMicVolume], MixerLineKind::Microphone, MixerControlKind::Volume);
    GetLineControl(m_controls[kMicMute], MixerLineKind::Microphone, MixerControlKind::Mute);
    GetLineControl(m_controls[kSynthVolume], MixerLineKind::Synthesizer, MixerControlKind::Volume);
    GetLineControl(m_controls[kSynthMute], MixerLineKind::Synthesizer, MixerControlKind::Mute);
    GetLineControl(m_controls[kLineVolume], MixerLineKind::LineIn, MixerControlKind::Volume);
    // Volume and mute must come from the same line, so the volume lookup decides for both. This
    // runs before DropUnscaled: a line input whose volume is dropped later for its range keeps its
    // own mute and is not replaced by the auxiliary input.
    if (!m_controls[kLineVolume].m_valid) {
        // No line input: the auxiliary input stands in for it.
        GetLineControl(m_controls[kLineVolume], MixerLineKind::Auxiliary, MixerControlKind::Volume);
        GetLineControl(m_controls[kLineMute], MixerLineKind::Auxiliary, MixerControlKind::Mute);
    } else {
        GetLineControl(m_controls[kLineMute], MixerLineKind::LineIn, MixerControlKind::Mute);
    }

    // Mutes are left out because they are passed on raw, and a range of 0..1 is normal for them.
    // The record level is checked where it is bound.
    for (Control c : {kSpeakerVolume, kSpeakerBass, kSpeakerTreble, kMicVolume, kLineVolume, kCdVolume, kSynthVolume})
        DropUnscaled(c);
}

void CSoundCard::DropUnscaled(Control c)
{
    // The percent scales divide by the maximum and its half: a range of 0..1 cannot be scaled.
    if (m_controls[c].m_valid && m_controls[c].m_maximum < 2)
        m_controls[c].Clear();
}

// Returns 0 also for a line that exists but has no controls, so callers judge success by the
// record's m_valid, not by the result.
int CSoundCard::GetLineControl(CMixerControl& record, MixerLineKind line, MixerControlKind kind)
{
    record.Clear();
    MixerLineInfo info;
    if (!m_mixer || !m_mixer->findLine(line, info))
        return kMixerError;
    if (info.controls == 0)
        return 0;
    return QueryControl(record, info.id, kind);
}

int CSoundCard::QueryControl(CMixerControl& record, int lineId, MixerControlKind kind)
{
    record.Clear();
    MixerControlInfo info;
    if (!m_mixer || !m_mixer->findControl(lineId, kind, info))
        return kMixerError; // the record stays invalid: a missing control is never used
    record.m_flags = info.flags;
    record.m_id = info.id;
    record.m_minimum = info.minimum;
    record.m_maximum = info.maximum;
    record.m_steps = info.steps;
    record.m_valid = 1;
    return 0;
}

void CSoundCard::LoadRecordSources()
{
    m_sources.clear();
    m_sourceSelector = -1;
    MixerLineInfo waveIn;
    if (!m_mixer || !m_mixer->findLine(MixerLineKind::WaveIn, waveIn))
        return;
    MixerControlInfo selector;
    // A multiplexer is preferred; a mixer-type control is tried only when the input line has none.
    if (!m_mixer->findControl(waveIn.id, MixerControlKind::Multiplexer, selector)
        && !m_mixer->findControl(waveIn.id, MixerControlKind::Mixer, selector))
        return;
    m_sourceSelector = selector.id;
    if (selector.items == 0)
        return;
    std::vector<MixerItem> items;
    if (!m_mixer->items(selector.id, items))
        items.clear();
    // One entry per selector item, even when its details cannot be read: such an entry keeps an
    // empty name, so that list positions still match the selector's items.
    m_sources.assign(selector.items, RecordSource{});
    for (size_t i = 0; i < m_sources.size() && i < items.size(); ++i) {
        MixerLineInfo line;
        if (m_mixer->lineById(items[i].lineId, line)) {
            m_sources[i].name = items[i].name;
            m_sources[i].item = static_cast<int>(i);
        }
    }
}

int CSoundCard::SelectRecordSource(int i)
{
    if (i < 0 || i >= static_cast<int>(m_sources.size()) || !m_mixer)
        return 0;
    std::vector<int32_t> values;
    // The current values are fetched for their count; they are all zeroed and one is set, which
    // makes the choice exclusive. With four values and item 2 the selector receives 0, 0, 1, 0.
    if (!m_mixer->getItemValues(m_sourceSelector, values))
        return 0;
    for (int32_t& v : values)
        v = 0;
    const size_t item = static_cast<size_t>(m_sources[i].item);
    if (item >= values.size())
        return 0;
    values[item] = 1;
    if (!m_mixer->setItemValues(m_sourceSelector, values))
        return 0;

    // The old record describes the previous source's level. It is invalidated first, so if the new
    // source has no usable control, level calls give 0 instead of moving the wrong one.
    m_controls[kRecordLevel].m_valid = 0;
    MixerLineInfo waveIn;
    // The source is already switched here, so a missing level control still counts as success.
    if (!m_mixer->findLine(MixerLineKind::WaveIn, waveIn) || i >= waveIn.connections)
        return 1;
    MixerLineInfo source;
    MixerControlInfo first;
    // The level is simply the first control of the source's line, whatever its kind; DropUnscaled
    // then rejects it when its maximum is below 2.
    if (m_mixer->connection(waveIn.id, i, source) && m_mixer->firstControl(source.id, first)) {
        CMixerControl& r = m_controls[kRecordLevel];
        r.m_flags = first.flags;
        r.m_id = first.id;
        r.m_minimum = first.minimum;
        r.m_maximum = first.maximum;
        r.m_steps = first.steps;
        r.m_valid = 1;
        DropUnscaled(kRecordLevel);
    }
    return 1;
}

std::string CSoundCard::GetRecordSourceName(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_sources.size()))
        return {};
    return m_sources[i].name;
}

// -1 stands for a failed read, which callers cannot tell from a raw value of -1.
int CSoundCard::GetControlValue(int id) const
{
    int32_t v = 0;
    if (!m_mixer || !m_mixer->getValue(id, v))
        return -1;
    return v;
}

int CSoundCard::SetControlValue(int id, int value)
{
    return m_mixer && m_mixer->setValue(id, value) ? 1 : 0;
}

const CMixerControl* CSoundCard::ValidControl(Control c) const
{
    return m_controls[c].m_valid ? &m_controls[c] : nullptr;
}

int CSoundCard::ReadLevelValue(const CMixerControl& r) const
{
    const int v = GetControlValue(r.m_id);
    return v < 0 ? 0 : v; // a failed read counts as the bottom of the scale
}

// A missing control gives 0, which is also the top of the -100..0 scale; use HasControl to tell
// the two apart.
int CSoundCard::GetLevel(Control c) const
{
    const CMixerControl* r = ValidControl(c);
    return r ? r->ToLevelPercent(ReadLevelValue(*r)) : 0;
}

// Returns 1 only when the mixer took the value, 0 when the control is missing or the write failed.
int CSoundCard::SetLevel(Control c, int percent)
{
    const CMixerControl* r = ValidControl(c);
    return r ? SetControlValue(r->m_id, static_cast<int>(r->FromLevelPercent(percent))) : 0;
}

// Like GetLevel but on the scale centred at 0, so a missing control reads as neutral tone.
int CSoundCard::GetTone(Control c) const
{
    const CMixerControl* r = ValidControl(c);
    return r ? r->ToCenteredPercent(ReadLevelValue(*r)) : 0;
}

int CSoundCard::SetTone(Control c, int percent)
{
    const CMixerControl* r = ValidControl(c);
    return r ? SetControlValue(r->m_id, static_cast<int>(r->FromCenteredPercent(percent))) : 0;
}

// Returns the raw value without ReadLevelValue's clamp: 0 without the control, but -1 when the
// read fails.
int CSoundCard::GetMute(Control c) const
{
    const CMixerControl* r = ValidControl(c);
    return r ? GetControlValue(r->m_id) : 0;
}

int CSoundCard::SetMute(Control c, int value)
{
    const CMixerControl* r = ValidControl(c);
    return r ? SetControlValue(r->m_id, value) : 0;
}

// On failure the caller's structure is left untouched.
int CSoundCard::GetCaps(SoundCaps* caps) const
{
    if (!m_output || !caps)
        return 0;
    *caps = m_output->caps();
    return 1;
}

// Without a device this does nothing and returns 0, the same as success, while the getters return
// -1.
int CSoundCard::SetOutputVolume(int volume)
{
    if (!m_output)
        return 0;
    return m_output->setVolume(volume) ? 0 : kInvalidParam;
}

int CSoundCard::SetOutputPan(int pan)
{
    if (!m_output)
        return 0;
    return m_output->setPan(pan) ? 0 : kInvalidParam;
}

int CSoundCard::GetOutputVolume(int* volume) const
{
    if (!m_output)
        return -1;
    if (!volume)
        return kInvalidParam;
    *volume = m_output->volume();
    return 0;
}

int CSoundCard::GetOutputPan(int* pan) const
{
    if (!m_output)
        return -1;
    if (!pan)
        return kInvalidParam;
    *pan = m_output->pan();
    return 0;
}
