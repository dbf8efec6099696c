/*
 * Checks how a 32-bit MPEG audio frame header is split into fields, judged and turned into plain
 * values. Most tests build a header word from a few chosen fields, parse it through one helper and
 * hand the result to the validity, frame-length, info or sample-count functions. Parsing accepts
 * headers that the later functions refuse, so the two steps are tested apart. The bit-rate and
 * sample-rate tables are queried directly, without a header. No state passes from one test to
 * another.
 */
#include <gtest/gtest.h>

#include "MpaTestStreams.h"
#include "mpegaudio/MpaFrameHeader.h"

namespace {

// Fields a caller leaves out keep the defaults of HeaderFields, which the tables below rely on as
// MPEG-1 layer III, 128 kbit/s, 44100 Hz, stereo, unpadded. The parse result is not judged here,
// so refused headers come back too.
MpaFrameHeader Parse(const HeaderFields& f)
{
    MpaFrameHeader h;
    MpaParseHeader(HeaderWord(f), &h);
    return h;
}

} // namespace

TEST(MpaFrameHeader, ParsesEveryField)
{
    MpaFrameHeader h;
    // MPEG-1 layer III, CRC, 128 kbit/s, 44100 Hz, padding, private, joint stereo, extension 2,
    // copyright, original, emphasis 1.
    MpaParseHeader(0xFFFA93FDu, &h);
    // The low bits of the second byte, 0xFA, are 1, 01 and 0: version, layer and protection. Layer
    // codes run backwards, so code 1 is layer III.
    EXPECT_EQ(h.versionCode, 1);
    EXPECT_EQ(h.layerCode, 1);
    EXPECT_EQ(h.protection, 0);
    // 0x93 splits into 1001, 00, 1 and 1.
    EXPECT_EQ(h.bitRateIndex, 9);
    EXPECT_EQ(h.sampleRateIndex, 0);
    EXPECT_EQ(h.padding, 1);
    EXPECT_EQ(h.privateBit, 1);
    // 0xFD splits into 11, 11, 1, 1 and 01.
    EXPECT_EQ(h.mode, 3);
    EXPECT_EQ(h.modeExtension, 3);
    EXPECT_EQ(h.copyright, 1);
    EXPECT_EQ(h.original, 1);
    EXPECT_EQ(h.emphasis, 1);
}

TEST(MpaFrameHeader, RefusesWhatCannotBeDecoded)
{
    struct Case {
        const char* what;
        // Each row names only what differs from the default header. Padding passes at 44100 and
        // 22050 Hz, where frame lengths do not divide evenly (144 * 128000 / 44100 = 417.96), and
        // is refused at rates where they do. The layer II pairings of bit rate and mode bind
        // MPEG-1 only: index 1 in stereo fails there but passes for MPEG-2.
        HeaderFields f;
        int valid;
    } cases[] = {
        {"plain MPEG-1 layer III", {}, 1},
        {"free format", {.bitRateIndex = 0}, 0},
        {"forbidden bit rate", {.bitRateIndex = 15}, 0},
        {"reserved layer", {.layer = 4}, 0},
        {"padding at 44100 Hz", {.padding = 1}, 1},
        {"padding at 48000 Hz", {.sampleRateIndex = 1, .padding = 1}, 0},
        {"padding at 32000 Hz", {.sampleRateIndex = 2, .padding = 1}, 0},
        {"padding at 22050 Hz", {.version = 0, .padding = 1}, 1},
        {"padding at 24000 Hz", {.version = 0, .sampleRateIndex = 1, .padding = 1}, 0},
        {"reserved sample rate", {.sampleRateIndex = 3}, 0},
        {"reserved version", {.version = 3}, 0},
        {"MPEG-2.5 layer III", {.version = 2}, 1},
        {"MPEG-2.5 layer II", {.version = 2, .layer = 2}, 0},
        {"MPEG-2.5 layer I", {.version = 2, .layer = 1}, 0},
        {"layer II 32 kbit/s stereo", {.layer = 2, .bitRateIndex = 1}, 0},
        {"layer II 32 kbit/s mono", {.layer = 2, .bitRateIndex = 1, .mode = 3}, 1},
        {"layer II 80 kbit/s joint stereo", {.layer = 2, .bitRateIndex = 5, .mode = 1}, 0},
        {"layer II 64 kbit/s stereo", {.layer = 2, .bitRateIndex = 4}, 1},
        {"layer II 224 kbit/s mono", {.layer = 2, .bitRateIndex = 11, .mode = 3}, 0},
        {"layer II 384 kbit/s dual channel", {.layer = 2, .bitRateIndex = 14, .mode = 2}, 1},
        {"MPEG-2 layer II 8 kbit/s stereo", {.version = 0, .layer = 2, .bitRateIndex = 1}, 1},
    };
    for (const Case& c : cases) {
        const MpaFrameHeader h = Parse(c.f);
        EXPECT_EQ(MpaCheckHeader(&h), c.valid) << c.what;
        MpaFrameInfo info;
        // The info function must refuse exactly the headers the check refuses, so callers may rely
        // on either one.
        EXPECT_EQ(MpaHeaderInfo(&h, &info), c.valid) << c.what;
    }
}

TEST(MpaFrameHeader, FrameLengthsAndSideInformation)
{
    struct Case {
        const char* what;
        HeaderFields f;
        int length;
        int side;
    } cases[] = {
        {"MPEG-1 III 128k 44100", {}, 417, 32},
        {"MPEG-1 III 128k 44100 padded", {.padding = 1}, 418, 32},
        {"MPEG-1 III 128k 44100 mono", {.mode = 3}, 417, 17},
        {"MPEG-1 III 320k 32000", {.bitRateIndex = 14, .sampleRateIndex = 2}, 1440, 32},
        {"MPEG-1 III 32k 48000", {.bitRateIndex = 1, .sampleRateIndex = 1}, 96, 32},
        {"MPEG-2 III 64k 22050", {.version = 0, .bitRateIndex = 8}, 208, 17},
        {"MPEG-2 III 64k 22050 mono padded", {.version = 0, .bitRateIndex = 8, .padding = 1, .mode = 3}, 209, 9},
        {"MPEG-2.5 III 8k 8000", {.version = 2, .bitRateIndex = 1, .sampleRateIndex = 2}, 72, 17},
        {"MPEG-1 II 192k 48000", {.layer = 2, .bitRateIndex = 10, .sampleRateIndex = 1}, 576, 0},
        {"MPEG-1 II 384k 32000", {.layer = 2, .bitRateIndex = 14, .sampleRateIndex = 2}, 1728, 0},
        {"MPEG-2 II 160k 16000", {.version = 0, .layer = 2, .bitRateIndex = 14, .sampleRateIndex = 2}, 1440, 0},
        {"MPEG-1 I 384k 44100", {.layer = 1, .bitRateIndex = 12}, 416, 0},
        {"MPEG-1 I 384k 44100 padded", {.layer = 1, .bitRateIndex = 12, .padding = 1}, 420, 0},
        {"MPEG-1 I 32k 48000", {.layer = 1, .bitRateIndex = 1, .sampleRateIndex = 1}, 32, 0},
    };
    for (const Case& c : cases) {
        const MpaFrameHeader h = Parse(c.f);
        // Starting from -1 shows that the function writes both results itself, including the side
        // size of 0.
        int32_t length = -1;
        int32_t side = -1;
        ASSERT_EQ(MpaFrameLength(&h, &length, &side), 0) << c.what;
        EXPECT_EQ(length, c.length) << c.what;
        EXPECT_EQ(side, c.side) << c.what;
    }
    // Bit-rate index 0 names no rate, so no length can be computed from the header alone.
    const MpaFrameHeader bad = Parse({.bitRateIndex = 0});
    int32_t length = 0;
    EXPECT_EQ(MpaFrameLength(&bad, &length, nullptr), MpaErrBadParam);
}

TEST(MpaFrameHeader, StandardTablesHoldTogether)
{
    // Within every row the bit rates rise strictly from index 1 to 14.
    for (int version : {0, 1}) {
        // These are header layer codes: 1 is layer III, 2 is layer II and 3 is layer I. Indexes 0
        // and 15 have no rate and yield 0.
        for (int layerCode = 1; layerCode <= 3; ++layerCode) {
            EXPECT_EQ(MpaBitRate(version, layerCode, 0), 0);
            EXPECT_EQ(MpaBitRate(version, layerCode, 15), 0);
            for (int i = 2; i <= 14; ++i)
                EXPECT_GT(MpaBitRate(version, layerCode, i), MpaBitRate(version, layerCode, i - 1));
        }
        // Layers II and III of the low rates share one row; MPEG-2.5 uses the MPEG-2 rows.
    }
    for (int i = 1; i <= 14; ++i) {
        EXPECT_EQ(MpaBitRate(0, 2, i), MpaBitRate(0, 1, i));
        // Version 2 is MPEG-2.5 and version 0 is MPEG-2.
        EXPECT_EQ(MpaBitRate(2, 1, i), MpaBitRate(0, 1, i));
    }
    // The row ends and a few inner values.
    EXPECT_EQ(MpaBitRate(1, 3, 14), 448);
    EXPECT_EQ(MpaBitRate(1, 2, 14), 384);
    EXPECT_EQ(MpaBitRate(1, 1, 14), 320);
    EXPECT_EQ(MpaBitRate(1, 1, 1), 32);
    EXPECT_EQ(MpaBitRate(1, 1, 9), 128);
    EXPECT_EQ(MpaBitRate(1, 2, 5), 80);
    EXPECT_EQ(MpaBitRate(0, 3, 14), 256);
    EXPECT_EQ(MpaBitRate(0, 3, 9), 144);
    EXPECT_EQ(MpaBitRate(0, 1, 1), 8);
    EXPECT_EQ(MpaBitRate(0, 1, 14), 160);
    // Each lower version halves the rates of the one above.
    for (int i = 0; i < 3; ++i) {
        // Multiplying the lower rate keeps the comparison exact: 22050 * 2 = 44100 and 11025 * 2 =
        // 22050.
        EXPECT_EQ(MpaSampleRate(0, i) * 2, MpaSampleRate(1, i));
        EXPECT_EQ(MpaSampleRate(2, i) * 2, MpaSampleRate(0, i));
    }
    EXPECT_EQ(MpaSampleRate(1, 0), 44100);
    EXPECT_EQ(MpaSampleRate(1, 1), 48000);
    EXPECT_EQ(MpaSampleRate(1, 2), 32000);
    // The reserved index yields 0 instead of a rate.
    EXPECT_EQ(MpaSampleRate(1, 3), 0);
}

TEST(MpaFrameHeader, InfoGivesPlainValues)
{
    struct Case {
        HeaderFields f;
        // Expected level, layer, bit rate in kbit/s, sample rate in Hz and mode. The level is not
        // the header's version code: codes 1, 0 and 2 become levels 1, 2 and 0. The layer is the
        // plain number, 4 minus the layer code.
        MpaFrameInfo info;
        int samples;
    } cases[] = {
        {{}, {1, 3, 128, 44100, 0}, 1152},
        {{.version = 0, .bitRateIndex = 8, .mode = 3}, {2, 3, 64, 22050, 3}, 576},
        {{.version = 2, .bitRateIndex = 1, .sampleRateIndex = 2, .mode = 1}, {0, 3, 8, 8000, 1}, 576},
        {{.layer = 2, .bitRateIndex = 10, .sampleRateIndex = 1, .mode = 2}, {1, 2, 192, 48000, 2}, 1152},
        {{.version = 0, .layer = 2, .bitRateIndex = 4}, {2, 2, 32, 22050, 0}, 1152},
        {{.layer = 1, .bitRateIndex = 12}, {1, 1, 384, 44100, 0}, 384},
    };
    for (const Case& c : cases) {
        const MpaFrameHeader h = Parse(c.f);
        MpaFrameInfo info{};
        // Success is 1 here, whereas MpaFrameLength reports it as 0.
        ASSERT_EQ(MpaHeaderInfo(&h, &info), 1);
        EXPECT_EQ(info.level, c.info.level);
        EXPECT_EQ(info.layer, c.info.layer);
        EXPECT_EQ(info.bitRate, c.info.bitRate);
        EXPECT_EQ(info.sampleRate, c.info.sampleRate);
        EXPECT_EQ(info.mode, c.info.mode);
        EXPECT_EQ(MpaSamplesPerFrame(&h), c.samples);
    }
}
