/*
 * Opens a channel to the speech engine, listens for the start and end of its speech, and passes
 * text, control tags, pitch, speed and volume on to it. Open creates the channel and then the
 * sink, and Close ends them in the opposite dependency order. While the voice is closed, the calls
 * that need a channel do nothing or return 0. BuildMessage prepares text that contains control
 * tags, so its result belongs in Speak with tagged set.
 */
#include "audio/SpeechVoice.h"

#include <algorithm>
#include <new>

#include "audio/SpeechNotifySink.h"
#include "audio/VoiceName.h"
#include "platform/speech/SpeechChannel.h"
#include "platform/speech/SpeechEngine.h"

namespace {

constexpr const char* kPauseTag = "\\Pau=400\\";

// A media text inside a tagged message: its backslashes are text, never a tag.
std::string TagSafe(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\\')
            out += '\\';
    }
    return out;
}

} // namespace

// Defined here because the header only declares SpeechChannel, and unique_ptr needs the complete
// type to delete it.
CSpeechVoice::CSpeechVoice() = default;

CSpeechVoice::~CSpeechVoice()
{
    Close();
}

int CSpeechVoice::Open(const std::string& name, SoundOutput* output)
{
    // Reopening drops the former voice first, so a failed open leaves the object closed.
    Close();
    if (!output)
        return 0;
    m_channel = SpeechChannel::open(name, output);
    if (!m_channel)
        return 0;
    // The nothrow form returns null instead of throwing, which lets the channel be dropped again:
    // the voice has both parts or neither.
    m_pSink = new (std::nothrow) CSpeechNotifySink;
    if (!m_pSink) {
        m_channel.reset();
        return 0;
    }
    m_channel->setListener(m_pSink);

    // The engine clamps what it is given, so the extremes read back are the range.
    SetPitch(0);
    m_pitchRange[0] = GetPitch();
    SetPitch(0xFFFF);
    m_pitchRange[1] = GetPitch();
    SetSpeed(0);
    m_speedRange[0] = int(GetSpeed());
    SetSpeed(0xFFFFFFFFu);
    m_speedRange[1] = int(GetSpeed());
    // Sent after the probes, which leave pitch and speed at their maximum; the values read next go
    // into the default slots.
    Inject("\\rst\\");
    m_pitchRange[2] = GetPitch();
    m_speedRange[2] = int(GetSpeed());
    return 1;
}

void CSpeechVoice::Close()
{
    if (m_pSink && m_pSink->IsSpeaking())
        Stop();
    m_channel.reset(); // lets go of the sink before it goes
    delete m_pSink;
    m_pSink = nullptr;
}

int CSpeechVoice::Speak(const std::string& text, int tagged)
{
    if (!m_channel || !m_pSink)
        return 0;
    // Speaking from now on; an empty text may end on the worker before speak() returns.
    m_pSink->SetSpeaking(1);
    if (!m_channel->speak(text, tagged != 0)) {
        // No end notice will clear the flag for a refused text, so it is taken back here.
        m_pSink->SetSpeaking(0);
        return 0;
    }
    return 1;
}

void CSpeechVoice::Stop()
{
    if (m_channel)
        m_channel->stop();
}

void CSpeechVoice::Inject(const std::string& control)
{
    if (m_channel)
        m_channel->inject(control);
}

int CSpeechVoice::IsSpeaking() const
{
    return m_pSink ? m_pSink->IsSpeaking() : 0;
}

int CSpeechVoice::IsSounding() const
{
    return m_channel && m_channel->isPlaying() ? 1 : 0;
}

uint16_t CSpeechVoice::GetPitch() const
{
    return m_channel ? uint16_t(m_channel->pitch()) : 0;
}

void CSpeechVoice::SetPitch(uint16_t pitch)
{
    if (m_channel)
        m_channel->setPitch(pitch);
}

uint32_t CSpeechVoice::GetSpeed() const
{
    return m_channel ? uint32_t(m_channel->rate()) : 0;
}

void CSpeechVoice::SetSpeed(uint32_t speed)
{
    if (m_channel)
        m_channel->setRate(speed);
}

void CSpeechVoice::SetVolumeLR(uint16_t left, uint16_t right)
{
    if (m_channel)
        m_channel->setVolume(left, right);
}

void CSpeechVoice::SetVolumeLevel(int level)
{
    // Out-of-range levels are clamped first, and the division truncates: -500 gives 500 * 65535 /
    // 1000 = 32767, 0 gives 65535. The largest product, 65535000, fits an int.
    const int both = (std::clamp(level, -1000, 0) + 1000) * 65535 / 1000;
    SetVolumeBoth(uint16_t(both));
}

std::string CSpeechVoice::BuildMessage(const std::string& templ, const CVoiceMessageValues& v)
{
    // An empty timeText is checked because calling an empty std::function throws.
    auto time = [&v](int ms) { return ms >= 0 && v.timeText ? v.timeText(ms) : std::string(); };
    auto number = [](int n) { return n >= 0 ? std::to_string(n) : std::string(); };
    std::string out;
    for (size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] != '&') {
            out += templ[i];
            continue;
        }
        if (i + 1 >= templ.size())
            break; // a closing "&" is dropped
        // With title "Blue" and author "Ann", "&t by &a" gives "Blue", the pause tag, then "by
        // Ann". An unknown or valueless code inserts nothing but still pauses. In "&t&a" the pause
        // takes the second "&", so "a" is spoken as a plain letter.
        switch (templ[++i]) {
        case 't': out += TagSafe(v.title); break;
        case 'a': out += TagSafe(v.author); break;
        case 'l': out += TagSafe(v.genre); break;
        case 'b': out += TagSafe(v.album); break;
        case 'y': out += TagSafe(v.year); break;
        case 'C': out += TagSafe(v.comment); break;
        case 's': out += time(v.start); break;
        case 'e': out += time(v.end); break;
        case 'H': out += time(v.mixTime); break;
        case 'V': out += number(v.row); break;
        case 'M': out += number(v.listIndex); break;
        default: break;
        }
        // The character after a code (normally its space) becomes a short pause.
        if (i + 1 < templ.size()) {
            out += kPauseTag;
            ++i;
        }
    }
    return out;
}

int EnumSpeechVoices(std::vector<CVoiceName*>& list)
{
    SpeechEngine& engine = SpeechEngine::instance();
    if (!engine.available())
        return 0;
    // Names are appended, so entries already in the list stay.
    for (const std::string& name : engine.voiceNames())
        list.push_back(new CVoiceName(name));
    return 1;
}

std::string GetDefaultSpeechVoiceName()
{
    return SpeechEngine::instance().defaultVoiceName();
}
