/*
 * Converts text with backslash tags into SSML in two steps. Split() cuts the text into pieces,
 * asking ReadTag() what each tag means, and SsmlWriter turns the pieces into elements in order,
 * tracking what is open so that Finish() can close it. ParseTags() uses the same Split(), so both
 * entry points agree on what counts as a tag. Untagged text skips Split(), and its backslashes
 * stay as they are.
 */
#include "platform/speech/SpeechMarkup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/speech/SpeechLimits.h"

namespace {

constexpr uint32_t kMaxPauseMs = 60000;

// One piece of a tagged text: text, or a known tag.
struct Piece {
    std::string text;
    std::optional<SpeechTag> tag;
};

bool EqualsNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// Accepts digits only: the first-character test refuses the signs and leading blanks strtoull
// would allow, and the end test refuses trailing characters. Values too large are capped, so
// 4294967296 gives 4294967295.
std::optional<uint32_t> Number(const std::string& text)
{
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (*end)
        return std::nullopt;
    return static_cast<uint32_t>(std::min<unsigned long long>(v, UINT32_MAX));
}

std::optional<SpeechTag> ReadTag(const std::string& body)
{
    const size_t eq = body.find('=');
    std::string name = body.substr(0, eq);
    // Blanks are dropped anywhere in the name, so " S pd=200" still reads as Spd. The value is not
    // trimmed: "Spd= 200" has no valid number and the tag is dropped.
    name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); }), name.end());
    // The test for npos matters: npos + 1 wraps to 0 and would read the whole body as the value.
    const std::optional<uint32_t> value = eq == std::string::npos ? std::nullopt : Number(body.substr(eq + 1));
    struct Known {
        const char* name;
        SpeechTag::Kind kind;
        bool needsValue;
    };
    static const Known known[] = {
        {"pau", SpeechTag::Pause, true}, {"rst", SpeechTag::Reset, false}, {"spd", SpeechTag::Speed, true},
        {"pit", SpeechTag::Pitch, true}, {"vol", SpeechTag::Volume, true}, {"emp", SpeechTag::Emphasis, false},
    };
    for (const Known& k : known)
        if (EqualsNoCase(name, k.name)) {
            if (k.needsValue && !value)
                return std::nullopt;
            return SpeechTag{k.kind, value.value_or(0)};
        }
    return std::nullopt;
}

std::vector<Piece> Split(const std::string& text)
{
    // The last piece is a text piece at every step, so characters can be appended to it.
    // "a\Spd=200\b" gives the text "a", the tag and the text "b"; adjacent tags have an empty text
    // between them.
    std::vector<Piece> pieces(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            pieces.back().text += text[i];
            continue;
        }
        // Must come before the search for a closing backslash, or a doubled backslash would be
        // read as an empty tag and dropped.
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            pieces.back().text += '\\';
            ++i;
            continue;
        }
        const size_t close = text.find('\\', i + 1);
        if (close == std::string::npos) {
            pieces.back().text += text.substr(i);
            break;
        }
        if (std::optional<SpeechTag> tag = ReadTag(text.substr(i + 1, close - i - 1))) {
            pieces.push_back({{}, tag});
            pieces.push_back({});
        }
        // The loop's own increment then steps past the closing backslash.
        i = close;
    }
    return pieces;
}

void AppendEscaped(std::string& out, char c)
{
    switch (c) {
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '&': out += "&amp;"; break;
    default: out += c;
    }
}

// The louder side of a tag volume, as espeak-ng's volume (100 is the voice's own).
int VolumePercent(uint32_t v)
{
    // The low 16 bits are the left side, the high 16 the right. A lone 32768 gives 50 percent;
    // with 65535 on the other side the result is 100.
    const uint32_t level = std::max(v & 0xFFFF, v >> 16);
    return int(uint64_t(level) * 100 / 65535);
}

// Builds the document front to back. An open emphasis is always the innermost element, so it is
// closed before any prosody element opens or closes; otherwise the nesting would break.
class SsmlWriter {
public:
    // The lower bound of 1 keeps the division in the speed tag from dividing by zero.
    explicit SsmlWriter(int voiceRate) : m_voiceRate(std::max(1, voiceRate)) { m_out = "<speak>"; }

    // A pending emphasis opens at the first character that is not a space and closes before the
    // next space, so exactly one word is stressed. The pending state survives across pieces: other
    // tags may stand between Emp and its word.
    void Text(const std::string& text)
    {
        for (char c : text) {
            const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
            if (m_emphasisOpen && space)
                CloseEmphasis();
            else if (m_emphasisPending && !space) {
                m_out += "<emphasis>";
                m_emphasisOpen = true;
                m_emphasisPending = false;
            }
            AppendEscaped(m_out, c);
        }
    }

    void Tag(const SpeechTag& tag)
    {
        CloseEmphasis();
        switch (tag.kind) {
        case SpeechTag::Pause:
            m_out += "<break time=\"" + std::to_string(std::min(tag.value, kMaxPauseMs)) + "ms\"/>";
            break;
        case SpeechTag::Reset:
            // Prosody elements nest, so going back to the voice's own speed and pitch means
            // closing them all. That ends the volume too, which this tag must not change, so the
            // last volume is opened again.
            CloseProsody();
            if (m_volume)
                OpenProsody("volume=\"" + std::to_string(*m_volume) + "\"");
            break;
        case SpeechTag::Speed: {
            // Capped while still unsigned: a value above the int range could turn negative and end
            // up at the slowest speed instead of the fastest.
            const int rate = std::clamp<int>(int(std::min<uint32_t>(tag.value, 10000)), kSpeechMinRate, kSpeechMaxRate);
            // Written relative to the voice's own speed: Spd=200 for a voice at 175 gives 20000 /
            // 175, so 114 percent.
            OpenProsody("rate=\"" + std::to_string(rate * 100 / m_voiceRate) + "%\"");
            break;
        }
        case SpeechTag::Pitch:
            OpenProsody("pitch=\"" + std::to_string(std::min<uint32_t>(tag.value, kSpeechMaxPitch)) + "\"");
            break;
        case SpeechTag::Volume:
            m_volume = VolumePercent(tag.value);
            OpenProsody("volume=\"" + std::to_string(*m_volume) + "\"");
            break;
        case SpeechTag::Emphasis:
            m_emphasisPending = true;
            break;
        }
    }

    // An Emp with no word after it was only pending and leaves no element behind.
    std::string Finish()
    {
        CloseEmphasis();
        CloseProsody();
        return m_out + "</speak>";
    }

private:
    void OpenProsody(const std::string& attribute)
    {
        m_out += "<prosody " + attribute + ">";
        ++m_openProsody;
    }
    void CloseProsody()
    {
        for (; m_openProsody > 0; --m_openProsody)
            m_out += "</prosody>";
    }
    void CloseEmphasis()
    {
        if (m_emphasisOpen)
            m_out += "</emphasis>";
        m_emphasisOpen = false;
    }

    int m_voiceRate;
    std::string m_out;
    int m_openProsody = 0;
    std::optional<int> m_volume;
    bool m_emphasisPending = false;
    bool m_emphasisOpen = false;
};

} // namespace

std::string SpeechMarkup::Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        AppendEscaped(out, c);
    return out;
}

std::string SpeechMarkup::ToSsml(const std::string& text, bool tagged, int voiceRate)
{
    SsmlWriter writer(voiceRate);
    if (!tagged) {
        writer.Text(text);
        return writer.Finish();
    }
    for (const Piece& piece : Split(text)) {
        if (piece.tag)
            writer.Tag(*piece.tag);
        else
            writer.Text(piece.text);
    }
    return writer.Finish();
}

std::vector<SpeechTag> SpeechMarkup::ParseTags(const std::string& text)
{
    std::vector<SpeechTag> tags;
    for (const Piece& piece : Split(text))
        if (piece.tag)
            tags.push_back(*piece.tag);
    return tags;
}
