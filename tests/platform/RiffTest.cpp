/*
 * Checks reading and writing of RIFF chunk files down to single bytes. The reader is given
 * handmade files with odd, empty, oversized and cut-off chunks, and must limit sizes to what the
 * file holds. The writer opens the outer chunk, then an inner one, with planned sizes; ending a
 * chunk replaces its plan with the true length, while closing without ending keeps the plan. Its
 * output is read back raw, so a fault in the reader cannot hide one in the writer.
 */
#include "platform/riff/RiffReader.h"
#include "platform/riff/RiffWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The temporary stream flushes and closes at the end of the statement, so the file is complete
    // when the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "RIFF" size 40 "TEST"; "odd1" 3 bytes + pad; "zero" 0 bytes; "last" claims 100 bytes, holds 4.
const std::vector<uint8_t> kWalkFixture = {
    'R', 'I', 'F', 'F', 40, 0, 0, 0, 'T', 'E', 'S', 'T',
    'o', 'd', 'd', '1', 3, 0, 0, 0, 1, 2, 3, 0,
    'z', 'e', 'r', 'o', 0, 0, 0, 0,
    'l', 'a', 's', 't', 100, 0, 0, 0, 9, 8, 7, 6,
};

} // namespace

TEST(RiffReader, WalksOddAndEmptyChunksAndClampsTheLastOne)
{
    TempDir dir;
    WriteBytes(dir.file("walk.bin"), kWalkFixture);
    RiffReader r;
    ASSERT_TRUE(r.Open(dir.file("walk.bin")));
    RiffChunk outer;
    ASSERT_TRUE(r.ReadOuterChunk(outer));
    EXPECT_EQ(outer.id, RiffFourCC("RIFF"));
    EXPECT_EQ(outer.formType, RiffFourCC("TEST"));

    RiffChunk c;
    ASSERT_TRUE(r.FindChunk(outer, RiffFourCC("last"), c));
    // The outer header takes 12 bytes, "odd1" 8 + 3 + 1 pad and "zero" 8, which puts the header of
    // "last" at 32 and its data at 40. A walk that forgot the pad byte would miss it.
    EXPECT_EQ(c.dataOffset, 40u);
    EXPECT_EQ(c.declaredSize, 100u);
    EXPECT_EQ(c.size, 4u);
    uint8_t got[8] = {};
    // Finding a chunk also moves the reader to its data. The read asks for 8 bytes and stops at
    // the 4 the chunk really has.
    EXPECT_EQ(r.Read(got, 8), 4);
    EXPECT_EQ(got[0], 9);
    EXPECT_EQ(got[3], 6);

    // This chunk lies before the one just found, so each search has to start again from the
    // beginning of the outer chunk.
    ASSERT_TRUE(r.FindChunk(outer, RiffFourCC("zero"), c));
    EXPECT_EQ(c.size, 0u);
    ASSERT_TRUE(r.FindChunk(outer, RiffFourCC("odd1"), c));
    EXPECT_EQ(c.size, 3u);
    EXPECT_FALSE(r.FindChunk(outer, RiffFourCC("none"), c));
}

TEST(RiffReader, ShortAndHugeChunkHeadersEndTheWalk)
{
    TempDir dir;
    // A chunk claiming 4 GiB, then nothing: the walk must stop, not wrap or loop.
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E',
                                  'b', 'i', 'g', ' ', 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    WriteBytes(dir.file("huge.bin"), bytes);
    RiffReader r;
    ASSERT_TRUE(r.Open(dir.file("huge.bin")));
    RiffChunk outer, c;
    ASSERT_TRUE(r.ReadOuterChunk(outer));
    // The size field counts what follows the first 8 bytes: of 23 bytes in the file, 15 remain.
    EXPECT_EQ(outer.size, bytes.size() - 8);
    EXPECT_FALSE(r.FindChunk(outer, RiffFourCC("data"), c));

    WriteBytes(dir.file("short.bin"), {'R', 'I', 'F'});
    // The same reader is opened again on a new file. Opening needs no valid header; reading the
    // outer chunk does.
    ASSERT_TRUE(r.Open(dir.file("short.bin")));
    EXPECT_FALSE(r.ReadOuterChunk(outer));
    EXPECT_FALSE(r.Open(dir.file("missing.bin")));
}

TEST(RiffWriter, EndingChunksStoresTrueLengthsAndPadsOddOnes)
{
    TempDir dir;
    RiffWriter w;
    ASSERT_TRUE(w.Create(dir.file("out.bin")));
    // This plan and the 77 below are wrong on purpose, to show that ending the chunks overwrites
    // them.
    ASSERT_TRUE(w.BeginRiff(RiffFourCC("TEST"), 9999));
    ASSERT_TRUE(w.BeginChunk(RiffFourCC("abcd"), 77));
    const uint8_t data[3] = {5, 6, 7};
    EXPECT_EQ(w.Write(data, 3), 3);
    ASSERT_TRUE(w.EndChunk());
    EXPECT_EQ(w.Write(data, 1), -1) << "no chunk is open";
    ASSERT_TRUE(w.EndRiff());
    ASSERT_TRUE(w.Close());

    // The outer 16 is 4 for the form type, 8 for the chunk header, 3 data bytes and 1 pad; the
    // chunk's own 3 leaves the pad out.
    const std::vector<uint8_t> expected = {'R', 'I', 'F', 'F', 16, 0, 0, 0, 'T', 'E', 'S', 'T',
                                           'a', 'b', 'c', 'd', 3, 0, 0, 0, 5, 6, 7, 0};
    EXPECT_EQ(ReadBytes(dir.file("out.bin")), expected);
}

TEST(RiffWriter, PlannedSizesStayUntilPatchedAndCreateFailsOnBadFolder)
{
    TempDir dir;
    RiffWriter w;
    EXPECT_FALSE(w.Create(dir.file("no/such/folder/out.bin")));
    ASSERT_TRUE(w.Create(dir.file("p.bin")));
    ASSERT_TRUE(w.BeginRiff(RiffFourCC("TEST"), 1000));
    ASSERT_TRUE(w.BeginChunk(RiffFourCC("data"), 500));
    ASSERT_TRUE(w.PatchU32(w.ChunkSizeOffset(), 0x01020304));
    EXPECT_FALSE(w.PatchU32(w.End(), 1)) << "patching past the end is refused";
    // Neither chunk was ended, so the planned 1000 and the patched value stay in the file.
    ASSERT_TRUE(w.Close());
    auto bytes = ReadBytes(dir.file("p.bin"));
    // Headers only, 12 + 8 bytes: the planned 500 data bytes are not reserved on disk.
    ASSERT_EQ(bytes.size(), 20u);
    // Sizes are stored low byte first: 1000 is 0x3E8, so E8 leads, and the patched 0x01020304
    // starts with 04 at offset 16 and ends with 01.
    EXPECT_EQ(bytes[4], 0xE8); // 1000, as planned
    EXPECT_EQ(bytes[16], 0x04);
    EXPECT_EQ(bytes[19], 0x01);
}
