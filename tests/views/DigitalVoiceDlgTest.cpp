// The "Digital voice" dialog offscreen, with voices on a manual-clock virtual card.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include "app/MessageBox.h"
#include "audio/ListObjects.h"
#include "audio/SpeechVoice.h"
#include "audio/VoiceName.h"
#include "desk/QtTestApp.h"
#include "platform/sound/SoundSystem.h"
#include "res/StringTable.h"
#include "views/DigitalVoiceDlg.h"

namespace {

// Opens voices 0 and 2 on one output and leaves voice 1 null, so each test covers present and
// absent voices. Message boxes are collected in a list and answered with OK.
class DigitalVoiceDlgTest : public ::testing::Test {
protected:
    DigitalVoiceDlgTest()
    {
        QtTestApp();
        // Set before the output is opened and undone only after it is closed.
        SoundSystem::setManualClock(true);
        output = SoundSystem::openOutput({}, SoundFormat::pcm(44100, 2, 16), 1);
        first.Open("English (Great Britain)", output.get());
        third.Open("", output.get());
        previousHook = SetMessageBoxHook([this](const std::string& text, unsigned) {
            messages.push_back(text);
            return IDOK;
        });
    }
    ~DigitalVoiceDlgTest() override
    {
        // The hook captures this fixture, so the earlier one is put back before the members are
        // destroyed. The voices were given a plain pointer to the output and are closed before it
        // is released.
        SetMessageBoxHook(previousHook);
        first.Close();
        third.Close();
        output.reset();
        SoundSystem::setManualClock(false);
    }

    // Voice 2 does not exist in the application.
    void Fill(CDigitalVoiceDlg& dlg)
    {
        // The values cover the special cases: a known, an empty and an unknown name, a volume of
        // 0, a pitch of 500 above its range and a speed of 0 below its range.
        const std::string names[] = {"English (Great Britain)", "", "No such voice"};
        const int sound[] = {1, 2, 1}, volume[] = {0, -300, -1000}, pitch[] = {30, 30, 500}, speed[] = {0, 200, 300},
                  start[] = {1, 5, 100};
        for (int i = 0; i < kMaxVoices; ++i) {
            dlg.m_name[i] = names[i];
            dlg.m_sound[i] = sound[i];
            dlg.m_volume[i] = volume[i];
            dlg.m_pitch[i] = pitch[i];
            dlg.m_speed[i] = speed[i];
            dlg.m_start[i] = start[i];
        }
        dlg.m_defaultMessage = "The song is &t";
        dlg.m_realTimeMessage = "";
        // Comes last because it carries the stored members into the controls.
        dlg.OnInitDialog();
    }

    std::unique_ptr<SoundOutput> output;
    CSpeechVoice first, third;
    CSpeechVoice* voices[kMaxVoices] = {&first, nullptr, &third};
    std::vector<std::string> messages;
    MessageBoxHook previousHook;
};

TEST_F(DigitalVoiceDlgTest, ListsTheVoicesAndPlacesTheStoredValues)
{
    ASSERT_EQ(first.IsOpen(), 1);
    CDigitalVoiceDlg dlg(voices, 2, nullptr);
    Fill(dlg);

    std::vector<CVoiceName*> names;
    // The test owns the listed names and frees them below, after their last use.
    ASSERT_EQ(EnumSpeechVoices(names), 1);
    for (int i = 0; i < kMaxVoices; ++i) {
        ASSERT_EQ(dlg.GetTypeCombo(i)->count(), int(names.size()));
        EXPECT_EQ(dlg.GetTypeCombo(i)->itemText(3).toStdString(), names[3]->m_name);
    }
    DeleteListObjects(names);
    EXPECT_EQ(dlg.GetTypeCombo(0)->currentText(), "English (Great Britain)");
    EXPECT_EQ(dlg.GetTypeCombo(1)->currentText().toStdString(), GetDefaultSpeechVoiceName()) << "empty: the default voice";
    EXPECT_EQ(dlg.GetTypeCombo(2)->currentIndex(), 0) << "unknown: the first entry";

    EXPECT_EQ(dlg.GetSoundSpin(1)->maximum(), 2);
    EXPECT_EQ(dlg.GetSoundSpin(1)->value(), 2);
    EXPECT_EQ(dlg.GetVolSlider(0)->value(), -10) << "a stored 0 is shown as -10";
    EXPECT_EQ(dlg.GetVolSlider(1)->value(), -300);
    EXPECT_EQ(dlg.GetVolSlider(2)->value(), -1000);
    EXPECT_EQ(dlg.GetPitchSlider(0)->maximum(), 100);
    EXPECT_EQ(dlg.GetPitchSlider(0)->value(), 30);
    EXPECT_EQ(dlg.GetSpeedSlider(0)->minimum(), 80);
    // The stored 0 lies below the minimum of 80, so the slider takes 175.
    EXPECT_EQ(dlg.GetSpeedSlider(0)->value(), 175) << "outside the range: the voice's default";
    EXPECT_EQ(dlg.GetPitchSlider(1)->maximum(), 0) << "no voice, no range";
    // The stored 500 is not cut to the maximum of 100 but replaced by the default of 50.
    EXPECT_EQ(dlg.GetPitchSlider(2)->value(), 50);
    EXPECT_EQ(dlg.GetSpeedSlider(2)->value(), 300);
    EXPECT_EQ(dlg.GetStartSpin(2)->value(), 100);
    EXPECT_EQ(dlg.GetDefaultMessageEdit()->text(), "The song is &t");
}

TEST_F(DigitalVoiceDlgTest, ResetGivesEveryVoiceItsDefaultsAndVolumeMinusTen)
{
    CDigitalVoiceDlg dlg(voices, 2, nullptr);
    Fill(dlg);
    dlg.GetPitchSlider(0)->setValue(90);
    dlg.GetStartSpin(1)->setValue(40);
    // Pitch and start are moved first, so that their return to 50 and 1 shows the reset at work.
    dlg.OnReset();
    for (int i = 0; i < kMaxVoices; ++i) {
        EXPECT_EQ(dlg.GetVolSlider(i)->value(), -10) << i;
        EXPECT_EQ(dlg.GetStartSpin(i)->value(), 1) << i;
    }
    EXPECT_EQ(dlg.GetPitchSlider(0)->value(), 50);
    EXPECT_EQ(dlg.GetSpeedSlider(2)->value(), 175);
    EXPECT_EQ(dlg.GetSoundSpin(1)->value(), 2) << "the card stays as the spin shows it";
    dlg.accept();
    // The members change only now, when accept copies the controls back: this one was filled with
    // -300.
    EXPECT_EQ(dlg.m_volume[1], -10);
    EXPECT_EQ(dlg.m_sound[1], 2);
    EXPECT_TRUE(messages.empty());
}

TEST_F(DigitalVoiceDlgTest, ChangesThatNeedARestartSaySo)
{
    const std::string notice = LoadStringResource(IDS_VOICE_RESTART);
    {
        CDigitalVoiceDlg dlg(voices, 2, nullptr);
        Fill(dlg);
        dlg.accept();
        // Voice 0 has a stored volume of 0 shown as -10, and that difference alone brings up no
        // message.
        EXPECT_TRUE(messages.empty()) << "nothing changed";
    }
    {
        CDigitalVoiceDlg dlg(voices, 2, nullptr);
        Fill(dlg);
        dlg.GetTypeCombo(0)->setCurrentIndex(5);
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the test emits it.
        emit dlg.GetTypeCombo(0)->activated(5);
        dlg.accept();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], notice);
        EXPECT_EQ(dlg.m_name[0], dlg.GetTypeCombo(0)->itemText(5).toStdString());
    }
    // The list belongs to the fixture and would carry the notice above into the counts below.
    messages.clear();
    {
        // A card moved away says so; moved back to the stored one says nothing.
        CDigitalVoiceDlg dlg(voices, 2, nullptr);
        Fill(dlg);
        dlg.GetSoundSpin(0)->setValue(2);
        EXPECT_EQ(messages.size(), 1u);
        dlg.GetSoundSpin(0)->setValue(1);
        EXPECT_EQ(messages.size(), 1u);
        // The stored card is 1. Going to 2 gives the first message, going back gives none, and
        // going to 2 again gives the second. Accepting adds no third one.
        dlg.GetSoundSpin(0)->setValue(2);
        dlg.accept();
        EXPECT_EQ(dlg.m_sound[0], 2);
        EXPECT_EQ(messages.size(), 2u);
    }
}

TEST_F(DigitalVoiceDlgTest, CodeButtonsAndTheSpeakButtons)
{
    CDigitalVoiceDlg dlg(voices, 2, nullptr);
    Fill(dlg);
    dlg.GetDefaultMessageEdit()->setText("Now");
    // The six code buttons have consecutive ids starting at the title's, and each click appends a
    // space and its code to the message.
    for (int k = 0; k < 6; ++k)
        dlg.findChild<QPushButton*>(QString("button%1").arg(CDigitalVoiceDlg::IDC_INSERT_TITLE + k))->click();
    EXPECT_EQ(dlg.GetDefaultMessageEdit()->text(), "Now &t &a &l &s &e &V");

    dlg.SpeakVoice(0);
    EXPECT_EQ(first.IsSpeaking(), 0) << "no real-time message";
    dlg.GetRealTimeEdit()->setText("Testing one two");
    dlg.GetSpeedSlider(0)->setValue(300);
    // The null voice in the middle is passed over, and both open voices speak. The speed comes
    // from the slider as it stands, without an accept first.
    dlg.OnSpeakAll();
    EXPECT_EQ(first.IsSpeaking(), 1);
    EXPECT_EQ(third.IsSpeaking(), 1);
    EXPECT_EQ(first.GetSpeed(), 300u);
    // Ends the speech before the fixture closes the voices and their output.
    first.Stop();
    third.Stop();
}

} // namespace
