#include "platform/afx/TextCodec.h"

#include <gtest/gtest.h>

TEST(TextCodec, ConvertsBothWays)
{
    // "Café – €5" in 1252 bytes.
    const std::string bytes = "Caf\xE9 \x96 \x80" "5";
    const std::string utf8 = "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x82\xAC" "5";
    EXPECT_EQ(TextCodec::Windows1252ToUtf8(bytes), utf8);
    EXPECT_EQ(TextCodec::Utf8ToWindows1252(utf8), bytes);
    // A byte with no 1252 meaning survives the round trip.
    EXPECT_EQ(TextCodec::Utf8ToWindows1252(TextCodec::Windows1252ToUtf8("\x81")), "\x81");
}

TEST(TextCodec, UnmappableCharactersBecomeTheReplacement)
{
    EXPECT_EQ(TextCodec::Utf8ToWindows1252("\xE6\x97\xA5x"), "?x"); // a CJK character
    EXPECT_EQ(TextCodec::Utf8ToWindows1252("\xE6\x97\xA5x", '_'), "_x");
    // Bytes that are not UTF-8 at all are taken as 1252 already, so nothing is lost.
    EXPECT_EQ(TextCodec::Utf8ToWindows1252("a\xC3"), "a\xC3");
}

TEST(TextCodec, StoredTextKeepsValidUtf8)
{
    EXPECT_EQ(TextCodec::StoredBytesToUtf8("M\xC3\xBAsica"), "M\xC3\xBAsica");
    EXPECT_EQ(TextCodec::StoredBytesToUtf8("M\xFAsica"), "M\xC3\xBAsica");
    EXPECT_TRUE(TextCodec::IsValidUtf8("plain"));
    EXPECT_FALSE(TextCodec::IsValidUtf8("\xED\xA0\x80")); // a surrogate
    EXPECT_FALSE(TextCodec::IsValidUtf8("\xC0\xAF"));     // overlong form
}
