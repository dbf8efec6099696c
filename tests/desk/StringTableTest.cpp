/*
 * Looks up texts by numeric id, plain or with an argument filled in, and compares them with the
 * expected wording.
 */
#include "res/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTable, KnownIdsGiveTheirTextsAndUnknownOnesNothing)
{
    EXPECT_EQ(LoadStringResource(IDS_APP_TITLE), "Tavello PRO");
    EXPECT_EQ(LoadStringResource(61221), "Close at end playlist");
    EXPECT_EQ(LoadStringResource(61276), "a media is playing, are you sure you want to exit ?");
    // Loading leaves the &t and &a marks unreplaced.
    EXPECT_EQ(LoadStringResource(30465), "The song is &t from author &a ");
    // Compares just the first 12 characters: 11 of name plus the line break.
    EXPECT_EQ(LoadStringResource(100).substr(0, 12), "Tavello Pro\n");
    EXPECT_EQ(LoadStringResource(0), "");
    EXPECT_EQ(LoadStringResource(99999), "");
    EXPECT_EQ(FormatStringResource(IDS_ASK_TO_SAVE, "mix.tvl"), "Save changes to mix.tvl?");
}
