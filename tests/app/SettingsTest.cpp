/*
 * Checks how settings travel between a profile file and the settings structure: single stored
 * values are loaded to see which are held and which give way to a default, then an empty profile
 * is loaded, then a full save is read back. Each group of keys has its own loader, so a test must
 * call the loaders whose fields it checks. Loading the timing group also changes values shared by
 * the whole process, which outlive the structure they were loaded into.
 */
#include "app/Settings.h"

#include "platform/win/ProfileStore.h"
#include "support/TempDir.h"

#include "audio/DeckEngine.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* S = "Settings";

// The folder is declared before the profile because the profile's path is built from it; it is
// also removed after the profile is gone. Each test gets a new folder and so starts with no stored
// keys.
struct ProfileFixture : ::testing::Test {
    TempDir dir;
    ProfileStore profile{dir.path() / "profile.ini"};
};

} // namespace

// A value out of range is replaced by the default and not moved to the nearest limit: a stored
// DxBuffer of 20000 is held as 500, not as 19200. The rows stand on both sides of a limit where
// they can, such as 50 and 49.
TEST_F(ProfileFixture, RangeTable)
{
    struct Case {
        const char* key;
        int stored;
        // A pointer to member lets a row name the field it checks, so one loop serves all the
        // keys.
        int CAppSettings::*field;
        // The held value can differ from a valid stored one: WARNING is stored in seconds and held
        // in milliseconds, so 7 becomes 7000. That is also why 2147483647 must be refused, as
        // multiplying it by 1000 would overflow an int.
        int held;
    } const cases[] = {
        {"DxBuffer", 20000, &CAppSettings::dxBuffer, 500},
        {"DxBuffer", 19200, &CAppSettings::dxBuffer, 19200},
        {"DxBuffer", 50, &CAppSettings::dxBuffer, 50},
        {"DxBuffer", 49, &CAppSettings::dxBuffer, 500},
        {"DxBuffer", -100, &CAppSettings::dxBuffer, 500}, // unsigned compare: negative is out
        {"DxInterval", 0, &CAppSettings::dxInterval, 50},
        {"DxInterval", 400, &CAppSettings::dxInterval, 400},
        {"DxInterval", 401, &CAppSettings::dxInterval, 50},
        {"DxLatency", 4, &CAppSettings::dxLatency, 10},
        {"DxLatency", 100, &CAppSettings::dxLatency, 100},
        {"VideoLatency", 1500, &CAppSettings::videoLatency, 1500},
        {"VideoLatency", 1501, &CAppSettings::videoLatency, 100},
        {"VideoLatency", 9, &CAppSettings::videoLatency, 100},
        {"NBCANAL", 20, &CAppSettings::channelCount, 4},
        {"NBCANAL", 1, &CAppSettings::channelCount, 4},
        {"NBCANAL", 17, &CAppSettings::channelCount, 4},
        {"NBCANAL", 8, &CAppSettings::channelCount, 8},
        {"NBCANAL", 16, &CAppSettings::channelCount, 16},
        {"TYPMIXER", 0, &CAppSettings::typMixer, 1},
        {"TYPMIXER", 3, &CAppSettings::typMixer, 3},
        {"WARNING", 7, &CAppSettings::warning, 7000},
        // Values that would break an operation take their defaults; the rest stay.
        {"WARNING", 2147483647, &CAppSettings::warning, 10000},
        {"WARNING", -1, &CAppSettings::warning, 10000},
        {"TKFADEIN", -2147483647 - 1, &CAppSettings::tkFadeIn, 10},
        {"TKFADEIN", 0, &CAppSettings::tkFadeIn, 0},
        {"TKFADEIN", 3600, &CAppSettings::tkFadeIn, 3600},
        {"TKFADEOUT", 3000000, &CAppSettings::tkFadeOut, 10},
        {"TKFADEOUT", 25, &CAppSettings::tkFadeOut, 25},
        {"TKATTDB", 5, &CAppSettings::tkAttDb, -10},
        {"TKATTDB", -100, &CAppSettings::tkAttDb, -100},
        {"TKATTDB", -30000000, &CAppSettings::tkAttDb, -10},
        {"MIXDUREE", -1, &CAppSettings::mixDuree, 10000},
        {"MIXDUREE", 0, &CAppSettings::mixDuree, 0},
        {"MIXDUREE", 2500, &CAppSettings::mixDuree, 2500},
        {"RECINT", -5, &CAppSettings::recInt, 100},
        {"RECINT", 0, &CAppSettings::recInt, 0},
    };
    for (const Case& c : cases) {
        profile.WriteProfileInt(S, c.key, c.stored);
        // A new structure for each row keeps a value loaded by an earlier row from passing for the
        // result of this one.
        CAppSettings s;
        LoadGeneralSettings(profile, s);
        LoadFrameSettings(profile, s);
        LoadTimingSettings(profile, s);
        EXPECT_EQ(s.*c.field, c.held) << c.key << " " << c.stored;
        // Removing the key leaves each row alone in the profile, so a failure points to that row's
        // value.
        profile.DeleteProfileKey(S, c.key);
    }
}

// The engine's defaults and the latency are read from outside the settings structure: loading must
// also set the shared copies, or threads that never see the structure would go on with old values.
TEST_F(ProfileFixture, TimingValuesArePublishedForTheFeederThreads)
{
    profile.WriteProfileInt(S, "DxBuffer", 1000);
    profile.WriteProfileInt(S, "DxInterval", 20);
    profile.WriteProfileInt(S, "DxLatency", 30);
    CAppSettings s;
    LoadTimingSettings(profile, s);
    EXPECT_EQ(CDeckEngine::GetDefaultFrameLength(), 1000);
    EXPECT_EQ(CDeckEngine::GetDefaultFeederInterval(), 20);
    EXPECT_EQ(g_DxLatency.load(), 30);
    CAppSettings defaults;
    // Loading again without the keys must overwrite the shared values, not leave the last ones
    // standing. It also brings the frame length back to 500 for whatever runs next in the process.
    profile.DeleteProfileSection(S);
    LoadTimingSettings(profile, defaults);
    EXPECT_EQ(CDeckEngine::GetDefaultFrameLength(), 500);
}

// Warning 10000 and attenuation -10 are the same values the range table falls back to, so a
// missing key and a bad one end alike. A change of default has to be made in both tests.
TEST_F(ProfileFixture, DefaultsOfAnEmptyProfile)
{
    CAppSettings s;
    LoadGeneralSettings(profile, s);
    LoadFrameSettings(profile, s);
    LoadBeatFilterSettings(profile, s);
    LoadTimingSettings(profile, s);
    LoadEqualizerSettings(profile, s);
    LoadMidiKeys(profile, s);
    LoadVoiceKeys(profile, s);
    LoadVideoWindowKeys(profile, s);
    EXPECT_EQ(s.avance, 400);
    EXPECT_EQ(s.warning, 10000);
    EXPECT_EQ(s.autoArrange, 1);
    EXPECT_EQ(s.tkAttDb, -10);
    EXPECT_EQ(s.cfVol, 350);
    EXPECT_EQ(s.cueTime, 10000);
    EXPECT_EQ(s.tMax, 140);
    EXPECT_EQ(s.pbKey[0], -3);
    EXPECT_EQ(s.pbKey[4], 0);
    EXPECT_EQ(s.qAigu, 20000);
    EXPECT_EQ(s.filterOrder, 2);
    EXPECT_EQ(s.note, 36);
    EXPECT_EQ(s.midiMapping, 0);
    // The &t and &a marks stay in the text as stored; loading does not fill them in.
    EXPECT_EQ(s.voices[2].message, "The song is &t from author &a ");
    EXPECT_EQ(s.voices[2].start, 1000);
    EXPECT_EQ(s.video[0].audio, 1);
    // The bars come back in a structure of their own and are not part of the application settings.
    const CBarSettings bars = LoadBarKeys(profile);
    EXPECT_EQ(bars.toolBar, 1);
    EXPECT_EQ(bars.statusBar, 0);
    EXPECT_EQ(bars.cfBar, 1);
    EXPECT_EQ(bars.mediaView, 1);
    EXPECT_EQ(bars.actionView, 0);
}

TEST_F(ProfileFixture, SaveThenLoadKeepsEveryValueAndChecksTheChannelCount)
{
    CAppSettings out;
    out.avance = 123;
    // The division drops the remainder: 7999 ms is written as 7 and loads as 7000.
    out.warning = 7999; // written in whole seconds
    out.djName = "Mira";
    out.dxBuffer = 800;
    // Not a count the program accepts. Saving corrects the caller's structure as well as the
    // stored key, so memory and profile agree on 4 afterwards.
    out.channelCount = 20;
    out.midiCfg = "map.txt";
    out.voices[2].name = "en";
    out.voices[0].start = 2500;
    // In order: x, y, width, height, full and audio.
    out.video[1] = {10, 20, 300, 200, 1, 3};
    out.equalizer[0] = 5;
    // The last of twenty bands. The keys count from 1 within each side, so index 19 is stored as
    // EQUALIZERR10, just as video index 1 is stored with the suffix 2.
    out.equalizer[19] = -4;
    out.kAigu = 3500;
    out.autoRatio = 12;
    SaveSettings(profile, out);
    EXPECT_EQ(out.channelCount, 4);
    EXPECT_EQ(profile.GetProfileInt(S, "NBCANAL", 0), 4);
    EXPECT_EQ(profile.GetProfileInt(S, "EQUALIZERR10", 0), -4);
    EXPECT_EQ(profile.GetProfileInt(S, "VIDEOAUDIO2", 0), 3);
    // The fallback text comes back, which shows that the key is absent.
    EXPECT_EQ(profile.GetProfileString(S, "DXMEDIA", "none"), "none"); // never written

    // Loading into a second structure means the values checked below can only have come through
    // the profile, not from the one that was saved.
    CAppSettings in;
    LoadGeneralSettings(profile, in);
    LoadFrameSettings(profile, in);
    LoadBeatFilterSettings(profile, in);
    LoadTimingSettings(profile, in);
    LoadEqualizerSettings(profile, in);
    LoadMidiKeys(profile, in);
    LoadVoiceKeys(profile, in);
    LoadVideoWindowKeys(profile, in);
    EXPECT_EQ(in.avance, 123);
    EXPECT_EQ(in.warning, 7000);
    EXPECT_EQ(in.djName, "Mira");
    EXPECT_EQ(in.dxBuffer, 800);
    EXPECT_EQ(in.midiCfg, "map.txt");
    // The saved structure never set this flag: with a map name in the profile it loads as 1, where
    // the empty profile gave 0.
    EXPECT_EQ(in.midiMapping, 1);
    EXPECT_EQ(in.voices[2].name, "en");
    EXPECT_EQ(in.voices[0].start, 2500);
    EXPECT_EQ(in.video[1].x, 10);
    EXPECT_EQ(in.video[1].h, 200);
    EXPECT_EQ(in.video[1].full, 1);
    EXPECT_EQ(in.equalizer[0], 5);
    EXPECT_EQ(in.kAigu, 3500);
    EXPECT_EQ(in.autoRatio, 12);
}
