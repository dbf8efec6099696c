/*
 * Turns mapping text into two fixed tables and tells which row a note or a controller belongs to.
 * Parse clears the tables and drives a Reader, which goes from one ":" to the next and yields an
 * upper-cased keyword, then its numbers on demand. The keyword's place in the arrays below is the
 * row that gets the numbers, so these arrays, the enums of the class and the tables must share one
 * order. The find methods scan the rows from the top.
 */
#include "desk/MidiMapping.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

// Row k here is row k of the control enum and of m_controls, so moving a name moves the meaning of
// its row. The names are upper case because Keyword() raises the letters it reads.
const char* const kControlKeywords[CMidiMapping::kControlCount] = {
    "VOLUME",     "PAN",        "GAIN",       "BASS",       "MID",        "TREB",       "EFFECTVOL1", "EFFECTVOL2",
    "EFFECTVOL3", "PITCHBEND",  "JOGSLIDER",  "CROSSFADER", "MASTERVOL1", "MASTERVOL2", "MASTERVOL3", "MASTERVOL4"};

struct ButtonName {
    const char* keyword;
    int repeat;
};
// In the order of the button enum, since Parse stores the notes under the index at which it found
// the keyword.
const ButtonName kButtons[CMidiMapping::kButtonCount] = {
    {"CUE", 0},        {"PLAYPAUSE", 0},  {"FRAME", 0},      {"PITCH+", 200},   {"PITCH-", 200},
    {"PITCHKEY1+", 0}, {"PITCHKEY1-", 0}, {"PITCHKEY2+", 0}, {"PITCHKEY2-", 0}, {"JOG+", 200},
    {"JOG-", 200},     {"BACK", 200},     {"FWD", 200},      {"TRACK+", 500},   {"TRACK-", 500},
    {"OUT+", 0},       {"OUT-", 0},       {"EFFECT1", 0},    {"EFFECT2", 0},    {"EFFECT3", 0},
    {"MUTE", 0},       {"LOOP", 0},       {"KILL1", 0},      {"KILL2", 0},      {"KILL3", 0},
    {"BEAT0", 0},      {"BEAT1", 0},      {"BEAT2", 0},      {"BEAT4", 0},      {"BEAT8", 0},
    {"BEAT16", 0},     {"REVERSE", 0},    {"RONDEQ", 0},     {"CUT", 0}};

const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsWord(char c) { return IsBlank(c) || IsLineEnd(c); }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the text item by item; the text ends at its first NUL, as the file's
// terminated buffer always did.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text.substr(0, text.find('\0'))) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Past the end this gives NUL, which is no blank, line end or digit, so callers can look ahead
    // without testing the size.
    char Peek(size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }

    // Blanks, tabs, line ends and "//" comments between items.
    void SkipSpaceAndComments()
    {
        while (!AtEnd()) {
            const char c = Peek();
            if (IsBlank(c) || IsLineEnd(c)) {
                ++m_pos;
            } else if (c == '/' && Peek(1) == '/') {
                while (!AtEnd() && !IsLineEnd(Peek()))
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    // Moves past the next ":"; false when there is none.
    bool NextItem()
    {
        // Whatever stands before the colon is passed over, which drops surplus values and the rest
        // of an unknown item.
        const size_t colon = m_text.find(':', m_pos);
        if (colon == std::string_view::npos) {
            m_pos = m_text.size();
            return false;
        }
        m_pos = colon + 1;
        return true;
    }

    // The word up to a blank or line end, in upper case. Characters past kMaxKeyword are read but
    // not kept, so the position still ends behind the whole word.
    std::string Keyword()
    {
        std::string word;
        for (; !AtEnd() && !EndsWord(Peek()); ++m_pos) {
            if (word.size() < CMidiMapping::kMaxKeyword) {
                const char c = Peek();
                word += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            }
        }
        return word;
    }

    // Skips blanks but no line ends, so an item cannot take numbers from the next line: ":CUE 36"
    // gives noteA 36 and noteB 0. "#3C" is hexadecimal, 3 * 16 + 12 = 60.
    int Value()
    {
        while (!AtEnd() && IsBlank(Peek()))
            ++m_pos;
        if (AtEnd() || IsLineEnd(Peek()))
            return 0;
        int value = 0;
        if (Peek() == '#') {
            ++m_pos;
            value = Number(16);
        } else if (Peek() >= '0' && Peek() <= '9') {
            value = Number(10);
        } else {
            value = NoteName();
        }
        // The rest of the word goes too: "12abc" counts as 12.
        while (!AtEnd() && !EndsWord(Peek()))
            ++m_pos;
        return value;
    }

private:
    // Digits of the base; saturates at INT_MAX.
    int Number(int base)
    {
        // The value is at most INT_MAX before each step, so the product fits a long long and can
        // be compared before it is narrowed.
        long long value = 0;
        for (int d; !AtEnd() && (d = HexDigit(Peek())) >= 0 && d < base; ++m_pos)
            value = value * base + d > INT_MAX ? INT_MAX : value * base + d;
        return static_cast<int>(value);
    }

    // A note name (upper case only) and its octave digit: C3 is 36.
    int NoteName()
    {
        // F#2 has index 6 and gives 6 + 12 * 2 = 30. Without an octave digit the index alone
        // counts; an unknown name gives 0.
        std::string name(1, Peek());
        ++m_pos;
        if (Peek() == '#') {
            name += '#';
            ++m_pos;
        }
        int index = -1;
        for (int i = 0; i < 12; ++i) {
            if (name == kNoteNames[i])
                index = i;
        }
        if (index < 0)
            return 0;
        const char octave = Peek();
        return octave >= '0' && octave <= '9' ? index + 12 * (octave - '0') : index;
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

} // namespace

const char* CMidiMapping::ControlKeyword(int row)
{
    return row >= 0 && row < kControlCount ? kControlKeywords[row] : "";
}

const char* CMidiMapping::ButtonKeyword(int row)
{
    return row >= 0 && row < kButtonCount ? kButtons[row].keyword : "";
}

int CMidiMapping::ButtonRepeat(int row)
{
    return row >= 0 && row < kButtonCount ? kButtons[row].repeat : 0;
}

void CMidiMapping::Parse(std::string_view text)
{
    for (ButtonRow& b : m_buttons)
        b.noteA = b.noteB = -1;
    for (ControlRow& c : m_controls)
        c.controllerA = c.controllerB = 0;

    Reader reader(text);
    // Each round uses up one colon, so the loop ends after the last. A keyword given twice keeps
    // the later values.
    for (;;) {
        reader.SkipSpaceAndComments();
        if (!reader.NextItem())
            return;
        const std::string keyword = reader.Keyword();
        for (int k = 0; k < kControlCount; ++k) {
            if (keyword == kControlKeywords[k]) {
                ControlRow& row = m_controls[k];
                // The order of the reads is the order in the file: ":VOLUME 7 0 7 1" puts
                // controller 7 on channel 0 for side A and on channel 1 for side B.
                row.controllerA = reader.Value();
                row.channelA = reader.Value();
                row.controllerB = reader.Value();
                row.channelB = reader.Value();
                break;
            }
        }
        for (int k = 0; k < kButtonCount; ++k) {
            if (keyword == kButtons[k].keyword) {
                m_buttons[k].noteA = reader.Value();
                m_buttons[k].noteB = reader.Value();
                break;
            }
        }
    }
}

// Cleared rows hold -1, which no MIDI note (0..127) equals, so a button absent from the file is
// not found. On a miss side keeps its value.
int CMidiMapping::FindButton(int note, int* side) const
{
    for (int k = 0; k < kButtonCount; ++k) {
        if (m_buttons[k].noteA == note || m_buttons[k].noteB == note) {
            if (side)
                *side = m_buttons[k].noteA == note ? kSideA : kSideB;
            return k;
        }
    }
    return -1;
}

// Number and channel must both match, so one controller number can serve the two sides on
// different channels.
int CMidiMapping::FindController(int controller, int channel, int* side) const
{
    for (int k = 0; k < kControlCount; ++k) {
        const ControlRow& r = m_controls[k];
        const bool a = r.controllerA == controller && r.channelA == channel;
        if (a || (r.controllerB == controller && r.channelB == channel)) {
            if (side)
                *side = a ? kSideA : kSideB;
            return k;
        }
    }
    return -1;
}
