/*
 * Checks a byte buffer and a queue filled from the front by writing small numbered arrays and
 * reading them back, so that a lost, repeated or reordered byte shows up. Each test carries its
 * fill state from one step to the next, so the expected values depend on the order of the calls.
 */
#include "audio/ByteBuffer.h"
#include "audio/ByteBufferQueue.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ByteBuffer, CopyAppendConsumeRespectCapacityAndFill)
{
    const uint8_t src[6] = {1, 2, 3, 4, 5, 6};
    CByteBuffer b;
    ASSERT_EQ(b.Create(4), 1);
    b.CopyIn(src, 6);
    EXPECT_EQ(b.Used(), 4u) << "copy is limited to the capacity";
    b.Consume(1);
    EXPECT_EQ(b.Used(), 3u);
    // Three bytes are held in a capacity of four, so of 5 and 6 only the 5 fits and the readback
    // below ends in 5.
    b.Append(src + 4, 2);
    EXPECT_EQ(b.Used(), 4u) << "append is limited to the free room";

    uint8_t out[4] = {};
    EXPECT_EQ(b.CopyOut(out, 5), 0) << "fewer bytes than asked";
    ASSERT_EQ(b.CopyOut(out, 4), 1);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{2, 3, 4, 5}));
    // Asking to consume more than is held empties the buffer; the fill count must not wrap below
    // zero.
    b.Consume(10);
    EXPECT_EQ(b.Used(), 0u);
}

TEST(ByteBuffer, AssignAfterFreeAllocatesAgain)
{
    const uint8_t src[3] = {7, 8, 9};
    CByteBuffer b;
    ASSERT_EQ(b.Create(8), 1);
    b.Free();
    EXPECT_EQ(b.Capacity(), 8u);
    b.Append(src, 3); // no storage: ignored
    EXPECT_EQ(b.Used(), 0u);
    // A freed buffer still reports its old capacity; Assign must not report success with no copy.
    ASSERT_EQ(b.Assign(src, 3), 1);
    ASSERT_EQ(b.Used(), 3u);
    EXPECT_EQ(b.Data()[2], 9);
}

TEST(ByteBufferQueue, ReadsFrontFirstSplittingAndDroppingBuffers)
{
    CByteBufferQueue q;
    const uint8_t a[3] = {1, 2, 3}, b[2] = {4, 5}, c[2] = {6, 7};
    ASSERT_EQ(q.PushFront(c, 2), 1);
    // The joined push makes one buffer of 1 to 5 ahead of c, hence two buffers and not three.
    ASSERT_EQ(q.PushFrontJoined(a, 3, b, 2), 1);
    EXPECT_EQ(q.GetCount(), 2u);

    uint8_t out[16] = {};
    EXPECT_EQ(q.Read(out, 4), 4u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(q.GetCount(), 2u) << "the split buffer keeps its rest";

    EXPECT_EQ(q.Read(out, 10), 3u) << "asking for more returns what was queued";
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{5, 6, 7}));
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.Read(out, 4), 0u);

    q.PushFront(a, 3);
    q.RemoveAll();
    EXPECT_TRUE(q.IsEmpty());
}
