#include "ArchiveBytes.h"

#include "app/Audio.h"
#include "app/Media.h"
#include "app/Music.h"
#include "app/Video.h"
#include "audio/Effects.h"
#include "platform/afx/Archive.h"
#include "platform/afx/MemoryStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using archivebytes::Append;
using archivebytes::AppendText;
using archivebytes::Bytes;

namespace {

// The music of the golden fixture, written by hand from the stream table:
// class tag, then items 1 to 51.
Bytes GoldenMusic()
{
    Bytes b;
    Append(b, {0xFF, 0xFF, 0x02, 0x00, 0x06, 0x00, 'C', 'M', 'u', 's', 'i', 'c'});
    Append(b, {0x04, 0x03, 0x02, 0x01});                         // 1 media id 0x01020304
    AppendText(b, "Hi");                                         // 2 title
    AppendText(b, "/m/a.mp3");                                   // 3 path
    AppendText(b, "");                                           // 4 author
    AppendText(b, "Rock");                                       // 5 genre
    Append(b, {0x38, 0xFF, 0xFF, 0xFF});                         // 6 key shift -200
    Append(b, {0x44, 0xAC, 0x00, 0x00});                         // 7 sample rate 44100
    Append(b, {0x00, 0x00, 0xF0, 0x42});                         // 8 tag tempo 120.0f
    Append(b, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0x40}); // 9 pitch 10.0
    AppendText(b, "");                                           // 10 reserved empty text
    Append(b, {0xE8, 0x03, 0x00, 0x00});                         // 11 start 1000
    Append(b, {0x40, 0x0D, 0x03, 0x00});                         // 12 end 200000
    Append(b, {0x00, 0x00, 0x00, 0x5F});                         // 13 file time
    Append(b, {0x9C, 0xFF, 0xFF, 0xFF});                         // 14 volume -100
    Append(b, {0x03, 0x00, 0x00, 0x00});                         // 15 gain 3
    Append(b, {0x0C, 0xFE, 0xFF, 0xFF});                         // 16 balance -500
    Append(b, {0x41, 0x00, 0x00, 0x00});                         // 17 flags: loop, mid kill
    AppendText(b, "1999");                                       // 18 year
    AppendText(b, "");                                           // 19 reserved text 1
    AppendText(b, "r2");                                         // 20 reserved text 2
    AppendText(b, "1500\tIntro\n-1\t\n9000\tDrop\n");            // 21 locations text
    AppendText(b, "");                                           // 22 album
    AppendText(b, "");                                           // 23 cover path
    AppendText(b, "");                                           // 24 cover name
    AppendText(b, "c");                                          // 25 comment
    Append(b, {0x07, 0x00, 0x00, 0x00});                         // 26 reserved value 3
    Append(b, {0x00, 0x00, 0x00, 0x00});                         // 27 reserved value 1
    Append(b, {0x02, 0x00, 0x00, 0x00});                         // 28 channel
    Append(b, {0x00, 0x00, 0x00, 0x00});                         // 29 reserved value 2
    Append(b, {0x01, 0x00, 0x00, 0x00});                         // 30 output
    Append(b, {0x0A, 0x00, 0x00, 0x00});                         // 31 treble 10
    Append(b, {0xF6, 0xFF, 0xFF, 0xFF});                         // 32 mid -10
    Append(b, {0x00, 0x00, 0x00, 0x00});                         // 33 bass
    Append(b, {0x30, 0x75, 0x00, 0x00});                         // 34 peak maximum 30000
    Append(b, {0x00, 0x00, 0x00, 0x00});                         // 35 once flag
    Append(b, {0x56, 0x34, 0x12, 0x00});                         // 36 stream size
    Append(b, {0x50, 0x34, 0x03, 0x00});                         // 37 length 210000
    Append(b, {0xFF, 0x00, 0x00, 0x00});                         // 38 colour 1
    Append(b, {0xFF, 0xFF, 0xFF, 0x00});                         // 39 colour 2
    Append(b, {0x00, 0x00, 0x00, 0x00});                         // 40 colour 3
    Append(b, {0x01, 0x00, 0x00, 0x00});                         // 41 voice flag
    AppendText(b, "Go");                                         // 42 voice text
    Append(b, {0x02, 0x00, 0x00, 0x00});                         // 43 voice number
    AppendText(b, "8");                                          // 44 frame-length text
    AppendText(b, "YYY");                                        // 45 pick
    AppendText(b, "");                                           // 46 remix
    Append(b, {0x00, 0x00, 0x00, 0x00});                         // 47 effect count
    Append(b, {0x01, 0x00, 0x00, 0x00});                         // 48 stereo mode
    Append(b, {0x01, 0x03, 0x01, 0x10, 0xC0, 0x00, 0x00, 0x00}); // 49 format info
    Append(b, {0x00, 0x00, 0x00, 0x00, 0xD0, 0x07, 0x00, 0x00,   // 50 fade-in: shape 0, 2000 ms,
               0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}); //    direction 0, enabled
    Append(b, {0x01, 0x00, 0x00, 0x00, 0xB8, 0x0B, 0x00, 0x00,   // 51 fade-out: shape 1, 3000 ms,
               0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}); //    direction 1, off
    return b;
}

// A schema-1 media: no format block, so the fades follow the stereo mode.
Bytes SchemaOneMedia(const std::string& path)
{
    Bytes b;
    Append(b, {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'C', 'M', 'e', 'd', 'i', 'a'});
    Append(b, {0x2A, 0x00, 0x00, 0x00}); // media id 42
    AppendText(b, "Old");
    AppendText(b, path);
    AppendText(b, "Band");
    AppendText(b, "");
    Append(b, {0, 0, 0, 0, 0x22, 0x56, 0, 0});   // key shift 0, rate 22050
    Append(b, {0x00, 0x00, 0x48, 0x43});          // tag tempo 200.0f
    Append(b, {0, 0, 0, 0, 0, 0, 0, 0});          // pitch 0
    AppendText(b, "");
    Append(b, {0, 0, 0, 0, 0x10, 0x27, 0, 0});    // start 0, end 10000
    Append(b, {0x09, 0x03, 0x00, 0x00});          // file time 777, replaced when loading
    Append(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); // volume, gain, balance
    Append(b, {0xA0, 0x00, 0x00, 0x00});          // flags: bass and treble kill
    for (int i = 0; i < 8; ++i)
        AppendText(b, "");                        // year .. comment
    for (int i = 0; i < 12; ++i)
        Append(b, {0, 0, 0, 0});                  // reserved 3 .. length
    for (int i = 0; i < 4; ++i)
        Append(b, {0, 0, 0, 0});                  // colours, voice flag
    AppendText(b, "");
    Append(b, {0, 0, 0, 0});                      // voice number
    AppendText(b, "");
    AppendText(b, "");
    AppendText(b, "");
    Append(b, {0, 0, 0, 0, 0, 0, 0, 0});          // effect count, stereo mode
    Append(b, {0, 0, 0, 0, 0xE8, 0x03, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}); // fade-in 1000 ms, on
    Append(b, {0, 0, 0, 0, 0xD0, 0x07, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}); // fade-out 2000 ms
    return b;
}

template <class T = CMedia>
std::unique_ptr<T> ReadOne(const Bytes& bytes)
{
    MemoryStream stream(bytes);
    Archive ar(stream, Archive::Loading);
    T* object = nullptr;
    ar >> object;
    return std::unique_ptr<T>(object);
}

Bytes WriteOne(const SerialObject* object)
{
    MemoryStream stream;
    Archive ar(stream, Archive::Storing);
    ar << object;
    ar.Close();
    return stream.Data();
}

// The media's own stream without object framing.
Bytes SerializeDirect(CMedia& media)
{
    MemoryStream stream;
    Archive ar(stream, Archive::Storing);
    media.Serialize(ar);
    ar.Close();
    return stream.Data();
}

void LoadDirect(CMedia& media, const Bytes& bytes)
{
    MemoryStream stream(bytes);
    Archive ar(stream, Archive::Loading);
    media.Serialize(ar);
}

} // namespace

TEST(MediaStream, GoldenMusicLoadsAndStoresByteForByte)
{
    const Bytes golden = GoldenMusic();
    auto media = ReadOne(golden);
    ASSERT_TRUE(media);
    auto* music = dynamic_cast<CMusic*>(media.get());
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetKind(), 1);
    EXPECT_EQ(music->GetMediaId(), 0x01020304u);
    EXPECT_EQ(music->GetTitle(), "Hi");
    EXPECT_EQ(music->GetPath(), "/m/a.mp3");
    EXPECT_EQ(music->GetGenre(), "Rock");
    EXPECT_EQ(music->GetKeyShift(), -200);
    EXPECT_EQ(music->GetStoredSampleRate(), 44100);
    EXPECT_EQ(music->GetTagTempo(), 120.0f);
    EXPECT_EQ(music->GetPitch(), 10.0);
    EXPECT_FLOAT_EQ(music->GetTempo(), 132.0f);
    EXPECT_EQ(music->GetStartPos(), 1000);
    EXPECT_EQ(music->GetEndPos(), 200000);
    EXPECT_EQ(music->GetFileTime(), 0x5F000000);
    EXPECT_EQ(music->GetVolume(), -100);
    EXPECT_EQ(music->GetGain(), 3);
    EXPECT_EQ(music->GetBalance(), -500);
    EXPECT_EQ(music->IsLooping(), 1);
    EXPECT_EQ(music->GetFlags(), 0x41u);
    EXPECT_EQ(music->GetKillMid(), 1);
    EXPECT_EQ(music->GetKillBass(), 0);
    EXPECT_EQ(music->GetKillTreble(), 0);
    EXPECT_EQ(music->GetYear(), "1999");
    EXPECT_EQ(music->GetReservedText(2), "r2");
    EXPECT_EQ(music->GetComment(), "c");
    EXPECT_EQ(music->GetReservedValue(3), 7);
    EXPECT_EQ(music->GetChannel(), 2);
    EXPECT_EQ(music->GetOutput(), 1);
    EXPECT_EQ(music->GetTreble(), 10);
    EXPECT_EQ(music->GetMid(), -10);
    EXPECT_EQ(music->GetPeakMaximum(), 30000);
    EXPECT_EQ(music->GetOnceFlag(), 0);
    EXPECT_EQ(music->GetStreamSize(), 0x123456);
    EXPECT_EQ(music->GetLength(), 210000);
    EXPECT_EQ(music->GetColour(0), 0xFFu);
    EXPECT_EQ(music->GetColour(1), 0xFFFFFFu);
    EXPECT_EQ(music->GetVoiceFlag(), 1);
    EXPECT_EQ(music->GetVoiceText(), "Go");
    EXPECT_EQ(music->GetVoiceNumber(), 2);
    EXPECT_EQ(music->GetFrameLengthText(), "8");
    EXPECT_EQ(music->GetPick(), "YYY");
    EXPECT_EQ(music->GetStereoMode(), 1);
    const uint8_t info[8] = {1, 3, 1, 16, 192, 0, 0, 0};
    EXPECT_EQ(std::memcmp(music->GetFormatInfo(), info, 8), 0);
    EXPECT_EQ(music->GetFadeIn().GetLength(), 2000);
    EXPECT_EQ(music->GetFadeIn().IsEnabled(), 1);
    EXPECT_EQ(music->GetFadeOut().GetShape(), 1);
    EXPECT_EQ(music->GetFadeOut().GetLength(), 3000);
    EXPECT_EQ(music->GetFadeOut().GetDirection(), 1);
    const CLocationList& loc = music->GetLocations();
    EXPECT_EQ(loc.GetCount(), 3);
    EXPECT_EQ(loc.GetPosition(0), 1500);
    EXPECT_EQ(loc.GetName(0), "Intro");
    EXPECT_TRUE(loc.At(1).IsFree());
    EXPECT_EQ(loc.GetName(2), "Drop");
    // Loading touches neither the list index nor the play state.
    EXPECT_EQ(music->GetListIndex(), -1);
    EXPECT_EQ(music->GetState(), 0u);

    EXPECT_EQ(WriteOne(music), golden);
}

// A base may hold any 32-bit value: start, end, channel and output are held to
// a range where the list's "+ 1", the sheet and the end - start sums stay exact.
TEST(MediaStream, StoredValuesAreHeldToRangeWhereRead)
{
    struct Case {
        int32_t start, end, channel, output;
        int heldStart, heldEnd, heldChannel, heldOutput;
    };
    const int T = CMedia::kMaxStoredTime, N = CMedia::kMaxStoredNumber;
    const Case cases[] = {
        {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, 0, T, N, N},
        {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MIN, T, 0, -N, -N},
        {1000, 200000, -1, 3, 1000, 200000, -1, 3}, // ordinary values stand
    };
    for (const Case& c : cases) {
        Bytes b = GoldenMusic();
        // Offsets of items 11, 12, 28 and 30 in the fixture, checked against its bytes.
        ASSERT_EQ(b[55], 0xE8);
        ASSERT_EQ(b[131], 0x02);
        ASSERT_EQ(b[139], 0x01);
        const auto put = [&](size_t at, int32_t v) {
            for (int i = 0; i < 4; ++i)
                b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
        };
        put(55, c.start);
        put(59, c.end);
        put(131, c.channel);
        put(139, c.output);
        auto media = ReadOne(b);
        ASSERT_TRUE(media);
        EXPECT_EQ(media->GetStartPos(), c.heldStart) << c.start;
        EXPECT_EQ(media->GetEndPos(), c.heldEnd) << c.end;
        EXPECT_EQ(media->GetChannel(), c.heldChannel) << c.channel;
        EXPECT_EQ(media->GetOutput(), c.heldOutput) << c.output;
        EXPECT_EQ(media->GetRangeLength(), std::max(0, c.heldEnd - c.heldStart));
    }
}

TEST(MediaStream, StoringFoldsTheKillsAndRebuildsTheLocationsText)
{
    // A video's own kill setters do nothing: the stored kills are set on the media.
    CVideo video;
    video.CMedia::SetKillBass(1);
    video.CMedia::SetKillTreble(5);
    video.SetLoop(1);
    video.GetLocations().Add(300, "a");
    const Bytes bytes = WriteOne(&video);
    auto loaded = ReadOne(bytes);
    ASSERT_NE(dynamic_cast<CVideo*>(loaded.get()), nullptr);
    EXPECT_EQ(loaded->GetKind(), 2);
    EXPECT_EQ(loaded->GetFlags(), 0xA1u);
    EXPECT_EQ(loaded->GetKillBass(), 1);
    EXPECT_EQ(loaded->GetKillTreble(), 1); // comes back as 0/1
    EXPECT_EQ(loaded->GetKillMid(), 0);
    EXPECT_EQ(loaded->GetLocationsText(), "300\ta\n");
    EXPECT_EQ(video.GetLocationsText(), "300\ta\n");

    // Switching a kill off clears its bit on the next store.
    video.CMedia::SetKillBass(0);
    auto again = ReadOne(WriteOne(&video));
    EXPECT_EQ(again->GetFlags(), 0x81u);
}

TEST(MediaStream, SchemaOneHasNoFormatBlockAndTakesTheFileTime)
{
    auto missing = ReadOne(SchemaOneMedia("/no/such/file.wav"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->GetKind(), 1); // a plain media keeps the base default
    EXPECT_EQ(missing->GetMediaId(), 42u);
    EXPECT_EQ(missing->GetFileTime(), 0);
    EXPECT_EQ(missing->GetTagTempo(), 200.0f);
    EXPECT_EQ(missing->GetEndPos(), 10000);
    EXPECT_EQ(missing->GetKillBass(), 1);
    EXPECT_EQ(missing->GetKillTreble(), 1);
    EXPECT_EQ(missing->GetFadeIn().GetLength(), 1000);
    EXPECT_EQ(missing->GetFadeIn().IsEnabled(), 1);
    EXPECT_EQ(missing->GetFadeOut().GetLength(), 2000);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(missing->GetFormatInfo()[i], 0);

    TempDir dir;
    const std::string path = dir.file("old.wav");
    std::ofstream(path) << "RIFF";
    auto present = ReadOne(SchemaOneMedia(path));
    EXPECT_GT(present->GetFileTime(), 1000000000);

    auto url = ReadOne(SchemaOneMedia("http://radio.example/stream"));
    EXPECT_EQ(url->GetFileTime(), 0);
}

TEST(MediaStream, DirectSerializeKeepsFormatInfoAndFades)
{
    CAudio audio;
    audio.SetTitle("midi");
    const uint8_t info[8] = {50, 0, 0, 0, 0, 0, 0, 0};
    audio.SetFormatInfo(info);
    audio.GetFadeIn().SetLength(4000);
    audio.GetFadeOut().SetEnabled(1);
    const Bytes bytes = SerializeDirect(audio);

    CAudio loaded;
    LoadDirect(loaded, bytes);
    EXPECT_EQ(loaded.GetKind(), 8);
    EXPECT_EQ(loaded.GetTitle(), "midi");
    EXPECT_EQ(loaded.GetFormatInfo()[0], 50);
    EXPECT_EQ(loaded.GetFadeIn().GetLength(), 4000);
    EXPECT_EQ(loaded.GetFadeOut().IsEnabled(), 1);
    EXPECT_EQ(SerializeDirect(loaded), bytes);
}

TEST(MediaStream, TextLengthFormsInsideAMedia)
{
    struct Case {
        size_t length;
        Bytes prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65536, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        CMedia media;
        media.SetTitle(std::string(c.length, 't'));
        media.SetComment(std::string(c.length, 'c'));
        const Bytes bytes = SerializeDirect(media);
        // The title follows the 4-byte media id.
        ASSERT_GT(bytes.size(), 4 + c.prefix.size());
        EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(c.prefix.size())), c.prefix)
            << c.length;
        CMedia loaded;
        LoadDirect(loaded, bytes);
        EXPECT_EQ(loaded.GetTitle().size(), c.length);
        EXPECT_EQ(loaded.GetComment(), media.GetComment());
    }
}

TEST(MediaStream, DamagedStreamsThrowAndLeaveTheMediaUnchanged)
{
    const Bytes golden = GoldenMusic();
    // Every cut of the framed stream fails.
    for (size_t n = 0; n < golden.size(); ++n) {
        const Bytes cut(golden.begin(), golden.begin() + static_cast<long>(n));
        EXPECT_THROW(ReadOne(cut), ArchiveException) << n;
    }

    // Every cut of the media's own stream fails without touching the target.
    CMusic target;
    target.SetTitle("keep");
    target.GetLocations().Add(5, "x");
    target.SetKillBass(1);
    target.GetFadeIn().SetLength(1234);
    const uint8_t info[8] = {10, 0, 3, 16, 88, 0, 0, 0};
    target.SetFormatInfo(info);
    const Bytes before = SerializeDirect(target);

    auto source = ReadOne(golden);
    const Bytes full = SerializeDirect(*source);
    for (size_t n = 0; n < full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
        EXPECT_THROW(LoadDirect(target, cut), ArchiveException) << n;
    }
    EXPECT_EQ(target.GetTitle(), "keep");
    EXPECT_EQ(target.GetKillBass(), 1);
    EXPECT_EQ(SerializeDirect(target), before);

    // An unknown class name and a text longer than the data.
    Bytes badClass = golden;
    badClass[11] = 'x';
    EXPECT_THROW(ReadOne(badClass), ArchiveException);
    Bytes badText = full;
    badText[4] = 0xFF; // title: 0xFF then a 16-bit length far past the end
    badText[5] = 0xF0;
    badText[6] = 0xF0;
    EXPECT_THROW(LoadDirect(target, badText), ArchiveException);
    EXPECT_EQ(SerializeDirect(target), before);
}

TEST(MediaStream, MusicEffectsFollowTheMediaFields)
{
    CMusic music;
    for (int type : {CEffects::typeEcho, CEffects::typeFilter}) {
        auto* e = new CEffects;
        e->m_typeId = type;
        e->m_slot = type == CEffects::typeEcho ? 2 : 0;
        EXPECT_EQ(music.AddEffect(e), 1);
        EXPECT_EQ(e->m_owner, &music);
    }
    const Bytes bytes = WriteOne(&music);
    auto loaded = ReadOne<CMusic>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetEffectCount(), 2);
    ASSERT_EQ(loaded->GetEffectChainLength(), 2);
    EXPECT_EQ(loaded->GetEffect(0)->m_typeId, CEffects::typeEcho);
    EXPECT_EQ(loaded->GetEffect(0)->m_slot, 2);
    EXPECT_EQ(loaded->GetEffect(1)->m_typeId, CEffects::typeFilter);
    EXPECT_EQ(loaded->GetEffect(1)->m_owner, loaded.get());
    EXPECT_EQ(loaded->GetEffect(2), nullptr);
    EXPECT_EQ(WriteOne(loaded.get()), bytes);

    // A stream cut inside the effects fails as a whole, and a media in an
    // effect's place is refused.
    const Bytes cut(bytes.begin(), bytes.end() - 2);
    EXPECT_THROW(ReadOne(cut), ArchiveException);
    CMusic withMediaAsEffect;
    withMediaAsEffect.AddEffect(new CEffects);
    Bytes wrong = WriteOne(&withMediaAsEffect);
    const CMusic noEffects;
    const size_t effectTag = WriteOne(&noEffects).size(); // the effect object follows the fields
    ASSERT_EQ(wrong[effectTag], 0xFF);
    wrong[effectTag] = 0x02; // back reference to the music itself (map: 1 class, 2 music)
    wrong[effectTag + 1] = 0x00;
    wrong.resize(effectTag + 2);
    EXPECT_THROW(ReadOne(wrong), ArchiveException);

    // Two effects that are one object would have two owners.
    CMusic twice;
    twice.AddEffect(new CEffects);
    twice.AddEffect(new CEffects);
    Bytes shared = WriteOne(&twice);
    const size_t second = effectTag + (WriteOne(&withMediaAsEffect).size() - effectTag);
    ASSERT_EQ(shared[second + 1], 0x80); // known class tag of the second effect
    shared[second] = 0x04;               // map: 3 effect class, 4 first effect
    shared[second + 1] = 0x00;
    shared.resize(second + 2);
    EXPECT_THROW(ReadOne(shared), ArchiveException);
}

TEST(MediaStream, ManyMediaRoundTripPastTheSmallIndexRange)
{
    // Every media takes one index of the archive's map: past 0x7FFE the class
    // and object tags need the big form.
    const int count = 0x8000 + 10;
    MemoryStream stream;
    {
        std::vector<std::unique_ptr<CMedia>> media;
        Archive ar(stream, Archive::Storing);
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<CMedia> m;
            if (i % 3 == 0)
                m = std::make_unique<CMusic>();
            else if (i % 3 == 1)
                m = std::make_unique<CAudio>();
            else
                m = std::make_unique<CVideo>();
            m->SetMediaId(static_cast<uint32_t>(i + 1));
            ar << static_cast<const SerialObject*>(m.get());
            media.push_back(std::move(m));
        }
        ar.Close();
    }
    MemoryStream in(stream.Data());
    Archive ar(in, Archive::Loading);
    for (int i = 0; i < count; ++i) {
        CMedia* m = nullptr;
        ar >> m;
        ASSERT_NE(m, nullptr) << i;
        std::unique_ptr<CMedia> owned(m);
        ASSERT_EQ(m->GetMediaId(), static_cast<uint32_t>(i + 1));
        ASSERT_EQ(m->GetKind(), i % 3 == 0 ? 1 : i % 3 == 1 ? 8 : 2);
    }
}

TEST(MediaStream, FadeAsAnObject)
{
    CFade fade(1, 2500, 2, 1);
    const Bytes bytes = WriteOne(&fade);
    const Bytes expected = {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'C', 'F', 'a', 'd', 'e', 0x02, 0, 0, 0,
                            0xC4, 0x09, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    auto loaded = ReadOne<CFade>(bytes);
    EXPECT_TRUE(loaded->SameSettings(fade));
}
