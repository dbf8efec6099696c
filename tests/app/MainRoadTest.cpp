// The program's main road, end to end: the real application object and frame
// on the virtual cards (recording what they play), a file added to the media
// list, loaded on a channel and played through the document's posting
// operations with the frame's own 50 ms timer running the action engine.
#include "app/CardRecordingFixture.h"

#include "audio/DeckEngineRig.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/Music.h"
#include "app/Settings.h"
#include "desk/DTableView.h"
#include "views/library/AutoRunDlg.h"
#include "audio/WaveStream.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRate = 44100;

int FramesAt(int ms)
{
    return int(int64_t(ms) * kRate / 1000);
}

// What a virtual card recorded: interleaved stereo 16-bit samples.
std::vector<int16_t> ReadRecording(const std::string& path)
{
    CWaveStream wave;
    if (wave.OpenFile(path) != 1)
        return {};
    std::vector<uint8_t> bytes(wave.GetDataSize());
    if (wave.Read(bytes.data(), uint32_t(bytes.size())) != int(bytes.size()))
        return {};
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::copy_n(reinterpret_cast<const int16_t*>(bytes.data()), pcm.size(), pcm.data());
    return pcm;
}

// The frame numbers a recording of a position-coded file holds, -1 for silence.
std::vector<int> FrameNumbers(const std::vector<int16_t>& pcm)
{
    std::vector<int> heard;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2)
        heard.push_back(deckrig::Decode(pcm[i], pcm[i + 1]));
    return heard;
}

std::string Describe(const std::vector<Stretch>& runs)
{
    std::string text;
    for (const Stretch& r : runs)
        text += "(" + std::to_string(r.silenceBefore) + " silent) [" + std::to_string(r.first) + ".." +
                std::to_string(r.last) + "] ";
    return text;
}

// A stereo 16-bit WAV at the card's rate; sample(i) gives frame i's left and right.
void WriteStereoWav(const std::string& path, uint32_t frames, const std::function<std::pair<int16_t, int16_t>(uint32_t)>& sample)
{
    std::vector<uint8_t> b;
    const uint32_t data = frames * 4;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    deckrig::Put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    deckrig::Put32(b, 16);
    deckrig::Put16(b, 1);
    deckrig::Put16(b, 2);
    deckrig::Put32(b, kRate);
    deckrig::Put32(b, kRate * 4);
    deckrig::Put16(b, 4);
    deckrig::Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    deckrig::Put32(b, data);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto [left, right] = sample(i);
        deckrig::Put16(b, uint16_t(left));
        deckrig::Put16(b, uint16_t(right));
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// A stereo 16-bit sine tone of `ms` milliseconds.
void WriteToneWav(const std::string& path, int ms, double hz, int amplitude)
{
    WriteStereoWav(path, uint32_t(FramesAt(ms)), [&](uint32_t i) {
        const auto v = int16_t(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * i / kRate)));
        return std::pair{v, v};
    });
}

// A sounding stretch of a recording (left channel), in frames.
struct Sound {
    size_t begin;
    size_t end;
};

// The stretches where the left channel sounds (above -38 dB: an MP3's codec
// pre-roll stays below), split at silences of 20 ms or more.
std::vector<Sound> Sounds(const std::vector<int16_t>& pcm)
{
    std::vector<Sound> sounds;
    const size_t frames = pcm.size() / 2;
    size_t quiet = 0;
    for (size_t i = 0; i < frames; ++i) {
        if (std::abs(pcm[2 * i]) <= 400) {
            ++quiet;
            continue;
        }
        if (sounds.empty() || quiet >= size_t(FramesAt(20)))
            sounds.push_back({i, i + 1});
        else
            sounds.back().end = i + 1;
        quiet = 0;
    }
    return sounds;
}

double Rms(const std::vector<int16_t>& pcm, Sound s)
{
    double sum = 0;
    for (size_t i = s.begin; i < s.end; ++i)
        sum += double(pcm[2 * i]) * pcm[2 * i];
    return std::sqrt(sum / double(std::max<size_t>(1, s.end - s.begin)));
}

// Upward zero crossings per second of the left channel.
double Frequency(const std::vector<int16_t>& pcm, Sound s)
{
    int crossings = 0;
    for (size_t i = s.begin + 1; i < s.end; ++i)
        if (pcm[2 * (i - 1)] < 0 && pcm[2 * i] >= 0)
            ++crossings;
    return crossings * double(kRate) / double(std::max<size_t>(1, s.end - s.begin));
}

std::string Describe(const std::vector<Sound>& sounds)
{
    std::string text;
    for (const Sound& s : sounds)
        text += "[" + std::to_string(s.begin) + ".." + std::to_string(s.end) + ") ";
    return text;
}

class MainRoadTest : public CardRecordingTest {
protected:

    // Closes the program without saving the media base (the cards finish
    // their recordings) and reads what card 1 played.
    std::vector<int16_t> CloseAndReadCard1()
    {
        m_answers = {IDNO};
        Stop();
        return ReadRecording(m_recordings.file("card1.wav"));
    }

    // An MP3 made from a 2 s, 440 Hz tone with the system's encoder; empty without one.
    std::string MakeToneMp3()
    {
        const std::string wav = m_files.file("tone.wav");
        const std::string mp3 = m_files.file("tone.mp3");
        WriteToneWav(wav, 2000, 440.0, 12000);
        const std::string command = "lame --quiet -b 192 '" + wav + "' '" + mp3 + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            return {};
        return mp3;
    }

    // Adds the file to the media list and loads it on its channel.
    CMedia* AddAndLoad(const std::string& path)
    {
        CMedia* media = nullptr;
        if (m_app->m_pDoc->AddMediaFile(path, -1, &media, nullptr) != 1 || !media)
            return nullptr;
        return m_app->m_pDoc->LoadMediaIntoChannel(media, 1) == 1 ? media : nullptr;
    }
};

TEST_F(MainRoadTest, WavAddedLoadedPlayedPausedSeekedAndEndedThroughTheFrame)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    ASSERT_NE(doc, nullptr);

    const int frames = kRate * 3;
    const std::string path = m_files.file("road.wav");
    deckrig::WriteIndexWav(path, frames);

    CMedia* media = nullptr;
    int size = 0;
    ASSERT_EQ(doc->AddMediaFile(path, -1, &media, nullptr, &size), 1);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->GetKind(), CMedia::kMusic);
    EXPECT_EQ(doc->GetMediaCount(), 1);
    EXPECT_NEAR(media->GetLength(), 3000, 1);

    ASSERT_EQ(doc->LoadMediaIntoChannel(media, 1), 1);
    const int slot = doc->FindChannelOfMedia(media);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(doc->GetChannelMedia(slot), media);
    ASSERT_NE(m_app->m_pTableView, nullptr);
    EXPECT_EQ(m_app->m_pTableView->GetStripMedia(slot), media);
    EXPECT_TRUE(media->IsStopped());

    // Play: the timer's tick runs the Play action.
    ASSERT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 1);
    ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() != 0; }, 5000));
    EXPECT_EQ(doc->GetRunningCount(), 1);
    ASSERT_TRUE(PumpUntil([&] { return media->GetAbsolutePosition() >= 600; }, 10000));

    // Pause halts the media where it stands and takes it off the running list.
    doc->PauseMedia(media, doc->GetMixTime());
    EXPECT_TRUE(media->IsStopped());
    EXPECT_EQ(doc->GetRunningCount(), 0);
    const int pausedAt = media->GetAbsolutePosition();
    Pump(300);
    EXPECT_TRUE(media->IsStopped());
    EXPECT_EQ(media->GetAbsolutePosition(), pausedAt);

    // Play again goes on from there; then a seek to 2 s.
    ASSERT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 1);
    ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() != 0; }, 5000));
    EXPECT_EQ(media->GetAbsolutePosition(), pausedAt);
    ASSERT_TRUE(PumpUntil([&] { return media->GetAbsolutePosition() >= pausedAt + 300; }, 10000));
    doc->SeekMedia(media, doc->GetMixTime(), 2000);
    EXPECT_GE(media->GetAbsolutePosition(), 2000);

    // The end comes back through the frame and stops the media.
    // The engine falls silent at once; the frame's handling of its message
    // takes the running entry off and rewinds to the cue point.
    ASSERT_TRUE(PumpUntil([&] { return doc->GetRunningCount() == 0; }, 15000));
    EXPECT_TRUE(media->IsStopped());
    EXPECT_EQ(media->GetAbsolutePosition(), media->GetCuePosition());
    EXPECT_TRUE(m_messages.empty());

    const std::vector<Stretch> runs = Stretches(FrameNumbers(CloseAndReadCard1()));
    // From the start to the pause; silence while halted; on from the very next
    // frame; from the seek point to the last frame; then silence only.
    ASSERT_EQ(runs.size(), 3u) << Describe(runs);
    EXPECT_EQ(runs[0].first, 0) << Describe(runs);
    EXPECT_NEAR(runs[0].last + 1, FramesAt(pausedAt), FramesAt(1)) << Describe(runs);
    EXPECT_EQ(runs[1].first, runs[0].last + 1) << Describe(runs);
    EXPECT_GE(runs[1].silenceBefore, FramesAt(200)) << Describe(runs);
    EXPECT_GT(runs[1].last, runs[1].first + FramesAt(200)) << Describe(runs);
    EXPECT_EQ(runs[2].first, FramesAt(2000)) << Describe(runs);
    EXPECT_EQ(runs[2].last, frames - 1) << Describe(runs);
}

TEST_F(MainRoadTest, Mp3PlaysChangesVolumeAndStopsThenASecondStartReadsTheSettingsAndPlaysItToTheEnd)
{
    const std::string mp3 = MakeToneMp3();
    if (mp3.empty())
        GTEST_SKIP() << "no MP3 encoder";

    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    CMedia* media = AddAndLoad(mp3);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->GetKind(), CMedia::kMusic);
    EXPECT_NEAR(media->GetLength(), 2000, 60); // the encoder pads a little

    ASSERT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 1);
    ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() != 0; }, 5000));
    // A volume change (tenths of dB) on the way reaches the sound at once.
    ASSERT_TRUE(PumpUntil([&] { return media->GetAbsolutePosition() >= 300; }, 10000));
    doc->SetMediaVolume(media, doc->GetMixTime(), -60, 0, 0);
    EXPECT_EQ(media->GetVolume(), -60);
    // Half a second more from where the change came (a loaded machine may see
    // 300 ms late), so the lowered stretch measured below is all after it.
    const int changedAt = media->GetAbsolutePosition();
    ASSERT_TRUE(PumpUntil([&] { return media->GetAbsolutePosition() >= changedAt + 500; }, 10000));
    ASSERT_EQ(doc->StopMedia(media, doc->GetMixTime()), 1);
    EXPECT_TRUE(media->IsStopped());
    EXPECT_EQ(doc->GetRunningCount(), 0);
    const int stoppedAt = media->GetAbsolutePosition();
    Pump(200);

    // Settings changed in this run come back in the next.
    m_app->m_settings.dxBuffer = 300;
    m_app->m_settings.dxInterval = 20;
    m_app->m_settings.channelCount = 6;
    std::vector<int16_t> pcm = CloseAndReadCard1();
    EXPECT_TRUE(m_messages.size() == 1 && m_messages[0].rfind("Save changes", 0) == 0);

    std::vector<Sound> sounds = Sounds(pcm);
    ASSERT_EQ(sounds.size(), 1u) << Describe(sounds);
    // The tone up to the stop and no further (the encoder lowers its level by
    // about 3 % and delays it by 25 ms, which the stop then cuts).
    const size_t heard = sounds[0].end - sounds[0].begin;
    EXPECT_NEAR(double(heard), FramesAt(stoppedAt), FramesAt(60)) << stoppedAt;
    const Sound before{sounds[0].begin + size_t(FramesAt(50)), sounds[0].begin + size_t(FramesAt(200))};
    const Sound after{sounds[0].end - size_t(FramesAt(250)), sounds[0].end - size_t(FramesAt(50))};
    EXPECT_NEAR(Rms(pcm, before), 12000 / std::sqrt(2.0), 12000 * 0.05);
    EXPECT_NEAR(Rms(pcm, after) / Rms(pcm, before), std::pow(10.0, -6.0 / 20), 0.02);
    EXPECT_NEAR(Frequency(pcm, sounds[0]), 440.0, 3.0);

    // The second start.
    m_messages.clear();
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(m_app->m_settings.dxBuffer, 300);
    EXPECT_EQ(m_app->m_settings.dxInterval, 20);
    EXPECT_EQ(m_app->m_settings.channelCount, 6);
    EXPECT_EQ(m_app->m_pDoc->GetChannelCount(), 6);
    doc = m_app->m_pDoc;
    EXPECT_EQ(doc->GetMediaCount(), 0);
    media = AddAndLoad(mp3);
    ASSERT_NE(media, nullptr);
    // Posted for later: the frame's timer runs it when it is due.
    const long long ticks = doc->m_ticksRun;
    QElapsedTimer waited;
    waited.start();
    ASSERT_EQ(doc->PlayMedia(media, doc->GetMixTime() + 400), 1);
    EXPECT_FALSE(media->IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() != 0; }, 5000));
    EXPECT_GE(waited.elapsed(), 350);
    EXPECT_GE(doc->m_ticksRun - ticks, 2);
    ASSERT_TRUE(PumpUntil([&] { return doc->GetRunningCount() == 0; }, 15000));
    EXPECT_TRUE(media->IsStopped());

    pcm = CloseAndReadCard1();
    sounds = Sounds(pcm);
    ASSERT_EQ(sounds.size(), 1u) << Describe(sounds);
    EXPECT_NEAR(double(sounds[0].end - sounds[0].begin), FramesAt(2000), FramesAt(60));
    EXPECT_NEAR(Rms(pcm, sounds[0]), 12000 / std::sqrt(2.0), 12000 * 0.05);
    EXPECT_NEAR(Frequency(pcm, sounds[0]), 440.0, 3.0);
}

} // namespace

namespace {

TEST_F(MainRoadTest, ClosingWhileAMediaPlaysAsksAndYesSilencesTheCard)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    const std::string first = m_files.file("first.wav");
    const std::string second = m_files.file("second.wav");
    WriteToneWav(first, 4000, 440.0, 8000);
    WriteToneWav(second, 300, 440.0, 8000);
    CMedia* a = AddAndLoad(first);
    ASSERT_NE(a, nullptr);
    // The second is only listed: playing it loads it on a channel of its own.
    CMedia* b = nullptr;
    ASSERT_EQ(doc->AddMediaFile(second, -1, &b, nullptr), 1);
    ASSERT_NE(b, nullptr);

    ASSERT_EQ(doc->PlayMedia(a, doc->GetMixTime()), 1);
    ASSERT_EQ(doc->PlayMedia(b, doc->GetMixTime()), 1);
    ASSERT_TRUE(PumpUntil([&] { return a->IsPlaying() && b->IsPlaying(); }, 5000));
    EXPECT_EQ(doc->GetRunningCount(), 2);
    EXPECT_GE(doc->FindChannelOfMedia(b), 0);
    EXPECT_NE(doc->FindChannelOfMedia(a), doc->FindChannelOfMedia(b));
    // The short one ends on its own; the long one plays on.
    ASSERT_TRUE(PumpUntil([&] { return doc->GetRunningCount() == 1; }, 10000));
    EXPECT_TRUE(b->IsStopped());

    // Closing asks while a media plays (the mix clock runs); yes closes and
    // silences the card.
    ASSERT_TRUE(a->IsPlaying());
    EXPECT_EQ(doc->m_clockRunning, 1);
    m_answers = {IDNO, IDYES}; // do not save the base; exit
    CMainFrame* frame = Frame();
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0].rfind("Save changes", 0), 0u);
    EXPECT_EQ(m_messages[1], "a media is playing, are you sure you want to exit ?");
    EXPECT_EQ(m_app->m_pDoc, nullptr);
    Stop();
    EXPECT_EQ(m_exitCode, 0);

    const std::vector<int16_t> pcm = ReadRecording(m_recordings.file("card1.wav"));
    const std::vector<Sound> sounds = Sounds(pcm);
    ASSERT_EQ(sounds.size(), 1u) << Describe(sounds);
    // It lasted at least as long as the short one, which ended before the close;
    // a millisecond less, since the tones' samples at their zero crossings lie
    // under the silence threshold.
    EXPECT_GE(sounds[0].end - sounds[0].begin, size_t(FramesAt(299))) << Describe(sounds);
    EXPECT_LT(sounds[0].end - sounds[0].begin, size_t(FramesAt(3500))) << "cut by the close";
}

} // namespace

namespace {

TEST_F(MainRoadTest, AFileGoneSinceItWasListedIsNotPlayedAndTheCardStaysSilent)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    const std::string path = m_files.file("gone.wav");
    WriteToneWav(path, 1000, 440.0, 8000);
    CMedia* media = nullptr;
    ASSERT_EQ(doc->AddMediaFile(path, -1, &media, nullptr), 1);
    ASSERT_NE(media, nullptr);
    std::filesystem::remove(path);

    // Refused each time; named on the error stream once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 0);
    EXPECT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "tavellopro: \"" + path + "\" could not be found: skipped\n");
    Pump(300);
    EXPECT_FALSE(media->IsPlaying());
    EXPECT_EQ(media->GetOpenFlag(), 2); // the last open failed
    EXPECT_EQ(doc->GetRunningCount(), 0);
    EXPECT_EQ(doc->m_clockRunning, 0);
    EXPECT_EQ(doc->GetMediaCount(), 1); // still listed

    const std::vector<int16_t> pcm = CloseAndReadCard1();
    ASSERT_GE(pcm.size(), size_t(FramesAt(200)) * 2); // the card ran, silent
    EXPECT_TRUE(Sounds(pcm).empty());
}

} // namespace

namespace {

// Files at other rates and in mono, made with the system's sox and lame, are played
// on the 44.1 kHz card at their own pitch and length.
TEST_F(MainRoadTest, OtherRatesAndMonoKeepTheirPitchAndLengthOnTheCard)
{
    struct Format {
        const char* name;
        int rate;
        int channels;
    };
    const Format formats[] = {{"s48.wav", 48000, 2}, {"m22.wav", 22050, 1}, {"m32.mp3", 32000, 1}};
    std::vector<std::string> paths;
    for (const Format& f : formats) {
        const std::string path = m_files.file(f.name);
        const bool mp3 = path.ends_with(".mp3");
        const std::string wav = mp3 ? path + ".wav" : path;
        // -R: sox dithers with a fixed seed, so every run encodes the same file (a fresh
        // seed changes the MP3's codec pre-roll enough to move its first audible sample).
        std::string command = "sox -R -n -r " + std::to_string(f.rate) + " -c " + std::to_string(f.channels) +
                              " -b 16 '" + wav + "' synth 1.0 sine 1000 vol 0.3 2>/dev/null";
        if (mp3)
            command += " && lame --quiet -b 128 '" + wav + "' '" + path + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            GTEST_SKIP() << "sox cannot make " << f.name;
        paths.push_back(path);
    }

    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    for (const std::string& path : paths) {
        CMedia* media = AddAndLoad(path);
        ASSERT_NE(media, nullptr) << path;
        ASSERT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 1) << path;
        ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() != 0; }, 5000)) << path;
        ASSERT_TRUE(PumpUntil([&] { return doc->GetRunningCount() == 0; }, 15000)) << path;
        Pump(100); // a gap between them
    }
    const std::vector<int16_t> pcm = CloseAndReadCard1();
    const std::vector<Sound> sounds = Sounds(pcm);
    ASSERT_EQ(sounds.size(), paths.size()) << Describe(sounds);
    for (size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_NEAR(double(sounds[i].end - sounds[i].begin), kRate, FramesAt(60)); // MP3 frames pad a little
        EXPECT_NEAR(Frequency(pcm, sounds[i]), 1000.0, 5.0);
        EXPECT_NEAR(Rms(pcm, sounds[i]), 0.3 * 32767 / std::sqrt(2.0), 0.3 * 32767 * 0.05);
    }
}

} // namespace

namespace {

TEST_F(MainRoadTest, APitchPostedBeforePlayRaisesTheToneAndShortensThePlay)
{
    const std::string path = m_files.file("pitch.wav");
    WriteToneWav(path, 1000, 1000.0, 8000);
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    CMedia* media = AddAndLoad(path);
    ASSERT_NE(media, nullptr);
    doc->SetMediaPitch(media, doc->GetMixTime(), 10.0, 0);
    ASSERT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 1);
    ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() != 0; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return doc->GetRunningCount() == 0; }, 15000));

    const std::vector<int16_t> pcm = CloseAndReadCard1();
    const std::vector<Sound> sounds = Sounds(pcm);
    ASSERT_EQ(sounds.size(), 1u) << Describe(sounds);
    EXPECT_NEAR(double(sounds[0].end - sounds[0].begin), kRate / 1.1, FramesAt(2));
    EXPECT_NEAR(Frequency(pcm, sounds[0]), 1100.0, 5.0);
}

} // namespace

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A damaged base opened over a good one: the good one's file survives a Save,
// which now asks for a name; a refused path leaves the open base as it was.
TEST_F(MainRoadTest, AFailedOpenNeverPutsTheOpenBaseAtRisk)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    const std::string wav = m_files.file("a.wav");
    WriteToneWav(wav, 300, 440.0, 8000);
    CMedia* media = nullptr;
    ASSERT_EQ(doc->AddMediaFile(wav, -1, &media, nullptr), 1);
    const std::string good = m_files.file("good.tvl");
    ASSERT_EQ(doc->OnSaveDocument(good), 1);
    const std::string goodBytes = ReadBytes(good);
    ASSERT_FALSE(goodBytes.empty());

    // A path the open refuses without reading: nothing changes, the flag included.
    ASSERT_EQ(m_app->OpenDocumentFile(good), 1);
    doc->SetModifiedFlag();
    m_answers = {IDNO}; // do not save before opening
    EXPECT_EQ(m_app->OpenDocumentFile(m_files.file("song.mp3")), 0);
    EXPECT_EQ(doc->GetPathName(), good);
    EXPECT_EQ(doc->GetMediaCount(), 1);
    EXPECT_EQ(doc->IsModified(), 1);

    // A damaged base: its error, then an empty untitled document.
    const std::string damaged = m_files.file("damaged.tvl");
    std::ofstream(damaged, std::ios::binary) << goodBytes.substr(0, goodBytes.size() / 2);
    m_messages.clear();
    m_answers = {IDNO};
    EXPECT_EQ(m_app->OpenDocumentFile(damaged), 0);
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_NE(m_messages[1].find(damaged), std::string::npos) << m_messages[1];
    EXPECT_EQ(doc->GetMediaCount(), 0);
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_EQ(doc->GetTitle(), "Untitled");
    EXPECT_EQ(doc->IsModified(), 0);
    EXPECT_NE(Frame()->windowTitle().indexOf(QStringLiteral("Untitled")), -1)
        << Frame()->windowTitle().toStdString();

    // Save asks for a name; cancelling it writes nothing.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    EXPECT_EQ(m_app->OnFileSave(), 0);
    EXPECT_EQ(ReadBytes(good), goodBytes);
}

} // namespace

namespace {

// A stereo WAV whose one channel counts its frames (1, 2, ...) and whose other
// is silent: two of them on the two channels stay readable where they overlap.
void WriteChannelIndexWav(const std::string& path, int frames, int channel)
{
    WriteStereoWav(path, uint32_t(frames), [channel](uint32_t i) {
        const auto v = int16_t(uint16_t(i + 1));
        return channel == 0 ? std::pair<int16_t, int16_t>{v, 0} : std::pair<int16_t, int16_t>{0, v};
    });
}

// The frame numbers one channel of a recording holds, -1 for silence.
std::vector<int> ChannelFrameNumbers(const std::vector<int16_t>& pcm, int channel)
{
    std::vector<int> heard;
    for (size_t i = channel; i < pcm.size(); i += 2)
        heard.push_back(int(uint16_t(pcm[i])) - 1);
    return heard;
}

// A base of two position-coded WAVs (one on each channel), one after the other
// in the sequence, made and saved by the document's own operations; started
// with "/R 1 /C" it plays the mix through the frame's timer and closes at its
// end. The first sound on the card is the first track's first frame, and it
// plays whole; the second joins within one tick.
TEST_F(MainRoadTest, AMixStartedFromTheCommandLinePlaysItsFirstTrackFromItsFirstFrame)
{
    const int framesA = kRate, framesB = kRate / 2;
    const std::string a = m_files.file("a.wav"), b = m_files.file("b.wav");
    WriteChannelIndexWav(a, framesA, 0);
    WriteChannelIndexWav(b, framesB, 1);
    const std::string base = m_files.file("mix.tvl");
    {
        ASSERT_EQ(Start(), 1);
        CDeckoraDoc* doc = m_app->m_pDoc;
        CMedia* first = nullptr;
        CMedia* second = nullptr;
        ASSERT_EQ(doc->AddMediaFile(a, -1, &first, nullptr), 1);
        ASSERT_EQ(doc->AddMediaFile(b, -1, &second, nullptr), 1);
        ASSERT_TRUE(first && second);
        doc->AddMediaToSequence(first, 0, nullptr, nullptr);
        doc->AddMediaToSequence(second, first->GetEndPos() - first->GetStartPos(), nullptr, nullptr);
        ASSERT_EQ(doc->OnSaveDocument(base), 1);
        Stop();
    }

    ASSERT_EQ(Start({base, "/R", "1", "/C"}), 1);
    ASSERT_TRUE(m_app->m_pDoc->IsMixPlaying());
    EXPECT_TRUE(PumpUntil([&] { return m_app->m_pDoc == nullptr; }, 15000)) << "closed at the end of the mix";
    Stop();

    const std::vector<int16_t> pcm = ReadRecording(m_recordings.file("card1.wav"));
    const std::vector<Stretch> first = Stretches(ChannelFrameNumbers(pcm, 0));
    const std::vector<Stretch> second = Stretches(ChannelFrameNumbers(pcm, 1));
    ASSERT_EQ(first.size(), 1u) << Describe(first);
    EXPECT_EQ(first[0].first, 0) << Describe(first);
    EXPECT_EQ(first[0].last, framesA - 1) << Describe(first);
    ASSERT_EQ(second.size(), 1u) << Describe(second);

    // The second joins after one tick's lateness (a loaded machine may add to
    // it), shifted by that lateness and the latency setting to keep in time:
    // never cut by more than that (the card plays in blocks of 10 ms). A gap
    // below 0 is an overlap: the first sounded later than the clock. The gap
    // is the second tick's lateness less the first track's own start lateness
    // (the first plays from its first frame however late it starts), so on a
    // loaded machine the cut can pass the gap: it is held to the lateness the
    // gap itself may have.
    const int firstEnd = first[0].silenceBefore + framesA;
    const int gap = second[0].silenceBefore - firstEnd;
    const int latency = FramesAt(10);
    EXPECT_LE(gap, FramesAt(250)) << Describe(second);
    EXPECT_LE(second[0].first, latency + FramesAt(250)) << Describe(second);
    // It plays to its end, unless the machine is so loaded that the mix's
    // end, kept by the clock, comes before its sound does.
    EXPECT_GE(second[0].last, framesB - 1 - FramesAt(300)) << Describe(second);
    std::printf("[ measured ] second track: %d frames cut, %d frames from the first's end\n", second[0].first, gap);
}

// The auto-run dialog's own OPEN line, split as a shell splits it, given to
// the start-up on a saved base: the mix plays from the chosen entry, loops and
// closes at its end as chosen.
TEST_F(MainRoadTest, TheAutoRunLineStartsTheMixAsItsDialogChose)
{
    const std::string base = m_files.file("mix.tvl");
    const int trackMs = 400;
    {
        ASSERT_EQ(Start(), 1);
        CDeckoraDoc* doc = m_app->m_pDoc;
        for (int i = 0; i < 3; ++i) {
            const std::string path = m_files.file("t" + std::to_string(i) + ".wav");
            deckrig::WriteIndexWav(path, static_cast<uint32_t>(FramesAt(trackMs)));
            CMedia* media = nullptr;
            ASSERT_EQ(doc->AddMediaFile(path, -1, &media, nullptr), 1);
            doc->AddMediaToSequence(media, i * trackMs, nullptr, nullptr);
        }
        ASSERT_EQ(doc->OnSaveDocument(base), 1);
        Stop();
    }
    const struct {
        int run;
        unsigned start;
        int close, loop;
    } cases[] = {{1, 2, 0, 0}, {1, 2, 1, 0}, {1, 2, 0, 1}, {1, 3, 1, 1}, {1, 0, 1, 1}, {0, 2, 1, 1}};
    for (const auto& c : cases) {
        const std::string text = CAutoRunDlg::AutorunText("tavellopro", base, c.run, c.start, c.close, c.loop);
        const size_t open = text.find("OPEN=") + 5;
        std::istringstream line(text.substr(open, text.find("\r\n", open) - open));
        std::vector<std::string> args;
        for (std::string word; line >> word;)
            args.push_back(word);
        ASSERT_EQ(args.front(), "tavellopro");
        args.erase(args.begin());
        const std::string what = text.substr(open, text.find("\r\n", open) - open);

        ASSERT_EQ(Start(args), 1) << what;
        CDeckoraDoc* doc = m_app->m_pDoc;
        EXPECT_EQ(doc->IsMixPlaying() != 0, c.run == 1) << what;
        EXPECT_EQ(doc->m_loop, c.loop) << what;
        EXPECT_EQ(doc->m_closeAtEnd != 0, c.run == 1 && c.close == 1) << what;
        if (c.run && c.start > 0) {
            // Entry n - 1's start, give or take the ticks a loaded machine needs.
            const auto at = static_cast<int>(doc->GetMixTime());
            EXPECT_GE(at, static_cast<int>(c.start - 1) * trackMs) << what;
            EXPECT_LT(at, static_cast<int>(c.start - 1) * trackMs + 300) << what;
        }
        if (c.run && c.close && !c.loop) {
            EXPECT_TRUE(PumpUntil([&] { return m_app->m_pDoc == nullptr; }, 15000)) << what << ": closed at the end";
        }
        m_answers = {IDNO};
        Stop();
    }
}

// Times the clock never shows are refused at once, with their reason; the rest of the line holds.
TEST_F(MainRoadTest, AnImpossibleRunOrCloseTimeIsRefusedWithoutWaiting)
{
    for (const char* time : {"99:99", "25:00"}) {
        testing::internal::CaptureStderr();
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(Start({"/R", time, "1", "/L"}), 1) << time;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_LT(t.elapsed(), 10000) << time;
        EXPECT_NE(err.find(std::string("/R refused: \"") + time + "\" is no time of day"), std::string::npos) << err;
        EXPECT_NE(Frame()->GetPaneText(0).toStdString().find("is no time of day"), std::string::npos) << time;
        EXPECT_FALSE(m_app->m_pDoc->IsMixPlaying()) << time;
        EXPECT_EQ(m_app->m_pDoc->m_loop, 1) << time;
        Stop();
    }
}

} // namespace

namespace {

// A settings folder that cannot be written: the program runs and closes as
// usual and says once, at its close, that its settings were not saved.
TEST_F(MainRoadTest, ASettingsFolderThatCannotBeWrittenIsToldOnceAtClose)
{
    const std::string blocked = m_files.file("not-a-folder");
    std::ofstream(blocked) << "a file where the settings folder should be";
    setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
    ASSERT_EQ(Start(), 1);
    m_app->m_settings.channelCount = 6; // something to save
    testing::internal::CaptureStderr();
    Stop();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_exitCode, 0);
    const std::string line = "tavellopro: the settings could not be saved: \"" + blocked + "/Kelvarn\" cannot be written\n";
    const size_t at = err.find(line);
    EXPECT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find("settings could not be saved", at + line.size()), std::string::npos) << "once: " << err;
}

} // namespace
