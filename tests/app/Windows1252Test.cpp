#include "app/Windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252, ConvertsBothWays)
{
    // "Café – €5" in 1252 bytes.
    const std::string bytes = "Caf\xE9 \x96 \x80" "5";
    const std::string utf8 = "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x82\xAC" "5";
    EXPECT_EQ(Windows1252ToUtf8(bytes), utf8);
    EXPECT_EQ(Utf8ToWindows1252(utf8), bytes);
    // A byte with no 1252 meaning survives the round trip.
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8("\x81")), "\x81");
}

TEST(Windows1252, UnmappableAndBrokenInputBecomeQuestionMarks)
{
    EXPECT_EQ(Utf8ToWindows1252("\xE6\x97\xA5x"), "?x"); // a CJK character
    EXPECT_EQ(Utf8ToWindows1252("a\xC3"), "a?");         // cut sequence
    EXPECT_EQ(Utf8ToWindows1252("\xC0\xAF"), "??");      // overlong form
}

TEST(Windows1252, LegacyTextKeepsValidUtf8)
{
    EXPECT_EQ(LegacyTextToUtf8("M\xC3\xBAsica"), "M\xC3\xBAsica");
    EXPECT_EQ(LegacyTextToUtf8("M\xFAsica"), "M\xC3\xBAsica");
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // a surrogate
}
