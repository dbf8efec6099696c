#pragma once
// Speech-engine control tags ("\Pau=400\", "\Spd=200\", "\Rst\"...) read out of a
// text, and the SSML document espeak-ng speaks for a text. Plain functions; any thread.
//
// In a tagged text a tag runs from one backslash to the next; "\\" is a backslash
// of the text itself; a backslash with no closing one is text. Tag names compare
// without regard to case: Pau=N (a pause of N ms), Rst (speed and pitch back to
// the voice's own), Spd=N (words per minute), Pit=N (0..100), Vol=N (0..65535,
// or left | right << 16), Emp (stress the next word). Any other tag is dropped,
// never spoken. Everything that is text is escaped, so no text becomes markup.
#include <cstdint>
#include <string>
#include <vector>

struct SpeechTag {
    enum Kind { Pause, Reset, Speed, Pitch, Volume, Emphasis };
    Kind kind;
    uint32_t value = 0;
};

class SpeechMarkup {
public:
    // The SSML document for a text. `voiceRate` is the speed (words per minute) the
    // voice speaks at, which speed tags are made relative to.
    static std::string ToSsml(const std::string& text, bool tagged, int voiceRate);
    // The known tags of a control text, in order; text between them is ignored.
    static std::vector<SpeechTag> ParseTags(const std::string& text);
    // "<", "&" and ">" as character references.
    static std::string Escape(const std::string& text);
};
