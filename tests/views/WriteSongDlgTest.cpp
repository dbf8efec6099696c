// The save-mix dialog offscreen: the saved choices shown, what OK takes back
// and saves, and the output name made to match the MP3 choice.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "desk/QtTestApp.h"
#include "platform/win/ProfileStore.h"
#include "support/TempDir.h"
#include "views/WriteSongDlg.h"

namespace {

// dir has to stay declared above profile: members are built in declaration order, and the
// profile's path is taken from the folder.
struct DialogRig {
    TempDir dir;
    ProfileStore profile{dir.path() / "profile.ini"};
    DialogRig() { QtTestApp(); }
    void Set(const char* key, int value) { profile.WriteProfileInt("Settings", key, value); }
    // A key that was never saved reads as -99, a value no expectation here uses, so a missing save
    // can't pass as a stored 0.
    int Get(const char* key) { return profile.GetProfileInt("Settings", key, -99); }
};

TEST(WriteSongDlg, ShowsTheTimesAndTheSavedChoicesOutOfRangeOnesReset)
{
    DialogRig rig;
    rig.Set("WRTBRATE", 19); // the first rate that begins with "19"
    rig.Set("WRTENC", 1);
    rig.Set("WRTMONO", 1);
    rig.Set("WRTCUESHEET", 1);
    // 5 and 11 are out of range for their lists and must come back as index 0, while 3 is a valid
    // quality and has to survive.
    rig.Set("WRTSTEREO", 5);
    rig.Set("WRTQUALITY", 3);
    rig.Set("WRTVBR", 11);
    CWriteSongDlg dlg(nullptr, "Friday", "01:00.000", "63:20.500");
    dlg.LoadSettings(rig.profile);
    dlg.OnInitDialog();

    EXPECT_EQ(dlg.windowTitle(), "Choose a file");
    EXPECT_EQ(dlg.GetStartEdit()->text(), "01:00.000");
    EXPECT_EQ(dlg.GetEndEdit()->text(), "63:20.500");
    EXPECT_TRUE(dlg.GetMonoCheck()->isChecked());
    EXPECT_TRUE(dlg.GetCueSheetCheck()->isChecked());
    EXPECT_FALSE(dlg.GetMp3Check()->isChecked());
    ASSERT_EQ(dlg.GetBitRateCombo()->count(), 14);
    EXPECT_EQ(dlg.GetBitRateCombo()->currentText(), "192");
    EXPECT_EQ(dlg.GetEncoderCombo()->currentText(), "Lame");
    EXPECT_EQ(dlg.GetStereoCombo()->currentIndex(), 0);
    EXPECT_EQ(dlg.GetQualityCombo()->currentText(), "Voice");
    EXPECT_EQ(dlg.GetVbrCombo()->currentIndex(), 0);
    // isHidden rather than isVisible, since the dialog is never shown and isVisible would be false
    // for its children in either case.
    EXPECT_TRUE(dlg.GetQualityCombo()->isHidden());
    EXPECT_TRUE(dlg.GetVbrCombo()->isHidden());
}

TEST(WriteSongDlg, OkTakesTheChoicesBackAndSavesThem)
{
    DialogRig rig;
    rig.Set("WRTBRATE", 999); // in no entry: kept as it is
    CWriteSongDlg dlg(nullptr, "", "00:00.000", "05:00.000");
    dlg.LoadSettings(rig.profile);
    dlg.OnInitDialog();
    // With no rate matching 999 the combo has no selection, and that must not overwrite the stored
    // number when OK is taken.
    EXPECT_EQ(dlg.GetBitRateCombo()->currentIndex(), -1);
    dlg.setDirectory(QString::fromStdString(rig.dir.path().string()));
    dlg.selectFile("night.wav");
    dlg.GetEndEdit()->setText("04:00.000");
    dlg.GetMp3Check()->setChecked(true);
    dlg.GetStereoCombo()->setCurrentIndex(1);
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_endText, "04:00.000");
    EXPECT_EQ(dlg.m_startText, "00:00.000");
    EXPECT_EQ(dlg.m_mp3, 1);
    EXPECT_EQ(dlg.m_stereoMode, 1);
    EXPECT_EQ(dlg.m_bitRate, 999);
    EXPECT_EQ(dlg.GetOutputPath(), rig.dir.file("night.mp3"));
    EXPECT_EQ(rig.Get("WRTMP3"), 1);
    EXPECT_EQ(rig.Get("WRTSTEREO"), 1);
    EXPECT_EQ(rig.Get("WRTBRATE"), 999);

    // Now a real entry is picked, so the same dialog gives up the kept 999 and saves 32.
    dlg.GetBitRateCombo()->setCurrentIndex(0);
    dlg.accept();
    EXPECT_EQ(rig.Get("WRTBRATE"), 32);
}

TEST(WriteSongDlg, TheOutputNameFollowsTheMp3Choice)
{
    // The dot in /m.d belongs to the folder, the leading dot of .hidden starts no extension, and a
    // trailing dot is not doubled. A name ending in .mp3 keeps it even with the choice off.
    const struct {
        const char* chosen;
        bool mp3;
        const char* path;
    } cases[] = {
        {"/m/mix", true, "/m/mix.mp3"},       {"/m/mix.wav", true, "/m/mix.mp3"},
        {"/m/mix.mp3", true, "/m/mix.mp3"},   {"/m/MIX.MP3", true, "/m/MIX.MP3"},
        {"/m/mix.", true, "/m/mix.mp3"},      {"/m.d/mix", true, "/m.d/mix.mp3"},
        {"/m/mix", false, "/m/mix.wav"},      {"/m/mix.wav", false, "/m/mix.wav"},
        {"/m/mix.mp3", false, "/m/mix.mp3"},  {"/m/.hidden", false, "/m/.hidden.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CWriteSongDlg::MakeOutputPath(c.chosen, c.mp3), c.path) << c.chosen << " " << c.mp3;
}

} // namespace
