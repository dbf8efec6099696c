// Control tags of spoken texts and the SSML handed to espeak-ng.
#include <gtest/gtest.h>

#include "platform/speech/SpeechMarkup.h"

namespace {

// Compares the SSML built from tagged and untagged texts, and the list of tags parsed from a
// control text, with exact expected results. ToSsml turns tags into elements, escapes the
// remaining text and closes whatever is still open at the end, while ParseTags keeps only the tags
// and their values.
TEST(SpeechMarkup, TaggedTextsBecomeSsml)
{
    struct Case {
        const char* text;
        const char* ssml;
    };
    // Speed becomes a percentage of the base rate: 350 / 175 is 200%, and extreme values end at
    // 257% and 45%. A reset closes the pitch element but opens the volume again, so volume
    // outlasts it.
    const Case cases[] = {
        {"The song is Alpha\\Pau=400\\from", "<speak>The song is Alpha<break time=\"400ms\"/>from</speak>"},
        {"a\\pAU=250\\b", "<speak>a<break time=\"250ms\"/>b</speak>"},
        {"slow \\Spd=350\\fast", "<speak>slow <prosody rate=\"200%\">fast</prosody></speak>"},
        {"\\Spd=9999\\x\\spd=1\\y", "<speak><prosody rate=\"257%\">x<prosody rate=\"45%\">y</prosody></prosody></speak>"},
        {"\\Pit=80\\up\\Rst\\ back", "<speak><prosody pitch=\"80\">up</prosody> back</speak>"},
        {"\\Vol=32767\\soft \\Rst\\still soft",
         "<speak><prosody volume=\"49\">soft </prosody><prosody volume=\"49\">still soft</prosody></speak>"},
        {"say \\Emp\\ this word", "<speak>say  <emphasis>this</emphasis> word</speak>"},
        {"\\Emp\\last", "<speak><emphasis>last</emphasis></speak>"},
        {"a \\Chr=Whisper\\b \\Pau\\ \\Pau=x\\c", "<speak>a b  c</speak>"}, // unknown or malformed: dropped
        {"back\\\\slash", "<speak>back\\slash</speak>"},
        {"open \\Pau=400 end", "<speak>open \\Pau=400 end</speak>"}, // no closing backslash: text
        {"<b>&amp;</b> 1 > 0", "<speak>&lt;b&gt;&amp;amp;&lt;/b&gt; 1 &gt; 0</speak>"},
        {"\\Pau=999999\\", "<speak><break time=\"60000ms\"/></speak>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeechMarkup::ToSsml(c.text, true, 175), c.ssml) << c.text;
}

TEST(SpeechMarkup, UntaggedTextIsAllText)
{
    // With tags switched off the backslashes stay as text, but XML characters are still escaped.
    EXPECT_EQ(SpeechMarkup::ToSsml("\\Pau=9000\\<b>&", false, 175), "<speak>\\Pau=9000\\&lt;b&gt;&amp;</speak>");
}

TEST(SpeechMarkup, ControlTextsGiveTheirTagsInOrder)
{
    // The closing backslash of one tag is followed directly by the opening one of the next; that
    // pair must not be read as an escaped backslash. The words and the unknown tag leave no entry.
    const std::vector<SpeechTag> tags = SpeechMarkup::ParseTags("\\rst\\ words \\Spd=200\\\\PIT=10\\\\Vol=4294967295\\\\Foo\\");
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0].kind, SpeechTag::Reset);
    EXPECT_EQ(tags[1].kind, SpeechTag::Speed);
    EXPECT_EQ(tags[1].value, 200u);
    EXPECT_EQ(tags[2].kind, SpeechTag::Pitch);
    EXPECT_EQ(tags[2].value, 10u);
    EXPECT_EQ(tags[3].kind, SpeechTag::Volume);
    // The largest 32-bit value comes through unchanged, so parsing itself does not limit it.
    EXPECT_EQ(tags[3].value, 4294967295u);
}

} // namespace
