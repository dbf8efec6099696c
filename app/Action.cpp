/*
 * Describes the action types and value kinds in two tables, and uses them to turn an action's four
 * raw 32-bit parameter words into text and back. The type in the low 12 bits of the type word
 * picks a row, the row gives each column a kind, and the kind gives the range and tells whether
 * the word holds a float or an integer. The type must therefore be set before a parameter text is
 * read or written. Storing writes one form, while loading accepts two; media, card and row are in
 * neither.
 */
#include "app/Action.h"

#include "app/Media.h"
#include "platform/afx/Archive.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cstring>

namespace {

using TypeInfo = CAction::TypeInfo;

// Indexed by the action type.
const TypeInfo kTypes[CAction::kTypeCount] = {
    {0, 0, nullptr, 0, {}},
    {1, 0, "Play", 4, {{"Vol", 1}, {"Pan", 2}, {"Pos", 3}, {"Pitch", 5}}},
    {1, 1, "Stop", 0, {}},
    {1, 1, "Close", 0, {}},
    {1, 4, "Vol", 1, {{"Vol", 1}}},
    {1, 4, "Pan", 1, {{"Pan", 2}}},
    {1, 1, "Pause", 0, {}},
    {1, 5, "Eff", 2, {{"Effects", 7}, {"Set", 11}}},
    {1, 5, "Controler", 2, {{"Control", 12}, {"Set", 11}}},
    {1, 5, "Frame Eff", 0, {}},
    {0, 0, nullptr, 0, {}},
    {0, 0, nullptr, 0, {}},   // end of play, internal
    {0, 0, nullptr, 0, {}},   // fade-out step, internal
    {1, 9, "Voice", 0, {}},
    {1, 3, "Move", 1, {{"move", 3}}},
    {1, 7, "Frame", 2, {{"frame", 3}, {"pos", 3}}},
    {1, 6, "Bass", 1, {{"Level", 4}}},
    {1, 6, "Mid", 1, {{"Level", 4}}},
    {1, 6, "Treb", 1, {{"Level", 4}}},
    {1, 5, "Out", 1, {{"Out", 6}}},
    {0, 0, nullptr, 0, {}},
    {1, 4, "Gain", 1, {{"Db", 10}}},
    {1, 3, "Seek", 1, {{"pos", 3}}},
    {0, 0, nullptr, 0, {}},   // fade-in step, internal
    {1, 8, "Pitch", 1, {{"pitch", 5}}},
    {1, 5, "Master Fade In", 0, {}},
    {1, 5, "Master Fade Out", 0, {}},
    {1, 8, "Pitch Bend", 1, {{"Bend", 5}}},
    {1, 4, "CFade", 1, {{"Vol", 1}}},
    {1, 2, "Cue", 1, {{"Cue", 3}}},
    {1, 5, "Frame beat", 1, {{"Beat", 9}}},
    {1, 4, "Eff vol", 2, {{"Effects", 7}, {"Vol", 8}}},
};

// With no columns and no name, this row makes the column checks below fail, so a lookup by an odd
// type needs no null test.
const TypeInfo kNoType = {0, 0, nullptr, 0, {}};

// Indexed by the value kind; kind 0 is not used.
const CAction::KindInfo kKinds[13] = {
    {0, 0, 0},
    {-1000, 0, 0},        // volume
    {-1000, 1000, 0},     // pan
    {0, 268435455, 0},    // time or position
    {-100, 100, 0},       // equaliser level
    {-95, 125, 1},        // pitch, percent
    {1, 4, 0},            // output number
    {0, 2, 0},            // effect slot
    {-1000, 0, 0},        // effect volume
    {0, 16, 1},           // beats
    {-20, 20, 0},         // gain, dB
    {0, 1, 0},            // on/off
    {0, 6, 0},            // control number
};

// The whole text, apart from blanks around it.
std::string_view Trimmed(const std::string& text)
{
    // The view points into the caller's string, which must outlive it.
    std::string_view v(text);
    // The cast matters: isspace is undefined for the negative values a plain char can have.
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front())))
        v.remove_prefix(1);
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back())))
        v.remove_suffix(1);
    return v;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

// Store writes the schema 2 layout, and Load still accepts schema 1. A change to the stored fields
// needs a new number here and a branch for it in Load.
SERIAL_IMPLEMENT(CAction, SerialObject, VersionableSchema | 2)

const CAction::TypeInfo& CAction::GetTypeInfo(int type)
{
    // Twelve bits can hold more than the table does: the word 0x8020 gives type 32, one past the
    // last row.
    if (type < 0 || type >= kTypeCount)
        return kNoType;
    return kTypes[type];
}

const CAction::KindInfo* CAction::GetKindInfo(int kind)
{
    // Kind 0 is what unfilled columns of the type table carry, so it gives null like an unknown
    // kind.
    if (kind < 1 || kind > 12)
        return nullptr;
    return &kKinds[kind];
}

CAction::CAction(uint32_t typeWord, CMedia* media) : m_media(media), m_typeWord(typeWord)
{
}

void CAction::CopyFrom(const CAction& other)
{
    m_typeWord = other.m_typeWord;
    // Both pointers are shared with the other action, not owned by either.
    m_media = other.m_media;
    m_card = other.m_card;
    std::memcpy(m_params, other.m_params, sizeof m_params);
    m_start = other.m_start;
    m_length = other.m_length;
    m_row = other.m_row;
    m_startMesure.CopyFrom(other.m_startMesure);
    m_lengthMesure.CopyFrom(other.m_lengthMesure);
    m_fade.CopyFrom(other.m_fade);
    m_fadeStartLevel = other.m_fadeStartLevel;
}

float CAction::GetParamFloat(int i) const
{
    // The index must be 0 to 3. The word is reinterpreted, not converted: 1.0f is kept as
    // 0x3F800000, which GetParam would return as 1065353216.
    return std::bit_cast<float>(m_params[i]);
}

void CAction::SetParamFloat(int i, float value)
{
    m_params[i] = std::bit_cast<uint32_t>(value);
}

std::string CAction::GetMediaName() const
{
    return m_media ? m_media->GetTitle() : std::string();
}

std::string CAction::GetTimeAndMediaText() const
{
    std::string text = CTimeEdit(m_start).GetMinSecText() + " " + GetMediaName();
    if (text.size() > 24) {
        // The byte at the cut is the first one dropped. If a two-byte character fills bytes 23 and
        // 24, byte 24 is a continuation byte, so the cut moves back to 23 and the whole character
        // goes.
        size_t cut = 24;
        // Never split a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

std::string CAction::GetStartText() const
{
    return CTimeEdit(m_start).GetNoHoursText();
}

std::string CAction::GetLengthText() const
{
    return CTimeEdit(m_length).GetNoHoursText();
}

void CAction::GetParamText(int column, std::string& out) const
{
    const TypeInfo& info = GetTypeInfo(GetType());
    // Returns before touching the output, so the caller's former text stays in it.
    if (column < 0 || column >= info.columnCount)
        return;
    const KindInfo* kind = GetKindInfo(info.columns[column].kind);
    char buffer[64];
    std::to_chars_result r;
    // Fixed form with four decimals: 12.5 becomes 12.5000. Even the largest float takes no more
    // than 45 characters, so the buffer is long enough.
    if (kind && kind->isFloat)
        r = std::to_chars(buffer, buffer + sizeof buffer, GetParamFloat(column), std::chars_format::fixed, 4);
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, GetParam(column));
    if (r.ec == std::errc())
        out.assign(buffer, r.ptr);
    else
        out = "0";
}

void CAction::SetParamFromText(int column, const std::string& text)
{
    const TypeInfo& info = GetTypeInfo(GetType());
    if (column < 0 || column >= info.columnCount)
        return;
    const KindInfo* kind = GetKindInfo(info.columns[column].kind);
    if (!kind)
        return;
    std::string_view v = Trimmed(text);
    // from_chars takes a minus sign but no plus, so one plus is dropped here. A plus followed by a
    // minus is kept and makes the parse fail.
    if (v.size() > 1 && v.front() == '+' && v[1] != '-')
        v.remove_prefix(1);
    const char* end = v.data() + v.size();
    if (kind->isFloat) {
        double value = 0.0;
        // Fixed format knows no exponent: 1e2 stops at the letter, the end test fails and the
        // parameter stays.
        const auto r = std::from_chars(v.data(), end, value, std::chars_format::fixed);
        if (r.ec != std::errc() || r.ptr != end || v.empty())
            return;
        // Both comparisons are false for a NaN, which from_chars can produce, so it is not stored.
        if (value >= kind->minimum && value <= kind->maximum)
            SetParamFloat(column, static_cast<float>(value));
    } else {
        // Parsed wider than the parameter, so 3000000000 meets the range test instead of wrapping
        // into it. Within the range the cast below loses nothing.
        long long value = 0;
        const auto r = std::from_chars(v.data(), end, value);
        if (r.ec != std::errc() || r.ptr != end || v.empty())
            return;
        if (value >= kind->minimum && value <= kind->maximum)
            SetParam(column, static_cast<int32_t>(value));
    }
}

int CAction::FindTypeByName(const std::string& name)
{
    for (int type = 0; type < kTypeCount; ++type) {
        // The null test must come first, as a string_view cannot be made from a null name. The
        // whole name must match: Frame does not find Frame beat.
        if (kTypes[type].name && EqualNoCase(kTypes[type].name, name))
            return type;
    }
    return -1;
}

int CAction::SetTypeByName(const std::string& name)
{
    const int type = FindTypeByName(name);
    // 0x8001 set to Stop becomes 0x8002, keeping the sequence flag. The parameter words are not
    // converted, so going from Pitch to Vol leaves float bits to be read as an integer.
    if (type >= 0)
        m_typeWord = (m_typeWord & ~kTypeMask) | static_cast<uint32_t>(type);
    return type;
}

void CAction::SetFade(int period, int divider, int startTime, int elapsed)
{
    m_fade.SetupVolumeFade(period, divider, startTime);
    if (elapsed != 0)
        m_fade.Advance(elapsed);
    // Without a media the start level keeps its former value.
    if (m_media)
        m_fadeStartLevel = m_media->GetVolume();
}

int CAction::EndsPlay() const
{
    const int type = GetType();
    return type == kStop || type == kPause || type == kCue ? 1 : 0;
}

void CAction::Serialize(Archive& ar)
{
    if (ar.IsLoading())
        Load(ar);
    else
        Store(ar);
}

void CAction::Store(Archive& ar)
{
    // The order and widths here are the stored form and must match the schema 2 branch of Load.
    ar << m_typeWord;
    for (uint32_t p : m_params)
        ar << p;
    ar << static_cast<int32_t>(m_start) << static_cast<int32_t>(m_length);
    ar << m_startText.GetText() << m_lengthText.GetText();
    m_startMesure.Serialize(ar);
    m_lengthMesure.Serialize(ar);
    m_fade.Store(ar);
}

void CAction::Load(Archive& ar)
{
    uint32_t schema = ar.GetObjectSchema();
    // Read straight through Serialize, without an object tag: the current form.
    if (schema == Archive::NoObjectSchema)
        schema = 2;
    if (schema != 1 && schema != 2)
        throw ArchiveException(ArchiveException::BadSchema, ar.GetFileName());

    // All is read into locals first, so an archive that throws partway leaves the action
    // unchanged.
    uint32_t typeWord = 0, skipped = 0;
    uint32_t params[4] = {0, 0, 0, 0};
    int32_t start = 0, length = 0;
    std::string startText, lengthText;
    ar >> typeWord;
    if (schema == 2) {
        for (uint32_t& p : params)
            ar >> p;
        ar >> start >> length >> startText >> lengthText;
        // The current form carries the texts but does not keep them.
        startText.clear();
        lengthText.clear();
    } else {
        // Schema 1 has two extra words after the type and only two parameters; the last two stay
        // 0.
        ar >> skipped >> skipped >> params[0] >> params[1] >> start >> length >> startText >> lengthText;
        ar >> skipped >> skipped;
    }
    CMesure startMesure, lengthMesure;
    startMesure.Serialize(ar);
    lengthMesure.Serialize(ar);
    CFade fade;
    fade.Load(ar);

    m_typeWord = typeWord;
    std::memcpy(m_params, params, sizeof m_params);
    m_start = start;
    m_length = length;
    m_startText.SetText(startText);
    m_lengthText.SetText(lengthText);
    m_startMesure.CopyFrom(startMesure);
    m_lengthMesure.CopyFrom(lengthMesure);
    // Only these four settings come over from the stored fade; the rest of what was read is
    // dropped.
    m_fade.SetShape(fade.GetShape());
    m_fade.SetLength(fade.GetLength());
    m_fade.SetDirection(fade.GetDirection());
    m_fade.SetEnabled(fade.IsEnabled());
}
