// Speech voices on a manual-clock virtual card: opening by name, the ranges the
// layer clamps to, the message templates, and what the card plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "DeckEngineRig.h"
#include "audio/ListObjects.h"
#include "audio/SpeechVoice.h"
#include "audio/VoiceName.h"
#include "platform/speech/SpeechChannel.h"

namespace {

// A plain time formatter for the message templates, so that expected texts show the raw
// milliseconds.
std::string Ms(int ms)
{
    return std::to_string(ms) + "ms";
}

// What a card played while a voice spoke: where its sound began and ended.
struct Heard {
    int64_t first = -1; // frame of the first sample that is not silent
    int64_t last = -1;
    int peak = 0;
    int64_t frames = 0; // frames played in all
    // Both ends count, hence the + 1: frames 0 to 44099 are exactly one second. A card that stayed
    // silent keeps first at -1 and gives 0.
    double Seconds() const { return first < 0 ? 0 : double(last - first + 1) / 44100; }
};

class SpeechRig : public ::testing::Test {
protected:
    deckrig::Rig rig;

    SoundOutput* Output() { return rig.card1.GetSoundOutput(); }

    // Waits (wall clock, generous for a loaded machine) until the voice's sound is on the card.
    static bool WaitSounding(const CSpeechVoice& voice)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!voice.IsSounding()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // This does not move the card's clock. The sound has to be played out first, or the flag never
    // falls and the wait times out.
    static bool WaitQuiet(const CSpeechVoice& voice)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (voice.IsSpeaking()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Plays the card in 100 ms steps until the voice's sound has played out (at most `limit` seconds).
    Heard PlayOut(const CSpeechVoice& voice, Heard heard = {}, double limit = 30)
    {
        std::vector<int16_t> pcm(4410 * 2);
        while (voice.IsSounding() && heard.frames < int64_t(limit * 44100)) {
            deckrig::Rig::Out(rig.card1)->advance(4410, pcm.data());
            Note(heard, pcm);
        }
        return heard;
    }
    void Advance(Heard& heard, uint32_t frames)
    {
        std::vector<int16_t> pcm(size_t(frames) * 2);
        deckrig::Rig::Out(rig.card1)->advance(frames, pcm.data());
        Note(heard, pcm);
    }
    // The frame total is raised after the loop, so inside it still marks the start of this buffer:
    // sample 100 of the third 4410-frame buffer is frame 8920. Widening to int first keeps
    // abs(-32768) in range.
    static void Note(Heard& heard, const std::vector<int16_t>& pcm)
    {
        for (size_t i = 0; i < pcm.size() / 2; ++i) {
            const int v = std::max(std::abs(int(pcm[2 * i])), std::abs(int(pcm[2 * i + 1])));
            if (v != 0) {
                if (heard.first < 0)
                    heard.first = heard.frames + int64_t(i);
                heard.last = heard.frames + int64_t(i);
                heard.peak = std::max(heard.peak, v);
            }
        }
        heard.frames += int64_t(pcm.size() / 2);
    }
    // Speaks and plays the whole text out.
    Heard SpeakAll(CSpeechVoice& voice, const std::string& text, int tagged)
    {
        EXPECT_EQ(voice.Speak(text, tagged), 1);
        EXPECT_TRUE(WaitSounding(voice));
        Heard heard = PlayOut(voice);
        EXPECT_TRUE(WaitQuiet(voice));
        return heard;
    }
};

TEST(SpeechVoice, BuildMessageExpandsTheCodes)
{
    CVoiceMessageValues v;
    v.title = "Alpha";
    v.author = "Beta";
    v.genre = "House";
    v.album = "Gamma";
    v.year = "1999";
    v.comment = "Remix";
    v.start = 2500;
    v.end = -1;
    v.mixTime = 60000;
    v.row = 4;
    v.listIndex = 0;
    v.timeText = Ms;
    struct Case {
        const char* templ;
        const char* text;
    };
    // The character after a code is swallowed and a pause put in its place, so "&t end" loses its
    // space and in "&t&a" the second "&" goes and "a" stays as text. A code that ends the template
    // adds no pause. An unknown code gives the pause alone, and a single "&" at the end vanishes.
    const Case cases[] = {
        {"The song is &t from author &a ", "The song is Alpha\\Pau=400\\from author Beta\\Pau=400\\"},
        {"&t end", "Alpha\\Pau=400\\end"},
        {"Now &", "Now "},
        {"&x rest", "\\Pau=400\\rest"},
        {"from &s to &e.", "from 2500ms\\Pau=400\\to \\Pau=400\\"},
        {"&t&a", "Alpha\\Pau=400\\a"},
        {"&l &b &y &C", "House\\Pau=400\\Gamma\\Pau=400\\1999\\Pau=400\\Remix"},
        {"&V &M &H", "4\\Pau=400\\0\\Pau=400\\60000ms"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSpeechVoice::BuildMessage(c.templ, v), c.text) << c.templ;

    CVoiceMessageValues none;
    none.timeText = Ms;
    // Empty values; a code's following "&" is the skipped character, so every other code is text.
    EXPECT_EQ(CSpeechVoice::BuildMessage("&s&e&H&V&M", none), "\\Pau=400\\e\\Pau=400\\V");

    // A media text cannot carry a tag: its backslashes are doubled, which the speech layer reads as text.
    CVoiceMessageValues tricky;
    // The "&" inside the title comes out unchanged: inserted values are not searched for codes
    // again.
    tricky.title = "\\Pau=9000\\<b>&";
    EXPECT_EQ(CSpeechVoice::BuildMessage("&t", tricky), "\\\\Pau=9000\\\\<b>&");
}

TEST(SpeechVoice, LevelsBecomeAmplitudesAndDecibels)
{
    int volume = 1, pan = 1;
    SpeechChannel::volumeAndPan(65535, 65535, volume, pan);
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(pan, 0);
    // Half amplitude is 20 * log10(0.5), about -6.02 dB, given in hundredths as -602.
    SpeechChannel::volumeAndPan(32767, 32767, volume, pan);
    EXPECT_EQ(volume, -602);
    SpeechChannel::volumeAndPan(65535, 0, volume, pan);
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(pan, -10000) << "right side silent";
    // The volume follows the louder side and the pan carries the difference. 6553 of 65535 is a
    // tenth, so the left is 20 dB down and the pan is 2000, positive towards the right.
    SpeechChannel::volumeAndPan(6553, 65535, volume, pan);
    EXPECT_EQ(pan, 2000) << "left side 20 dB down";
    SpeechChannel::volumeAndPan(0, 0, volume, pan);
    EXPECT_EQ(volume, -10000);
}

TEST_F(SpeechRig, VoicesOpenByNameAndReadTheirRangesBack)
{
    ASSERT_TRUE(rig.opened);
    std::vector<CVoiceName*> names;
    ASSERT_EQ(EnumSpeechVoices(names), 1);
    ASSERT_FALSE(names.empty());
    const bool hasBritish = std::any_of(names.begin(), names.end(),
                                        [](const CVoiceName* n) { return n->m_name == "English (Great Britain)"; });
    EXPECT_TRUE(hasBritish);
    DeleteListObjects(names);

    struct Case {
        const char* name;
        SoundOutput* output;
        int opened;
    };
    const Case cases[] = {
        {"", Output(), 1},                        // the engine's default voice
        {"English (Great Britain)", Output(), 1},
        {"English (Great", Output(), 0},          // names match whole
        {"No such voice", Output(), 0},
        {"English (Great Britain)", nullptr, 0},  // no card
    };
    for (const Case& c : cases) {
        CSpeechVoice voice;
        EXPECT_EQ(voice.Open(c.name, c.output), c.opened) << c.name;
        EXPECT_EQ(voice.IsOpen(), c.opened);
        if (!c.opened) {
            EXPECT_EQ(voice.Speak("hello", 1), 0);
            EXPECT_EQ(voice.IsSpeaking(), 0);
            continue;
        }
        // The entries of a range are lowest, highest and default, in that order. The default is
        // what the reset tag brings back at the end of the loop.
        EXPECT_EQ(voice.GetPitchRange()[0], 0);
        EXPECT_EQ(voice.GetPitchRange()[1], 100);
        EXPECT_EQ(voice.GetPitchRange()[2], 50);
        EXPECT_EQ(voice.GetSpeedRange()[0], 80);
        EXPECT_EQ(voice.GetSpeedRange()[1], 450);
        EXPECT_EQ(voice.GetSpeedRange()[2], 175);
        // A value beyond the range is clamped to its end, not refused, so 1000 becomes 450.
        voice.SetSpeed(1000);
        EXPECT_EQ(voice.GetSpeed(), 450u);
        // Two tags back to back: the doubled backslash in the middle closes the first and opens
        // the second.
        voice.Inject("\\Spd=200\\\\Pit=70\\");
        EXPECT_EQ(voice.GetSpeed(), 200u);
        EXPECT_EQ(voice.GetPitch(), 70);
        voice.Inject("\\RST\\");
        EXPECT_EQ(voice.GetSpeed(), 175u);
        EXPECT_EQ(voice.GetPitch(), 50);
    }
}

TEST_F(SpeechRig, SpeakingPlaysOnTheCardUntilTheLastSample)
{
    ASSERT_TRUE(rig.opened);
    CSpeechVoice voice;
    ASSERT_EQ(voice.Open("", Output()), 1);
    ASSERT_EQ(voice.Speak("Tonight on the main floor.", 1), 1);
    // Already set although the manual clock has not moved, so callers can rely on it right after
    // Speak.
    EXPECT_EQ(voice.IsSpeaking(), 1);
    ASSERT_TRUE(WaitSounding(voice));
    EXPECT_EQ(voice.IsSpeaking(), 1) << "nothing has played yet";
    Heard heard = PlayOut(voice);
    EXPECT_TRUE(WaitQuiet(voice)) << "the flag falls once the last sample has played";
    EXPECT_GT(heard.Seconds(), 0.8);
    EXPECT_LT(heard.Seconds(), 4.0);

    // Faster speech is shorter; a pause tag lengthens it by its time.
    voice.SetSpeed(350);
    const Heard fast = SpeakAll(voice, "Tonight on the main floor.", 1);
    // 350 is twice the default speed of 175, so about half the time is expected; 0.75 leaves room
    // for parts that do not shrink evenly.
    EXPECT_LT(fast.Seconds(), heard.Seconds() * 0.75);
    voice.SetSpeed(175);
    const Heard paused = SpeakAll(voice, "Tonight\\Pau=2000\\on the main floor.", 1);
    // The tag asks for 2000 ms. Only 1.5 seconds more are required, because the split also changes
    // how the words around it are spoken.
    EXPECT_GT(paused.Seconds(), heard.Seconds() + 1.5);
}

TEST_F(SpeechRig, TagsInsideAMediaTextAreSpokenAsText)
{
    ASSERT_TRUE(rig.opened);
    CSpeechVoice voice;
    ASSERT_EQ(voice.Open("", Output()), 1);
    CVoiceMessageValues v;
    v.title = "\\Pau=9000\\<b>&";
    const std::string message = CSpeechVoice::BuildMessage("&t", v);
    const Heard tagged = SpeakAll(voice, message, 1);
    // The raw title is spoken with tags turned off, as the measure for the escaped one. Had the
    // pause tag been obeyed, the first length would exceed nine seconds.
    const Heard plain = SpeakAll(voice, v.title, 0);
    EXPECT_GT(tagged.Seconds(), 0.5);
    EXPECT_LT(tagged.Seconds(), 9.0) << "no nine-second pause";
    EXPECT_NEAR(tagged.Seconds(), plain.Seconds(), 0.05) << "the same words as the title typed in";
}

TEST_F(SpeechRig, VolumeLevelIsTheBufferVolume)
{
    ASSERT_TRUE(rig.opened);
    CSpeechVoice voice;
    ASSERT_EQ(voice.Open("", Output()), 1);
    voice.SetVolumeLevel(0);
    const Heard full = SpeakAll(voice, "Level check.", 1);
    // Levels run from -1000 for silence to 0 for full, so -500 halves the amplitude.
    voice.SetVolumeLevel(-500); // 32767 on each side, about -6 dB
    const Heard half = SpeakAll(voice, "Level check.", 1);
    // Stops the test on a voice too quiet to compare, which also keeps the division below away
    // from zero.
    ASSERT_GT(full.peak, 1000);
    EXPECT_NEAR(double(half.peak) / full.peak, 0.5, 0.02);
    voice.SetVolumeLevel(-1000);
    EXPECT_EQ(SpeakAll(voice, "Level check.", 1).peak, 0);
}

TEST_F(SpeechRig, StopAndCloseSilenceAtOnce)
{
    ASSERT_TRUE(rig.opened);
    CSpeechVoice voice;
    ASSERT_EQ(voice.Open("", Output()), 1);
    ASSERT_EQ(voice.Speak("One two three four five six seven eight nine ten.", 1), 1);
    ASSERT_TRUE(WaitSounding(voice));
    Heard heard;
    // Half a second, so the long sentence is still being spoken when Stop is called.
    Advance(heard, 22050);
    EXPECT_GT(heard.peak, 0);
    voice.Stop();
    EXPECT_EQ(voice.IsSpeaking(), 0);
    EXPECT_EQ(voice.IsSounding(), 0);
    // A fresh record, so its peak covers only the second after the stop. Sound left in the card's
    // buffer would show here.
    Heard after;
    Advance(after, 44100);
    EXPECT_EQ(after.peak, 0);

    // Stopping a quiet voice and closing a speaking one are harmless.
    voice.Stop();
    ASSERT_EQ(voice.Speak("Closing while speaking.", 1), 1);
    // Closed without waiting for the sound to start, so speech may still be on its way to the card
    // and must not arrive afterwards.
    voice.Close();
    EXPECT_EQ(voice.IsSpeaking(), 0);
    Heard closed;
    Advance(closed, 44100);
    EXPECT_EQ(closed.peak, 0);
}

} // namespace
