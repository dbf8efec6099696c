// The small setting dialogs and the song record, offscreen, with the message
// boxes answered by a hook.
#include <gtest/gtest.h>
#include "ShownTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

#include <string>
#include <vector>

#include "app/MessageBox.h"
#include "desk/QtTestApp.h"
#include "res/StringTable.h"
#include "views/MusicDocRig.h"
#include "views/sheets/DocPropertiesDlg.h"
#include "views/sheets/EqualizationDlg.h"
#include "views/sheets/MidiDlg.h"
#include "views/sheets/SendSongDlg.h"
#include "views/sheets/SpinEdit.h"
#include "views/sheets/SystemDlg.h"

namespace {

// Fixture shared by the dialog tests. A hook collects the text of each message box and answers OK,
// so no box waits for a user, and a test can count the boxes raised since it began.
class SettingDialogs : public ::testing::Test {
protected:
    SettingDialogs()
    {
        // The application object has to exist before a test builds its first dialog, because Qt
        // widgets cannot be created without one.
        QtTestApp();
        previous = SetMessageBoxHook([this](const std::string& text, unsigned) {
            messages.push_back(text);
            return IDOK;
        });
    }
    // The hook captures this fixture, so it must be taken out before messages is destroyed.
    // Putting the former hook back also keeps the tests independent of each other.
    ~SettingDialogs() override { SetMessageBoxHook(previous); }

    MessageBoxHook previous;
    std::vector<std::string> messages;
};

// Writes straight into the line edit inside the spin control, so a value beyond the limits, such
// as 20001, still reaches the check made in accept().
void Type(SpinEdit* edit, int value)
{
    edit->Edit()->setText(QString::number(value));
}

TEST_F(SettingDialogs, EqualizationKeepsEachBandTenHertzWide)
{
    struct Case {
        int low, high, wantLow, wantHigh;
    };
    // The upper limit is raised to the lower one plus 10, so 600..400 becomes 600..610. When that
    // would pass 20000 the lower limit gives way instead: 20000..20000 becomes 19990..20000.
    const Case cases[] = {
        {600, 400, 600, 610},       // upper limit below the lower one
        {20000, 20000, 19990, 20000}, // no room above 20000
        {1000, 1005, 1000, 1010},
        {100, 110, 100, 110}, // exactly wide enough stays
    };
    for (const Case& c : cases) {
        CEqualizationDlg dlg;
        dlg.OnInitDialog();
        // The same pair goes into the bass and the treble band, so both must follow one rule. The
        // middle band is left alone to show that it keeps its own value.
        Type(dlg.GetEdit(CEqualizationDlg::BassLow), c.low);
        Type(dlg.GetEdit(CEqualizationDlg::BassHigh), c.high);
        Type(dlg.GetEdit(CEqualizationDlg::TrebleLow), c.low);
        Type(dlg.GetEdit(CEqualizationDlg::TrebleHigh), c.high);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_fGrave, c.wantLow) << c.low << ".." << c.high;
        EXPECT_EQ(dlg.m_qGrave, c.wantHigh) << c.low << ".." << c.high;
        EXPECT_EQ(dlg.m_fAigu, c.wantLow);
        EXPECT_EQ(dlg.m_qAigu, c.wantHigh);
        EXPECT_EQ(dlg.m_fMedium, 200); // untouched band
    }
    // A band that is too narrow is corrected silently; only a value out of range raises a box.
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingDialogs, EqualizationRefusesOutOfRangeAndDefaultKeepsSecondMiddle)
{
    CEqualizationDlg dlg;
    // A value set by hand, so that it can be told apart from anything OnDefault() might write. The
    // other fields set or typed here must go back to their defaults, while this one must survive.
    dlg.m_kMedium2 = 1234;
    dlg.m_kGrave = 150;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetEdit(CEqualizationDlg::KillBass)->Edit()->text(), "150");

    Type(dlg.GetEdit(CEqualizationDlg::MidHigh), 20001);
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("20000"), std::string::npos);
    EXPECT_EQ(dlg.m_qMedium, 5000); // nothing taken from a refused OK
    EXPECT_EQ(dlg.m_kGrave, 150);

    // The refused 20001 is still in its edit field. OnDefault() has to replace the edit texts as
    // well, or the second accept() would be refused again.
    dlg.OnDefault();
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_kGrave, 200);
    EXPECT_EQ(dlg.m_kMedium1, 500);
    EXPECT_EQ(dlg.m_kAigu, 3000);
    EXPECT_EQ(dlg.m_qMedium, 5000);
    EXPECT_EQ(dlg.m_qAigu, 20000);
    EXPECT_EQ(dlg.m_kMedium2, 1234);
}

TEST_F(SettingDialogs, SystemTestsTheDecoderOnlyWhenTheCodecIsSwitchedOn)
{
    // Counts the decoder checks over both loops: one for each of the two dialogs that switch the
    // codec on, and none for the two that leave it as it was.
    int checks = 0;
    for (int available : {0, 1}) {
        CSystemDlg dlg;
        dlg.m_decoderCheck = [&checks, available] {
            ++checks;
            return available;
        };
        dlg.m_priority = 1;
        dlg.OnInitDialog();
        EXPECT_EQ(ForeignWords(&dlg), QStringList());
        EXPECT_EQ(dlg.GetCodecCheck()->text(), QStringLiteral("Use FFmpeg's MP3 decoder"));
        dlg.GetCodecCheck()->setChecked(true);
        dlg.GetPrioritySlider()->setValue(2);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // The answer of the check becomes the stored setting. With 0 the codec stays off and one
        // message appears, but the dialog still closes as accepted and the new priority is kept.
        EXPECT_EQ(dlg.m_dxMedia, available);
        EXPECT_EQ(dlg.m_priority, 2);
    }
    EXPECT_EQ(checks, 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], LoadStringResource(IDS_NO_MP3_CODEC));

    // Off, or left on: never tested.
    for (int before : {0, 1}) {
        CSystemDlg dlg;
        // Answers 0, so a needless check would show twice: in the counter, and as a setting of 1
        // falling back to 0.
        dlg.m_decoderCheck = [&checks] { return ++checks, 0; };
        dlg.m_dxMedia = before;
        dlg.OnInitDialog();
        dlg.GetCodecCheck()->setChecked(before == 1);
        dlg.accept();
        EXPECT_EQ(dlg.m_dxMedia, before);
    }
    EXPECT_EQ(checks, 2);
}

TEST_F(SettingDialogs, SystemRangesKeepTheDialogOpen)
{
    CSystemDlg dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetEdit(CSystemDlg::Buffer)->Edit()->text(), "500");
    // 19201 is one above the limit and 19200 is the limit itself, which is allowed. The same
    // dialog is used for both, since a refused OK leaves it ready for another try.
    Type(dlg.GetEdit(CSystemDlg::Buffer), 19201);
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(messages.size(), 1u);
    Type(dlg.GetEdit(CSystemDlg::Buffer), 19200);
    Type(dlg.GetEdit(CSystemDlg::VideoLatency), 1500);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_dxBuffer, 19200);
    EXPECT_EQ(dlg.m_videoLatency, 1500);
}

TEST_F(SettingDialogs, MidiKeysDevicesAndRestart)
{
    // The number is the note divided by 12 and the name comes from the remainder: 61 = 5 x 12 + 1
    // gives C#5, and 119 = 9 x 12 + 11 gives B9, the last of the 120 entries.
    EXPECT_EQ(CMidiDlg::KeyName(0), "C0");
    EXPECT_EQ(CMidiDlg::KeyName(36), "C3");
    EXPECT_EQ(CMidiDlg::KeyName(61), "C#5");
    EXPECT_EQ(CMidiDlg::KeyName(119), "B9");

    // The exact name wins over an earlier entry it begins.
    CMidiDlg dlg({"USB MIDI #2", "Keystation", "USB MIDI"});
    dlg.m_device = "USB MIDI";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetNoteCombo()->count(), 120);
    EXPECT_EQ(dlg.GetNoteCombo()->currentText(), "C3");
    EXPECT_EQ(dlg.GetDeviceCombo()->itemText(0), "Keystation"); // sorted
    EXPECT_EQ(dlg.GetDeviceCombo()->currentText(), "USB MIDI");
    dlg.GetConfigEdit()->setText("map.mid");
    dlg.accept();
    EXPECT_TRUE(messages.empty()); // nothing that acts at the start changed
    EXPECT_EQ(dlg.m_device, "USB MIDI");
    EXPECT_EQ(dlg.m_config, "map.mid");

    // A device no longer present: the first; choosing another asks for a restart.
    CMidiDlg gone({"B port", "A port"});
    gone.m_device = "Unplugged";
    gone.m_note = 60;
    gone.OnInitDialog();
    EXPECT_EQ(gone.GetDeviceCombo()->currentText(), "A port");
    // The combo is sorted, so index 1 is "B port" although it was passed first.
    gone.GetDeviceCombo()->setCurrentIndex(1);
    gone.accept();
    EXPECT_EQ(gone.m_device, "B port");
    EXPECT_EQ(gone.m_note, 60);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], LoadStringResource(IDS_RESTART_NEEDED));

    // No device at all: an empty name.
    CMidiDlg none({});
    none.m_device = "Old";
    none.OnInitDialog();
    none.GetMidiCheck()->click();
    none.accept();
    EXPECT_EQ(none.m_device, "");
    EXPECT_EQ(none.m_midi, 1);
    // Both the device name and the MIDI switch changed, yet only one more box appears.
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(SettingDialogs, DocPropertiesShowsFiveCharactersAndReturnsNoteAndLock)
{
    CDocPropertiesDlg dlg;
    dlg.m_short = "\xC3\xA9t\xC3\xA9s d'avant"; // "étés d'avant"
    dlg.m_note = "old";
    dlg.OnInitDialog();
    // The cut counts characters, not bytes. Each é takes two bytes in UTF-8, so these five
    // characters are seven bytes long; a cut after five bytes would leave only "été".
    EXPECT_EQ(dlg.GetShortEdit()->text(), QString::fromUtf8("\xC3\xA9t\xC3\xA9s "));
    dlg.GetNoteEdit()->setPlainText("line 1\nline 2");
    dlg.GetLockCheck()->setChecked(true);
    dlg.accept();
    EXPECT_EQ(dlg.m_note, "line 1\nline 2");
    EXPECT_EQ(dlg.m_lock, 1);
}

TEST_F(SettingDialogs, SendSongTakesOnlyListedBeatCounts)
{
    CSendSongDlg dlg;
    dlg.m_beatsPerPart = 12; // not in the list: no entry selected
    dlg.OnInitDialog();
    // With index -1 there is no listed entry to take, so OK has to leave the field at 12.
    EXPECT_EQ(dlg.GetBeatsCombo()->currentIndex(), -1);
    dlg.GetBeatsCombo()->setEditText("12");
    dlg.accept();
    EXPECT_EQ(dlg.m_beatsPerPart, 12);

    CSendSongDlg parts;
    parts.OnInitDialog();
    parts.GetPartsEdit()->Edit()->setText("101");
    parts.accept();
    EXPECT_NE(parts.result(), QDialog::Accepted);
    // The single message belongs to the refused 101. It also shows that the first dialog closed
    // without raising one.
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace
