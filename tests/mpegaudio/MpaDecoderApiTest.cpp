// The decoder object: lifecycle, module registration, input states, filter chains, seeking
// arithmetic, settings and the status table.
#include "MpaApiSupport.h"

#include "mpegaudio/MpaFileOutput.h"
#include "mpegaudio/MpaStatusTable.h"
#include "mpegaudio/MpaSynthesis.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace mpatest;

TEST(MpaDecoderApi, RegistrationChecksVersionAndRequiredMethodsAndCountsIds)
{
    // A bare decoder instead of the Decoder helper, which registers two modules itself and would
    // shift the ids and counts checked here.
    MpaDecoder* d = nullptr;
    ASSERT_EQ(MpaDecoderCreate(&d), MpaOk);
    ErrorLog log;
    d->userData = reinterpret_cast<intptr_t>(&log);
    d->errorCallback = ErrorLog::Callback;

    MpaInputModule input;
    MpaGetFileInputModule(&input);
    // 0x403FF and 0x40400 are neighbours, yet only the first passes: without the lowest byte they
    // are 0x403 and 0x404.
    input.version = 0x403FF; // the lowest byte is free
    EXPECT_EQ(MpaRegisterInputModule(d, &input), 0);
    // A duplicate is not refused; the same module simply gets the next id.
    EXPECT_EQ(MpaRegisterInputModule(d, &input), 1);
    input.version = 0x40400;
    EXPECT_EQ(MpaRegisterInputModule(d, &input), MpaErrVersion);
    // The version is made valid again first, so the missing method is the only reason left to
    // refuse the module.
    input.version = kMpaInterfaceVersion;
    input.read = nullptr;
    EXPECT_EQ(MpaRegisterInputModule(d, &input), MpaErrInternal);
    EXPECT_TRUE(log.Has("internal error|null 'read' method in module"));
    // Refused registrations take no slot: four attempts, two accepted.
    EXPECT_EQ(d->moduleCounts[0], 2);

    MpaCodecModule codec;
    MpaGetMpegCodecModule(&codec);
    codec.decode = nullptr;
    EXPECT_EQ(MpaRegisterCodecModule(d, &codec), MpaErrInternal);
    EXPECT_TRUE(log.Has("internal error|null 'decode' method in module"));
    // Fetched afresh because `decode` was cleared above. The id is 0 although two inputs exist and
    // one codec was refused, so each kind numbers its own accepted modules.
    MpaGetMpegCodecModule(&codec);
    EXPECT_EQ(MpaRegisterCodecModule(d, &codec), 0);

    MpaOutputModule output;
    MpaGetFileOutputModule(&output);
    EXPECT_EQ(MpaRegisterOutputModule(d, &output), 0);

    MpaModuleInfo info{};
    EXPECT_EQ(MpaQueryCodecModule(d, 0, &info, MpaQueryMaxOutput | MpaQueryKind), MpaOk);
    // One full frame: 1152 samples x 2 channels x 2 bytes.
    EXPECT_EQ(info.maxOutputBytes, 4608);
    EXPECT_EQ(info.kind, 3);
    EXPECT_EQ(MpaQueryInputModule(d, 1, &info, MpaQueryName), MpaOk);
    EXPECT_STREQ(info.name, "Input From File");
    EXPECT_STREQ(info.text, "Version 1.2");
    // For a device query `number` is an input that picks the device; the file input answers 1 and
    // refuses 2.
    info.number = 1;
    EXPECT_EQ(MpaQueryInputModule(d, 0, &info, MpaQueryDevice), MpaOk);
    EXPECT_STREQ(info.name, "-");
    info.number = 2;
    EXPECT_EQ(MpaQueryInputModule(d, 0, &info, MpaQueryDevice), MpaErrBadParam);
    EXPECT_EQ(MpaQueryInputModule(d, 7, &info, MpaQueryName), MpaErrNoSuchModule);

    // A module without a query method answers with the defaults.
    MpaInputModule bare = MemoryInputModule();
    const int32_t id = MpaRegisterInputModule(d, &bare);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(MpaQueryInputModule(d, id, &info, MpaQueryName), MpaOk);
    EXPECT_STREQ(info.name, "unknown module name");
    MpaDecoderDestroy(d);
}

TEST(MpaDecoderApi, InputStatesAndTheirErrors)
{
    Decoder dec;
    MpaDecoder* d = dec.d;
    EXPECT_EQ(MpaDecodeFrame(nullptr, nullptr), MpaErrBadParam);
    // Several misuses share MpaErrInternal, so the logged text is what tells a missing open from a
    // missing module.
    EXPECT_EQ(MpaDecodeFrame(d, nullptr), MpaErrInternal);
    EXPECT_TRUE(dec.log.Has("internal error|input not open"));
    EXPECT_EQ(MpaOpenInput(d), MpaErrInternal);
    EXPECT_TRUE(dec.log.Has("internal error|null input module"));

    const std::string path = Fixture("api-cbr.mp3");
    ASSERT_EQ(MpaSetInput(d, path.c_str(), -1), MpaOk);
    // Kept to show that setting the same name again does not create a new instance.
    void* instance = d->input->instance;
    EXPECT_EQ(MpaSetInput(d, path.c_str(), -1), MpaOk);
    EXPECT_EQ(d->input->instance, instance); // same name and module: kept
    ASSERT_EQ(MpaOpenInput(d), MpaOk);
    EXPECT_EQ(MpaOpenInput(d), MpaErrInternal);
    EXPECT_TRUE(dec.log.Has("internal error|input not closed"));
    EXPECT_EQ(d->input->size, 9822);
    // Closing ends only the open state. The input stays set, so it can be opened again below
    // without another MpaSetInput, while a second close is an error.
    EXPECT_EQ(MpaCloseInput(d), MpaOk);
    EXPECT_EQ(MpaCloseInput(d), MpaErrInternal);
    EXPECT_EQ(MpaOpenInput(d), MpaOk); // the codec survives closing

    const std::string other = Fixture("api-xing.mp3");
    // The input is still open at this point, so this call has to close it before it can switch to
    // the other name.
    ASSERT_EQ(MpaSetInput(d, other.c_str(), -1), MpaOk);
    EXPECT_EQ(d->input->state, 0); // the old input was closed and deleted
    EXPECT_STREQ(d->input->name, other.c_str());
    EXPECT_EQ(MpaDeleteInput(d), MpaOk);
    EXPECT_EQ(d->input->instance, nullptr);
    // An explicit id must exist, whereas -1 leaves the choice of module to the decoder.
    EXPECT_EQ(MpaSetInput(d, "x.mp3", 9), MpaErrNoSuchModule);
    EXPECT_EQ(MpaSetInput(d, nullptr, -1), MpaErrBadParam); // the file input refuses an empty name
    EXPECT_TRUE(dec.log.Has("internal error|null params or null/empty input name"));

    // With no input module registered at all the status differs from the one for an unknown id.
    MpaDecoder* empty = nullptr;
    MpaDecoderCreate(&empty);
    EXPECT_EQ(MpaSetInput(empty, "x.mp3", -1), MpaErrNoInputModule);
    MpaDecoderDestroy(empty);
}

TEST(MpaDecoderApi, OpenFailuresReportTheReason)
{
    TempDir dir;
    Decoder dec;
    EXPECT_EQ(dec.Open(dir.file("missing.mp3")), MpaErrNoFile);
    EXPECT_TRUE(dec.log.Has("cannot open input file|file not found"));
    // The helper registers the file input first, hence id 0.
    EXPECT_EQ(dec.log.modules.back(), 0); // the file input's own id
    EXPECT_EQ(dec.d->input->state, 0);    // set and closed

    // A folder opens but gives no data, so nothing decodes.
    EXPECT_EQ(dec.Open(dir.path().string()), MpaOk);
    // The failed read shows up as the end of the input, not as a file error.
    EXPECT_EQ(MpaDecodeFrame(dec.d, nullptr), MpaErrEndOfInput);
}

TEST(MpaDecoderApi, EndOfInputAndBitstreamErrorsAndChangeFlags)
{
    MemorySource source;
    source.data = ReadAll(Fixture("api-cbr.mp3"));
    // Second frame (offset 208): big_values 511 in the first granule is impossible.
    source.data[208 + 8] = 0xFF;
    // The 9-bit field starts after 4 header bytes and 32 bits of side information, so it fills
    // byte 8 and the top bit of byte 9. The OR leaves the other seven bits, part of the next
    // field, alone. A granule has 576 lines, so at most 288 pairs fit.
    source.data[208 + 9] |= 0x80;
    Decoder dec;
    MpaInputModule mem = MemoryInputModule();
    MpaRegisterInputModule(dec.d, &mem);
    ASSERT_EQ(dec.Open(MemoryName(&source)), MpaOk);

    ASSERT_EQ(MpaDecodeFrame(dec.d, nullptr), MpaOk);
    EXPECT_EQ(dec.d->pcm->changeFlags, 7); // the descriptor started at zero
    EXPECT_EQ(dec.d->pcm->samplesPerChannel, 1152);
    EXPECT_EQ(dec.d->pcm->channels, 2);
    EXPECT_EQ(dec.d->pcm->sampleRate, 44100);
    // The damaged frame is consumed by the failing call, so the next call goes on with the third
    // frame.
    EXPECT_EQ(MpaDecodeFrame(dec.d, nullptr), MpaErrBitstream);
    // Room for the largest frame, 1152 samples x 2 channels. The descriptor then points at the
    // caller's buffer.
    int16_t own[2304];
    ASSERT_EQ(MpaDecodeFrame(dec.d, own), MpaOk);
    EXPECT_EQ(dec.d->pcm->samples, own);
    // No change is reported against the first frame: the failed decode in between did not disturb
    // the descriptor.
    EXPECT_EQ(dec.d->pcm->changeFlags, 0);
    // Two good frames plus the damaged one, so the total can be compared with the file's 47.
    int frames = 3;
    int32_t status;
    while ((status = MpaDecodeFrame(dec.d, nullptr)) == MpaOk)
        ++frames;
    EXPECT_EQ(status, MpaErrEndOfInput);
    EXPECT_EQ(frames, 47);
    // The end is reported again on each further call until a seek moves the position back.
    EXPECT_EQ(MpaDecodeFrame(dec.d, nullptr), MpaErrEndOfInput);
    EXPECT_EQ(MpaSeekFraction(dec.d, 0.0f), MpaOk);
    EXPECT_EQ(MpaDecodeFrame(dec.d, nullptr), MpaOk);
}

TEST(MpaDecoderApi, SeekingClampsAndRefusesWhatCannotSeek)
{
    MemorySource source;
    source.data = ReadAll(Fixture("api-cbr.mp3"));
    Decoder dec;
    MpaInputModule mem = MemoryInputModule();
    MpaRegisterInputModule(dec.d, &mem);
    ASSERT_EQ(dec.Open(MemoryName(&source)), MpaOk);
    MpaDecoder* d = dec.d;
    const uint32_t size = uint32_t(source.data.size());

    // Fractions below 0 and NaN go to the start, those above 1 to the end. Half of 9822 bytes is
    // 4911.
    struct Case {
        float fraction;
        uint32_t expected;
    } cases[] = {{-0.5f, 0}, {1.5f, size}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0.5f, size / 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(MpaSeekFraction(d, c.fraction), MpaOk);
        EXPECT_EQ(d->input->position, c.expected) << c.fraction;
        // The module must have received the same offset the decoder reports, otherwise later reads
        // and positions would drift apart.
        EXPECT_EQ(source.pos, c.expected);
    }
    EXPECT_EQ(MpaSeekBytes(d, size + 1000), MpaOk);
    EXPECT_EQ(d->input->position, size);
    // 613.8 of 1227 ms is a fraction of 0.5002, or about byte 4913, within the 8 bytes allowed
    // around 4911.
    EXPECT_EQ(MpaSeekSeconds(d, 0.6138f), MpaOk); // 1227 ms long, so half way
    EXPECT_NEAR(double(d->input->position), size / 2.0, 8.0);
    EXPECT_EQ(d->stream->timecode.seconds, 0);
    // The 61.38 hundredths are cut to 61.
    EXPECT_EQ(d->stream->timecode.hundredths, 61);
    // 0.30 s at 64 kbit/s, which is 8 bytes per ms, gives byte 2400.
    MpaTimecode t{0, 0, 0, 30};
    EXPECT_EQ(MpaSeekTimecode(d, &t), MpaOk);
    EXPECT_NEAR(double(d->input->position), 2400.0, 8.0);
    EXPECT_EQ(MpaSeekTimecode(d, nullptr), MpaErrBadParam);

    // Unknown duration: any time goes to the start.
    d->stream->duration = 0;
    EXPECT_EQ(MpaSeekSeconds(d, 0.9f), MpaOk);
    EXPECT_EQ(d->input->position, 0u);

    MemorySource stream;
    stream.data = source.data;
    // Must be set before the open, which already skips the stream header when the input cannot
    // seek.
    stream.seekable = 0;
    Decoder live;
    MpaRegisterInputModule(live.d, &mem);
    ASSERT_EQ(live.Open(MemoryName(&stream)), MpaOk);
    EXPECT_EQ(live.d->stream->duration, 0u); // no stream header without seeking
    // Moves the position off the start, so the check below can show that the refused seek left it
    // alone.
    ASSERT_EQ(MpaDecodeFrame(live.d, nullptr), MpaOk);
    const uint32_t before = live.d->input->position;
    EXPECT_EQ(MpaSeekBytes(live.d, 100), MpaErrNotPossible);
    EXPECT_EQ(live.d->input->position, before);
}

TEST(MpaDecoderApi, TimecodeConversions)
{
    MpaTimecode t{};
    // 3600 + 2 x 60 + 5.5. The value is exact in a float, so the way back loses nothing.
    MpaSecondsToTimecode(3725.5f, &t);
    EXPECT_EQ(t.hours, 1);
    EXPECT_EQ(t.minutes, 2);
    EXPECT_EQ(t.seconds, 5);
    EXPECT_EQ(t.hundredths, 50);
    EXPECT_FLOAT_EQ(MpaTimecodeToSeconds(&t), 3725.5f);
}

TEST(MpaDecoderApi, SettingsReachTheCodec)
{
    Decoder dec;
    MpaDecoder* d = dec.d;
    int8_t bytes[64];
    EXPECT_EQ(MpaGetEqualizer(d, nullptr), MpaErrBadParam);
    EXPECT_EQ(MpaSetEqualizer(nullptr, bytes), MpaErrBadParam);
    ASSERT_EQ(dec.Open(Fixture("api-cbr.mp3")), MpaOk);

    int8_t eq[64];
    // Alternating boost and cut make a mix-up of neighbouring bands visible. 32 doubles the gain,
    // -32 halves it and 0 leaves it at 1.
    for (int i = 0; i < 64; ++i)
        eq[i] = int8_t(i % 2 ? -32 : 32);
    eq[5] = 0;
    ASSERT_EQ(MpaSetEqualizer(d, eq), MpaOk);
    // Read after the open, when the codec instance exists. The cast holds because the MPEG codec
    // is the only one registered.
    auto* codec = static_cast<MpaCodecInstance*>(d->codec->instance);
    ASSERT_NE(codec->left->gains, nullptr);
    EXPECT_FLOAT_EQ(codec->left->gains[0], 2.0f);
    EXPECT_FLOAT_EQ(codec->left->gains[1], 0.5f);
    EXPECT_FLOAT_EQ(codec->left->gains[5], 1.0f);
    EXPECT_FLOAT_EQ(codec->right->gains[1], 0.5f);
    ASSERT_EQ(MpaGetEqualizer(d, bytes), MpaOk);
    EXPECT_EQ(0, std::memcmp(bytes, eq, 64));
    // Null switches the equalizer off: the gain table goes away and the settings read back as
    // zeros. `bytes` still holds the old curve, so the zeros must have been written by the call.
    ASSERT_EQ(MpaSetEqualizer(d, nullptr), MpaOk);
    EXPECT_EQ(codec->left->gains, nullptr);
    ASSERT_EQ(MpaGetEqualizer(d, bytes), MpaOk);
    for (int8_t b : bytes)
        EXPECT_EQ(b, 0);

    EXPECT_EQ(MpaSetChannels(d, 3), MpaOk);
    EXPECT_EQ(MpaGetChannels(d), 3);
    EXPECT_EQ(MpaSetRateReduction(d, 1), MpaOk);
    EXPECT_EQ(MpaGetRateReduction(d), 1);
    // Both settings were changed with the input open and apply to the next frame: one channel,
    // half the rate and half of the 1152 samples.
    ASSERT_EQ(MpaDecodeFrame(d, nullptr), MpaOk);
    EXPECT_EQ(d->pcm->channels, 1);
    EXPECT_EQ(d->pcm->sampleRate, 22050);
    EXPECT_EQ(d->pcm->samplesPerChannel, 576);
}

namespace {

// Shared by the filters, which are plain functions without a place for test state. Clear it before
// each step whose calls are checked.
std::vector<std::string> g_calls;

const char* FilterAName() { return "A"; }
const char* FilterBName() { return "B"; }
// A filter has to pass the call to `next` itself, or nothing behind it is reached. Noting the name
// before passing on makes the list run from the outermost filter inwards.
int32_t FilterARead(MpaFilterNode* n, void* b, int32_t c)
{
    g_calls.push_back("A");
    return n->next->table.input.read(n->next, b, c);
}
int32_t FilterBRead(MpaFilterNode* n, void* b, int32_t c)
{
    g_calls.push_back("B");
    return n->next->table.input.read(n->next, b, c);
}
int32_t FilterBSeek(MpaFilterNode* n, uint32_t offset)
{
    g_calls.push_back("B seek");
    return n->next->table.input.seek(n->next, offset);
}
void CollectIds(intptr_t user, MpaFilterNode* node)
{
    reinterpret_cast<std::vector<int32_t>*>(user)->push_back(node->id);
}

} // namespace

TEST(MpaDecoderApi, InputFiltersSeeEveryCallInChainOrder)
{
    Decoder dec;
    MpaDecoder* d = dec.d;
    MpaInputFilter a{};
    a.version = kMpaInterfaceVersion;
    a.name = FilterAName;
    a.read = FilterARead; // no seek: passed on unchanged
    // Copies the version as well; only the name and the methods that differ are replaced.
    MpaInputFilter b = a;
    b.name = FilterBName;
    b.read = FilterBRead;
    b.seek = FilterBSeek;

    MpaInputFilter bad = a;
    bad.name = nullptr;
    EXPECT_EQ(MpaAddInputFilter(d, &bad, -1), MpaErrBadParam);
    bad = a;
    bad.version = 0x50300;
    EXPECT_EQ(MpaAddInputFilter(d, &bad, -1), MpaErrVersion);
    // Adding knows no -2, although removal uses it below to find a filter by name.
    EXPECT_EQ(MpaAddInputFilter(d, &a, -2), MpaErrBadParam);

    EXPECT_EQ(MpaAddInputFilter(d, &a, -1), 1);
    EXPECT_EQ(MpaAddInputFilter(d, &b, -1), 2); // B now sees calls first
    std::vector<int32_t> ids;
    EXPECT_EQ(MpaEnumInputFilters(d, reinterpret_cast<intptr_t>(&ids), CollectIds), MpaOk);
    // Listed from the first to see a call down to the one nearest the module. The terminal node
    // behind them is left out.
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 1}));

    ASSERT_EQ(dec.Open(Fixture("api-cbr.mp3")), MpaOk);
    // Opening has already read through both filters, so those entries must go.
    g_calls.clear();
    uint8_t buffer[4];
    ASSERT_EQ(MpaReadInput(d, buffer, 4), MpaOk);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B", "A"}));
    g_calls.clear();
    EXPECT_EQ(MpaSeekBytes(d, 417), MpaOk);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B seek"})); // A forwarded it silently
    ASSERT_EQ(MpaReadInput(d, buffer, 4), MpaOk);
    EXPECT_EQ(buffer[0], 0xFF); // the third frame starts at 417

    // Position 0 removes the filter nearest the module (A); the first node then is B.
    EXPECT_EQ(MpaRemoveInputFilter(d, nullptr, 0), 2);
    // Removal returns the id of the node now first, which was B's 2. A goes back next to the
    // module and takes the freed id 1.
    EXPECT_EQ(MpaAddInputFilter(d, &a, 0), 1); // the smallest free id again
    EXPECT_EQ(MpaRemoveInputFilter(d, "B", -2), 1);
    EXPECT_EQ(MpaRemoveInputFilter(d, "B", -2), MpaErrNotPossible);
    // -1 takes the front filter, here A. The 0 returned is the id of the terminal node, now first.
    EXPECT_EQ(MpaRemoveInputFilter(d, nullptr, -1), 0);
    EXPECT_EQ(MpaRemoveInputFilter(d, nullptr, -1), MpaErrNotPossible); // only the terminal is left
}

TEST(MpaDecoderApi, FileOutputWritesAWavOfTheDecodedFrames)
{
    TempDir dir;
    Decoder dec;
    MpaOutputModule out;
    MpaGetFileOutputModule(&out);
    ASSERT_EQ(MpaRegisterOutputModule(dec.d, &out), 0);
    ASSERT_EQ(dec.Open(Fixture("api-mpeg2-22k.mp3")), MpaOk);
    EXPECT_EQ(MpaPlayFrame(dec.d), MpaErrInternal);
    EXPECT_TRUE(dec.log.Has("internal error|null output module"));
    const std::string wav = dir.file("out.wav");
    // The "wav:" prefix is part of the output name and asks the module for a WAV file.
    ASSERT_EQ(MpaSetOutput(dec.d, ("wav:" + wav).c_str(), -1), MpaOk);
    ASSERT_EQ(MpaOpenOutput(dec.d), MpaOk);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(MpaPlayFrame(dec.d), MpaOk);
    MpaOutputControlBlock block{};
    EXPECT_EQ(MpaOutputCommand(dec.d, &block, 0), MpaOk);
    EXPECT_EQ(block.words[2], 2);
    EXPECT_EQ(block.words[6], 1);
    EXPECT_EQ(MpaOutputCommand(dec.d, nullptr, 0), MpaErrInternal);
    // The output is deleted before the file is read, so that the header holds the final sizes.
    ASSERT_EQ(MpaDeleteOutput(dec.d), MpaOk);

    const std::vector<uint8_t> bytes = ReadAll(wav);
    // 3 frames x 576 samples x 2 channels x 2 bytes = 6912; an MPEG-2 layer III frame has 576
    // samples per channel.
    const uint32_t data = 3 * 576 * 2 * 2;
    ASSERT_EQ(bytes.size(), 44 + data);
    EXPECT_EQ(0, std::memcmp(bytes.data(), "RIFF", 4));
    auto u32 = [&](size_t at) { return uint32_t(bytes[at]) | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 + 6912 = 6948.
    EXPECT_EQ(u32(4), data + 36);
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u32(40), data);
}

TEST(MpaDecoderApi, StatusTableNamesEveryCode)
{
    // A new status code has to be added here as well, or the comparison with kMpaStatusCount
    // fails.
    const int32_t codes[] = {MpaOk, MpaErrNotPossible, MpaErrNoMemory, MpaErrBadParam, MpaErrInternal,
                             MpaErrFrameSkipped, MpaErrVersion, MpaErrOpen, MpaErrPermission, MpaErrNoSuchModule,
                             MpaErrNoInputModule, MpaErrNoOutputModule, MpaErrNoFile, MpaErrEndOfInput,
                             MpaErrNoCodec, MpaErrBitstream, MpaErrNoProperty, MpaErrPropertyType};
    // A set drops duplicates, so its size equals the number of codes only if no two share a text.
    std::set<std::string> texts;
    for (int32_t code : codes) {
        const std::string text = MpaStatusText(code);
        EXPECT_NE(text, "unknown status") << code;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), sizeof codes / sizeof codes[0]);
    EXPECT_EQ(kMpaStatusCount, int32_t(sizeof codes / sizeof codes[0]));
    EXPECT_EQ(MpaErrFrameSkipped, -104);
    EXPECT_NE(std::string(MpaStatusText(-104)).find("skipped"), std::string::npos);
    EXPECT_STREQ(MpaStatusText(-12345), "unknown status");
}

TEST(MpaDecoderApi, PropertyScopesAndTheStreamChangeBit)
{
    Decoder dec;
    MpaDecoder* d = dec.d;
    int calls = 0;
    MpaPropertyObserver* handle = nullptr;
    // Captures nothing, so it converts to the C callback; the counter travels through `user`.
    auto observer = [](intptr_t user, const char*, const MpaPropertyValue*) { ++*reinterpret_cast<int*>(user); };
    ASSERT_EQ(MpaDecoderPropertyAddObserver(d, "deck/cue", reinterpret_cast<intptr_t>(&calls), observer, &handle),
              MpaOk);
    EXPECT_EQ(d->services.decoderSetInt(d, "deck/cue", 7), MpaOk);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d->stream->flags, 0); // the decoder scope marks nothing
    int32_t v = 0;
    EXPECT_EQ(MpaDecoderPropertyGetInt(d, "deck/cue", &v), MpaOk);
    EXPECT_EQ(v, 7);
    // The scopes are separate stores: a name set in one is not found in the other.
    EXPECT_EQ(MpaStreamPropertyGetInt(d, "deck/cue", &v), MpaErrNoProperty);
    EXPECT_EQ(MpaDecoderPropertyRemoveObserver(d, handle), MpaOk);
    EXPECT_EQ(MpaDecoderPropertyRemoveObserver(d, handle), MpaErrNotPossible);

    EXPECT_EQ(d->services.streamSetString(d, "id3/title", "x"), MpaOk);
    // Masked because other bits may be set too; after the reset below the flags can be compared
    // exactly.
    EXPECT_EQ(d->stream->flags & MpaStreamPropertiesChanged, MpaStreamPropertiesChanged);
    d->stream->flags = 0;
    // The property already holds a string, and a set does not change its type.
    EXPECT_EQ(d->services.streamSetInt(d, "id3/title", 1), MpaErrPropertyType);
    EXPECT_EQ(d->stream->flags, 0); // a failed set changes nothing
    EXPECT_EQ(d->services.streamRemove(d, "id3/title"), MpaOk);
    EXPECT_EQ(d->stream->flags, MpaStreamPropertiesChanged);
    // Opening an input clears the stream scope but not the decoder scope.
    EXPECT_EQ(MpaStreamPropertySetInt(d, "id3/genre", 9), MpaOk);
    ASSERT_EQ(dec.Open(Fixture("api-mpeg2-22k.mp3")), MpaOk);
    EXPECT_EQ(dec.StreamInt("id3/genre"), -999);
    EXPECT_EQ(dec.StreamInt("mpeg/layer"), 3);
    EXPECT_EQ(dec.StreamInt("mpeg/level"), 2);
    EXPECT_EQ(MpaDecoderPropertyGetInt(d, "deck/cue", &v), MpaOk);
}
