// The Options dialog and the sound-device dialog, offscreen: what the DJ sees
// for the stored values, what OK stores back, and what needs a restart.
#include <gtest/gtest.h>
#include "ShownTexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/MessageBox.h"
#include "desk/QtTestApp.h"
#include "platform/win/ProfileStore.h"
#include "res/StringTable.h"
#include "app/MusicRig.h"
#include "support/TempDir.h"
#include "views/sheets/DxDeviceDlg.h"
#include "views/sheets/OptionsDlg.h"
#include "views/sheets/SpinEdit.h"

namespace {

// Reads in binary so that comparing two snapshots compares exact bytes. A file that cannot be
// opened gives an empty string, not an error.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// GoogleTest builds a new fixture for each TEST_F, so settings, profile and recorded messages
// start afresh in each test. Within one test they carry over from dialog to dialog, which is why
// some tests clear messages between steps.
class OptionsDlgTest : public ::testing::Test {
protected:
    OptionsDlgTest() : profile(dir.path() / "settings.ini")
    {
        QtTestApp();
        // The hook answers IDOK at once, so no message box waits for a click. It captures this
        // fixture, so the destructor has to put the previous hook back before the object is gone.
        previous = SetMessageBoxHook([this](const std::string& text, unsigned) {
            messages.push_back(text);
            return IDOK;
        });
        profile.WriteProfileString("Settings", "GUID1", "Virtual Output");
        // This name is absent from the list Prepare() offers, so it exercises the fallback. GUID1
        // above is the second device offered and also the beginning of the first one, "Virtual
        // Output 2"; a match by prefix would pick the wrong row.
        profile.WriteProfileString("Settings", "MIXER1", "Gone mixer");
        profile.WriteProfileInt("Settings", "DXLOAD", 0);
    }
    ~OptionsDlgTest() override { SetMessageBoxHook(previous); }

    // Two cards; the device names share a beginning.
    void Prepare(COptionsDlg& dlg)
    {
        // Both list functions are replaced before FillFromSettings() and OnInitDialog(), so that
        // the combos hold these names and not the devices of the machine running the test. The
        // arguments of the latest call stay in listedWith.
        dlg.m_listDevices = [this](int need44100, int noEmulated) {
            listedWith = {need44100, noEmulated};
            return std::vector<std::string>{"Virtual Output 2", "Virtual Output"};
        };
        dlg.m_listMixers = [] { return std::vector<std::string>{"Virtual Mixer", "Other"}; };
        dlg.FillFromSettings(settings, profile);
        dlg.OnInitDialog();
    }

    // The folder is declared before the profile because the profile's path is built from it.
    // Destruction runs in reverse, so the folder also outlives the store that writes into it.
    TempDir dir;
    ProfileStore profile;
    CAppSettings settings;
    MessageBoxHook previous;
    std::vector<std::string> messages;
    std::vector<int> listedWith;
    // The number of cards is passed to the dialog separately, so a test can show two cards while
    // the slots are null. A test that puts a real card here must clear the slot before that card
    // is destroyed.
    CSoundCard* cards[kMaxSoundCards] = {};
};

TEST_F(OptionsDlgTest, ShowsAndStoresInTheUnitsOfEachSide)
{
    // Each stored value has its own unit: -10 is shown as 10, 350 tenths of a dB as 35, and 12000
    // ms as 12. On the way back 25 becomes -25, 40 becomes 400 and 30 becomes 30000.
    settings.tkAttDb = -10;
    settings.cfVol = 350;
    settings.warning = 12000;
    settings.mixDuree = 8000;
    settings.cueTime = 5000;
    // The two fades differ at the start, so the single edit showing 7 proves that it is filled
    // from the fade-in. OK then writes the typed 9 to both, and the old fade-out of 3 is lost.
    settings.tkFadeIn = 7;
    settings.tkFadeOut = 3;
    COptionsDlg dlg(cards, 2, nullptr);
    Prepare(dlg);
    // The sound device and the plug-in list are named as they are here; the
    // emulated-driver switch, with nothing behind it, is not offered.
    EXPECT_EQ(ForeignWords(&dlg), QStringList());
    EXPECT_TRUE(ShownTexts(&dlg).contains(QStringLiteral("Sound device")));
    EXPECT_TRUE(ShownTexts(&dlg).contains(QStringLiteral("Load the LADSPA plug-in list")));
    struct Shown {
        int editId;
        const char* text;
        int typed;
    };
    const Shown table[] = {
        {1098, "10", 25}, // talk-over attenuation, shown positive
        {1099, "35", 40}, // cross-fader volume range in whole dB
        {1095, "12", 30}, // warning in seconds
        {1096, "8", 0},   // fade time in seconds
        {9442, "5", 100}, // cue search time in seconds
        {1097, "7", 9},   // the one talk-over fade
    };
    // Each box is checked before its own text is replaced, so one pass covers both the display and
    // the input.
    for (const Shown& s : table) {
        EXPECT_EQ(dlg.GetSpinEdit(s.editId)->Edit()->text(), s.text) << s.editId;
        dlg.GetSpinEdit(s.editId)->Edit()->setText(QString::number(s.typed));
    }
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // Storing is a separate step after accept(): the dialog holds the converted values until
    // StoreSettings() copies them out.
    dlg.StoreSettings(settings, profile);
    EXPECT_EQ(settings.tkAttDb, -25);
    EXPECT_EQ(settings.cfVol, 400);
    EXPECT_EQ(settings.warning, 30000);
    // Zero is a valid fade time and is stored as 0; it is not replaced by a default.
    EXPECT_EQ(settings.mixDuree, 0);
    EXPECT_EQ(settings.cueTime, 100000);
    EXPECT_EQ(settings.tkFadeIn, 9);
    EXPECT_EQ(settings.tkFadeOut, 9);
    EXPECT_TRUE(messages.empty());
}

TEST_F(OptionsDlgTest, OutOfRangeKeepsTheDialogOpenAndMoveValuesAreRepaired)
{
    struct Case {
        int editId;
        int typed;
        bool refused;
    };
    // The pairs 51/50 mark the edge for one field: 51 is refused with one message, 50 closes the
    // dialog without any.
    const Case cases[] = {
        {1098, 51, true}, // the spin reaches 100, OK only 50
        {1098, 50, false},
        {1720, 59, true},
        {1920, -21, true},
        {1090, 50, false}, // move value: any number, repaired after OK
        {1092, 11, false},
    };
    // A new dialog and an empty message list for each case keep a refused value from affecting the
    // next one.
    for (const Case& c : cases) {
        messages.clear();
        COptionsDlg dlg(cards, 1, nullptr);
        Prepare(dlg);
        dlg.GetSpinEdit(c.editId)->Edit()->setText(QString::number(c.typed));
        dlg.accept();
        // A new QDialog's result is already Rejected, so a refused OK shows up as a result that
        // never became Accepted.
        EXPECT_EQ(dlg.result() != QDialog::Accepted, c.refused) << c.editId << " " << c.typed;
        EXPECT_EQ(messages.size(), c.refused ? 1u : 0u);
    }

    COptionsDlg dlg(cards, 1, nullptr);
    Prepare(dlg);
    dlg.GetSpinEdit(1090)->Edit()->setText("50");
    dlg.GetSpinEdit(1092)->Edit()->setText("0");
    dlg.accept();
    // Both values pass OK as typed and are corrected on the way to the settings: 50 ends up as 400
    // and 0 as 4. The dialogs in the loop above never stored anything, so these results come from
    // this dialog alone.
    dlg.StoreSettings(settings, profile);
    EXPECT_EQ(settings.avance, 400);
    EXPECT_EQ(settings.accel, 4);
}

TEST_F(OptionsDlgTest, RestartNoticeOnlyForStartUpChoices)
{
    // Card combos: the exact stored name, a missing mixer falls back to the first.
    {
        // Settings and profile disagree here, so the leading 1 in listedWith can only have come
        // from the settings in memory and not from the profile's 0.
        settings.dx44100 = 1;
        profile.WriteProfileInt("Settings", "Dx44100", 0);
        COptionsDlg dlg(cards, 2, nullptr);
        Prepare(dlg);
        EXPECT_EQ(listedWith, (std::vector<int>{1, 0})); // as the cards were opened
        EXPECT_EQ(dlg.GetDeviceCombo(0)->currentText(), "Virtual Output");
        EXPECT_EQ(dlg.GetMixerCombo(0)->currentText(), "Virtual Mixer");
        EXPECT_EQ(dlg.GetDeviceCombo(2)->count(), 0); // no third card
        // The profile starts with DXLOAD at 0, so one click turns it on. It is a changed choice
        // that must not bring up the restart notice.
        dlg.GetCheck(COptionsDlg::IDC_DXLOAD)->click();
        dlg.accept();
        EXPECT_TRUE(messages.empty());
        // The snapshot is taken after accept(), so the difference found below is the work of
        // StoreSettings() alone.
        const std::string before = FileText(profile.GetPath().string());
        dlg.StoreSettings(settings, profile);
        EXPECT_EQ(profile.GetProfileInt("Settings", "DXLOAD", 0), 1);
        // The fallback is stored too: the name of the missing mixer is overwritten by the one that
        // was shown. For the third card, which has no devices listed, no key is written and the
        // default "none" comes back.
        EXPECT_EQ(profile.GetProfileString("Settings", "MIXER1", ""), "Virtual Mixer");
        EXPECT_EQ(profile.GetProfileString("Settings", "GUID3", "none"), "none");
        EXPECT_NE(FileText(profile.GetPath().string()), before);
    }
    {
        COptionsDlg dlg(cards, 2, nullptr);
        Prepare(dlg);
        dlg.GetCheck(COptionsDlg::IDC_DX44100)->click();
        dlg.accept();
        // The messages were not cleared after the first block, so a total of one also shows that
        // storing there raised none.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], LoadStringResource(IDS_RESTART_NEEDED));
    }
    messages.clear();
    {
        COptionsDlg dlg(cards, 2, nullptr);
        Prepare(dlg);
        // Two clicks bring the box back to where it was, yet each one shows its notice
        // immediately, without waiting for OK. The third message counted below goes with the
        // changed device of the second card.
        dlg.GetCheck(COptionsDlg::IDC_TOOLTIPS)->click();
        dlg.GetCheck(COptionsDlg::IDC_TOOLTIPS)->click();
        EXPECT_TRUE(dlg.GetCheck(COptionsDlg::IDC_TOOLTIPS)->isChecked());
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1], LoadStringResource(IDS_TOOLTIPS_RESTART));
        EXPECT_EQ(dlg.GetDeviceCombo(1)->currentIndex(), 0); // nothing stored: the first
        dlg.GetDeviceCombo(1)->setCurrentIndex(1);
        dlg.accept();
        EXPECT_EQ(messages.size(), 3u);
        EXPECT_EQ(dlg.m_device[1], "Virtual Output");
    }
}

TEST_F(OptionsDlgTest, CancelWritesNothing)
{
    // Both kinds of target are checked after Cancel: the profile by its bytes, the settings object
    // by the DJ name.
    const std::string before = FileText(profile.GetPath().string());
    COptionsDlg dlg(cards, 2, nullptr);
    Prepare(dlg);
    dlg.GetCheck(COptionsDlg::IDC_DXLOAD)->click();
    dlg.GetDjNameEdit()->setText("Someone");
    dlg.reject();
    EXPECT_EQ(FileText(profile.GetPath().string()), before);
    EXPECT_EQ(settings.djName, "");
}

TEST_F(OptionsDlgTest, DeviceDialogValuesWaitForOptionsOk)
{
    struct Case {
        int speakerIn;
        const char* shown;
        int speakerOut;
        int rateIn, rateOut;
    };
    // Speaker value 7 has no entry of its own: it is shown as STEREO and comes back as 4 after OK.
    // The other speaker values return unchanged.
    const Case cases[] = {
        {7, "STEREO", 4, 44100, 44100},
        {3, "QUAD", 3, 22050, 22050},
        {5, "SURROUND", 5, 48000, 48000},
        {1, "HEADPHONE", 1, 96000, 96000}, // no entry for the rate: it stays
    };
    for (const Case& c : cases) {
        CDxDeviceDlg dlg;
        dlg.m_speaker = c.speakerIn;
        dlg.m_rate = c.rateIn;
        dlg.m_deviceName = "Virtual Output";
        // The card index counts from 0, so 1 gives "Sound device 2" in the title.
        dlg.m_card = 1;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.windowTitle(), "Sound device 2: Virtual Output");
        EXPECT_EQ(ForeignWords(&dlg), QStringList());
        EXPECT_EQ(dlg.GetSpeakerCombo()->currentText(), c.shown);
        dlg.accept();
        EXPECT_EQ(dlg.m_speaker, c.speakerOut) << c.speakerIn;
        EXPECT_EQ(dlg.m_rate, c.rateOut);
    }

    // Without a card object the button does nothing; with one, a cancelled
    // device dialog changes nothing and a confirmed one only the dialog's arrays.
    COptionsDlg none(cards, 1, nullptr);
    int runs = 0;
    // The replaced runner counts its calls and would confirm; a count of zero therefore proves
    // that OnCardButton() stopped before opening a dialog.
    none.m_runDeviceDlg = [&runs](CDxDeviceDlg&) { return ++runs, int(QDialog::Accepted); };
    none.OnCardButton(0);
    none.OnCardButton(3);
    EXPECT_EQ(runs, 0);

    musicrig::Rig rig;
    ASSERT_TRUE(rig.opened);
    cards[0] = &rig.card1;
    // Must be set before Prepare(), which fills the dialog's own arrays from the settings.
    settings.dxSpk[0] = 7;
    const std::string before = FileText(profile.GetPath().string());
    COptionsDlg dlg(cards, 1, nullptr);
    Prepare(dlg);
    int answer = QDialog::Rejected;
    // The device dialog is changed and accepted in both runs, and only the returned answer
    // differs. The lambda holds answer by reference, so assigning it between the two button
    // presses turns a cancelled run into a confirmed one.
    dlg.m_runDeviceDlg = [&answer](CDxDeviceDlg& device) {
        EXPECT_EQ(device.GetCapsCheck(0)->isChecked(), device.m_continuous != 0);
        EXPECT_EQ(device.GetMaxRateEdit()->text().toUInt(), device.m_maxRate);
        device.GetFormatCombo()->setCurrentIndex(3);
        device.accept();
        return answer;
    };
    dlg.OnCardButton(0);
    EXPECT_EQ(dlg.m_dxSpk[0], 7);
    EXPECT_EQ(dlg.m_dxFt[0], 44100);
    answer = QDialog::Accepted;
    dlg.OnCardButton(0);
    // The speaker combo was not touched, but confirming turns 7 into 4 as in the table above.
    // Format entry 3 gives the 48000.
    EXPECT_EQ(dlg.m_dxSpk[0], 4);
    EXPECT_EQ(dlg.m_dxFt[0], 48000);
    dlg.reject();
    EXPECT_EQ(FileText(profile.GetPath().string()), before);
    EXPECT_EQ(settings.dxFt[0], 44100);
    // The card belongs to the local rig, which dies at the end of this body, while the array is a
    // fixture member.
    cards[0] = nullptr;
}

} // namespace
