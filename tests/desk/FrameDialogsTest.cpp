// The frame's option dialogs end to end: the menu command opens the dialog
// filled from the settings, OK takes the values back and the bars, strips and
// document show them; Cancel changes nothing.
#include "desk/StartupFixture.h"

#include "audio/DeckEngineRig.h"

#include "app/Action.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "audio/DeckEngine.h"
#include "desk/SkinTables.h"
#include "desk/bars/CrossFaderBar.h"
#include "desk/bars/KeyBar.h"
#include "desk/bars/SettingsBar.h"
#include "desk/controls/BarButton.h"
#include "desk/controls/SettingsEdit.h"
#include "desk/controls/SkinSlider.h"
#include "desk/strip/ChannelStrip.h"
#include "views/sheets/DocPropertiesDlg.h"
#include "views/DeckoraView.h"
#include "views/sheets/EqualizationDlg.h"
#include "views/sheets/InfoPage.h"
#include "views/sheets/MediaPropertySheet.h"
#include "views/sheets/MixerPage.h"
#include "views/sheets/VolumePage.h"
#include "views/sheets/MidiDlg.h"
#include "views/sheets/OptionsDlg.h"
#include "views/sheets/SpinEdit.h"
#include "views/sheets/SystemDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

#include <filesystem>
#include <fstream>

namespace {

class FrameDialogsTest : public StartupTest {
protected:
    // The runner is static and holds a pointer to this test object. A fatal assertion can end a
    // test before the runner is removed, so it is cleared here as well, ahead of the base class
    // closing the program.
    void TearDown() override
    {
        CMainFrame::SetDialogRunnerForTesting(nullptr);
        StartupTest::TearDown();
    }

    // The frame's next dialogs go to answer, which types into them and closes them.
    template <typename Dialog>
    void AnswerWith(std::function<void(Dialog&)> answer)
    {
        m_opened = 0;
        // The answer is copied into the runner, which is called only later, when a command opens
        // its dialog. The returned result takes the place of what exec would give back.
        CMainFrame::SetDialogRunnerForTesting([this, answer](QDialog& dialog) {
            ++m_opened;
            auto* typed = dynamic_cast<Dialog*>(&dialog);
            EXPECT_NE(typed, nullptr);
            // A dialog of another type fails the test but still counts as cancelled, so the frame
            // goes on without taking anything from it.
            if (!typed)
                return static_cast<int>(QDialog::Rejected);
            answer(*typed);
            return dialog.result();
        });
    }

    // Runs the command with its dialog answered; how many dialogs opened.
    template <typename Dialog>
    int RunCommand(int id, std::function<void(Dialog&)> answer)
    {
        AnswerWith<Dialog>(std::move(answer));
        QAction* command = Frame()->FindCommand(id);
        // A function that returns a value can't use ASSERT, so the check is an EXPECT and the
        // pointer is tested again before the trigger.
        EXPECT_TRUE(command && command->isEnabled()) << id;
        if (command)
            command->trigger();
        // The runner is removed at once, so that a dialog opened later isn't answered with this
        // command's values.
        CMainFrame::SetDialogRunnerForTesting(nullptr);
        return m_opened;
    }

    int m_opened = 0;
    TempDir m_files;

    // A two-second music in the base, in channel 0.
    CMedia* AddMusicInChannel0()
    {
        CDeckoraDoc* doc = m_app->m_pDoc;
        const std::string path = m_files.file("two.wav");
        deckrig::WriteIndexWav(path, 44100 * 2);
        CMedia* media = nullptr;
        EXPECT_EQ(doc->AddMediaFile(path, -1, &media, nullptr), 1);
        if (!media)
            return nullptr;
        // The channel is kept in two places, on the media and in the document's channel table, and
        // both are set so that they agree.
        media->SetChannel(0);
        doc->SetChannelMedia(media, 0);
        return media;
    }

    // Pages are matched by address, since their place in the sheet isn't assumed. The result is -1
    // if the sheet doesn't hold the page.
    static int PageIndex(CMediaPropertySheet& sheet, QWidget* page)
    {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            if (sheet.GetPage(i) == page)
                return i;
        return -1;
    }

    // The desk laid out from the source tree's description, whose strips have pitch benders.
    void LoadSourceDescription()
    {
        const std::string path = m_program.file("tlconfig.ini");
        std::filesystem::copy_file(std::string(TAVELLO_TEST_DATA) + "/../../res/tlconfig.ini", path,
                                   std::filesystem::copy_options::overwrite_existing);
        Frame()->ReloadInterface(path);
    }

    // The slider is looked up on each call, so no test holds a pointer across a reload of the
    // interface. The result is null if the strip is missing or the control isn't a slider.
    CSkinSlider* StripBend(int channel) const
    {
        CChannelStrip* strip = Table()->GetStrip(channel);
        return strip ? dynamic_cast<CSkinSlider*>(strip->GetControl(CH_PITCHBEND)) : nullptr;
    }
    CSkinSlider* CrossFader() const
    {
        return dynamic_cast<CSkinSlider*>(Frame()->GetCrossFaderBar()->GetControl(CF_CROSSVOL));
    }
};

// Only the text is set. Values out of range are left for the dialog to deal with when it is
// accepted.
void Type(COptionsDlg& dlg, int editId, int value)
{
    dlg.GetSpinEdit(editId)->Edit()->setText(QString::number(value));
}

} // namespace

TEST_F(FrameDialogsTest, GeneralOptionsOkReachesTheStripsAndBarsAndCancelKeepsAll)
{
    ASSERT_EQ(Start(), 1);
    CAppSettings& s = m_app->m_settings;
    LoadSourceDescription();
    ASSERT_NE(StripBend(0), nullptr);
    ASSERT_NE(CrossFader(), nullptr);
    // This is a copy and not a reference, so it keeps the old values for the check after Cancel.
    const CAppSettings before = s;

    // Cancel: nothing taken back.
    EXPECT_EQ(RunCommand<COptionsDlg>(CMainFrame::ID_OPTIONS_GENERAL,
                                      [](COptionsDlg& dlg) {
                                          // The runner replaces exec, so the test fills the
                                          // controls itself with OnInitDialog before it types into
                                          // them.
                                          dlg.OnInitDialog();
                                          Type(dlg, 1091, 30);
                                          dlg.reject();
                                      }),
              1);
    EXPECT_EQ(s.pitchBend, before.pitchBend);

    EXPECT_EQ(RunCommand<COptionsDlg>(CMainFrame::ID_OPTIONS_GENERAL,
                                      [](COptionsDlg& dlg) {
                                          dlg.OnInitDialog();
                                          Type(dlg, 1091, 30);   // pitch bend %
                                          Type(dlg, 1099, 42);   // cross volume, whole dB
                                          Type(dlg, 1090, 50);   // move step, out of range
                                          Type(dlg, 1092, 0);    // acceleration 0
                                          Type(dlg, 1920, -5);   // pitch key 1
                                          Type(dlg, 1097, 6);    // the one talk-over fade
                                          dlg.GetDjNameEdit()->setText(QStringLiteral("Night Owl"));
                                          dlg.accept();
                                      }),
              1);
    EXPECT_EQ(s.pitchBend, 30);
    // The dialog takes whole decibels and the setting holds tenths, so 42 becomes 420.
    EXPECT_EQ(s.cfVol, 420);
    // The 50 typed for the move step isn't accepted, and the setting ends at 400. In the same way
    // the acceleration of 0 ends at 4.
    EXPECT_EQ(s.avance, 400);
    EXPECT_EQ(s.accel, 4);
    // One field feeds both the fade in and the fade out.
    EXPECT_EQ(s.tkFadeIn, 6);
    EXPECT_EQ(s.tkFadeOut, 6);
    EXPECT_EQ(s.djName, "Night Owl");
    // What shows these values follows.
    for (int channel = 0; channel < Table()->GetChannelCount(); ++channel) {
        ASSERT_NE(StripBend(channel), nullptr);
        // The faders work in tenths of a percent, so a bend of 30 percent gives a range of -300 to
        // 300 on every strip.
        EXPECT_EQ(StripBend(channel)->GetMinimum(), -300) << channel;
        EXPECT_EQ(StripBend(channel)->GetMaximum(), 300) << channel;
    }
    EXPECT_EQ(CrossFader()->GetMinimum(), -420);
    EXPECT_EQ(Frame()->GetSettingsBar()->GetEdit(CSettingsBar::IDC_PITCHBEND)->text(), QStringLiteral("30"));
    EXPECT_EQ(Frame()->GetSettingsBar()->GetEdit(CSettingsBar::IDC_MOVE)->text(), QStringLiteral("400"));
    EXPECT_EQ(Frame()->GetKeyBar()->GetButton(0)->GetCaption(), QStringLiteral("-5%\nF1"));
}

TEST_F(FrameDialogsTest, SettingsBarRangesReachTheStripsAndTheCrossFader)
{
    ASSERT_EQ(Start(), 1);
    LoadSourceDescription();
    CSettingsBar* bar = Frame()->GetSettingsBar();
    ASSERT_NE(bar, nullptr);
    // The spin handlers are called directly with the new value. Both ranges come out ten times as
    // large: 20 gives 200 and 40 gives 400.
    bar->OnSpin(CSettingsBar::IDC_PITCHBEND_SPIN, 20);
    bar->OnSpin(CSettingsBar::IDC_CROSSVOL_SPIN, 40);
    ASSERT_NE(StripBend(1), nullptr);
    EXPECT_EQ(StripBend(1)->GetMinimum(), -200);
    EXPECT_EQ(CrossFader()->GetMinimum(), -400);
    EXPECT_EQ(CrossFader()->GetMaximum(), 400);
    // A cross volume of 0 still leaves the fader a range to move in.
    Frame()->SetCrossVolume(0);
    EXPECT_EQ(CrossFader()->GetMaximum(), 1);
}

TEST_F(FrameDialogsTest, EqualizationMidiSystemAndPropertiesTakeTheirValuesBackOnOk)
{
    ASSERT_EQ(Start(), 1);
    CAppSettings& s = m_app->m_settings;

    RunCommand<CEqualizationDlg>(CMainFrame::ID_OPTIONS_EQUALIZATION, [&](CEqualizationDlg& dlg) {
        // The dialog's fields are filled from the settings before it is run, so they can be
        // compared before OnInitDialog puts them into the controls.
        EXPECT_EQ(dlg.m_kGrave, s.kGrave);
        EXPECT_EQ(dlg.m_qAigu, s.qAigu);
        dlg.OnInitDialog();
        dlg.GetEdit(CEqualizationDlg::KillBass)->Edit()->setText(QStringLiteral("150"));
        dlg.GetEdit(CEqualizationDlg::TrebleLow)->Edit()->setText(QStringLiteral("2500"));
        dlg.accept();
    });
    EXPECT_EQ(s.kGrave, 150);
    EXPECT_EQ(s.fAigu, 2500);
    EXPECT_EQ(s.kMedium2, 2000); // no control: passes through

    s.midiIn = "Keys";
    s.note = 36;
    RunCommand<CMidiDlg>(CMainFrame::ID_OPTIONS_MIDI, [](CMidiDlg& dlg) {
        EXPECT_EQ(dlg.m_device, "Keys");
        // The fields are changed directly and done closes the dialog as accepted, so this part
        // checks only the way from the fields back to the settings.
        dlg.m_note = 48;
        dlg.m_config = "mine.mid";
        dlg.done(QDialog::Accepted);
    });
    EXPECT_EQ(s.note, 48);
    EXPECT_EQ(s.midiCfg, "mine.mid");

    // Accepting the system dialog changes values shared by the whole test program, so the present
    // ones are kept here and put back after the checks.
    const struct {
        int frame, interval, latency;
    } before = {CDeckEngine::GetDefaultFrameLength(), CDeckEngine::GetDefaultFeederInterval(), g_DxLatency.load()};
    RunCommand<CSystemDlg>(CMainFrame::ID_OPTIONS_SYSTEM, [&](CSystemDlg& dlg) {
        EXPECT_EQ(dlg.m_dxBuffer, s.dxBuffer);
        dlg.OnInitDialog();
        dlg.GetEdit(CSystemDlg::Buffer)->Edit()->setText(QStringLiteral("800"));
        dlg.GetEdit(CSystemDlg::Latency)->Edit()->setText(QStringLiteral("40"));
        dlg.accept();
    });
    EXPECT_EQ(s.dxBuffer, 800);
    EXPECT_EQ(s.dxLatency, 40);
    // New engines take them; the program-wide values go back for the next tests.
    EXPECT_EQ(CDeckEngine::GetDefaultFrameLength(), 800);
    EXPECT_EQ(g_DxLatency.load(), 40);
    // Only EXPECT checks stand between the dialog and these two lines, so a failed check doesn't
    // skip the restoring.
    CDeckEngine::SetDefaultTiming(before.frame, before.interval);
    g_DxLatency.store(before.latency);

    CDeckoraDoc& doc = *m_app->m_pDoc;
    doc.m_headerTexts[0] = "ABCDEFG";
    doc.m_headerTexts[1] = "Creator";
    // The document stores the opposite of what the dialog shows: m_unlocked 1 appears as m_lock 0,
    // and ticking the lock turns it back to 0.
    doc.m_unlocked = 1;
    doc.SetModifiedFlag(1);
    RunCommand<CDocPropertiesDlg>(CMainFrame::ID_DOC_PROPERTIES, [](CDocPropertiesDlg& dlg) {
        EXPECT_EQ(dlg.m_creator, "Creator");
        EXPECT_EQ(dlg.m_lock, 0);
        dlg.OnInitDialog();
        dlg.GetLockCheck()->setChecked(true);
        dlg.GetNoteEdit()->setPlainText(QStringLiteral("for Friday"));
        dlg.accept();
    });
    EXPECT_EQ(doc.m_unlocked, 0);
    EXPECT_EQ(doc.m_headerTexts[4], "for Friday");
    EXPECT_EQ(doc.IsModified(), 1); // an unsaved base keeps its save question
    // The flag is cleared so that closing the program at the end of the test has no unsaved base
    // to ask about.
    doc.SetModifiedFlag(0);
}

TEST_F(FrameDialogsTest, MediaSheetPostsEachChangedValueOnceAndMovesTheChannel)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc& doc = *m_app->m_pDoc;
    CMedia* media = AddMusicInChannel0();
    ASSERT_NE(media, nullptr);
    // Recording is switched on so that each posted action lands in the sequence, where it can be
    // counted. The count is taken after the switch, as the base for the later checks.
    doc.ToggleSequenceRecording();
    const CMixSequence& seq = doc.GetSequence();
    const int recorded = seq.GetSize();

    // Cancelled, then OK with nothing changed: nothing posted.
    AnswerWith<CMediaPropertySheet>([](CMediaPropertySheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Edit Music Media"));
        sheet.reject();
    });
    // The sheet is opened through the frame's own method and not a menu command, so its return
    // value can be checked: IDCANCEL after a reject, 1 after an accept.
    EXPECT_EQ(Frame()->EditMediaProperties(media), IDCANCEL);
    AnswerWith<CMediaPropertySheet>([](CMediaPropertySheet& sheet) {
        sheet.SetActivePage(0);
        sheet.accept();
    });
    EXPECT_EQ(Frame()->EditMediaProperties(media), 1);
    EXPECT_EQ(seq.GetSize(), recorded);

    // The volume changed: one Vol action, heard on the media.
    AnswerWith<CMediaPropertySheet>([](CMediaPropertySheet& sheet) {
        sheet.SetActivePage(PageIndex(sheet, &sheet.GetVolumePage()));
        sheet.GetVolumePage().GetVolumeSlider()->setValue(-200);
        sheet.accept();
    });
    EXPECT_EQ(Frame()->EditMediaProperties(media), 1);
    // This one is an ASSERT because the next lines read the action at index recorded, which exists
    // only if the sequence grew.
    ASSERT_EQ(seq.GetSize(), recorded + 1);
    EXPECT_EQ(seq.GetAt(recorded)->GetType(), CAction::kVol);
    EXPECT_EQ(seq.GetAt(recorded)->GetParam(0), -200);
    EXPECT_EQ(media->GetVolume(), -200);
    EXPECT_EQ(doc.IsModified(), 1);

    // Another channel: the old slot is emptied, the new one holds it. The next
    // sheet opens on the page shown last.
    AnswerWith<CMediaPropertySheet>([](CMediaPropertySheet& sheet) {
        sheet.SetActivePage(PageIndex(sheet, &sheet.GetMixerPage()));
        // The edit counts channels from 1 and the document from 0, so the 3 typed here means slot
        // 2.
        sheet.GetMixerPage().GetChannelEdit()->Edit()->setText(QStringLiteral("3"));
        sheet.accept();
    });
    EXPECT_EQ(Frame()->EditMediaProperties(media), 1);
    EXPECT_EQ(doc.GetChannelMedia(0), nullptr);
    EXPECT_EQ(doc.GetChannelMedia(2), media);
    // The document and the mixer's strips each know their media, and both have to show the move.
    EXPECT_EQ(Table()->GetStripMedia(0), nullptr);
    EXPECT_EQ(Table()->GetStripMedia(2), media);
    // The count is still the one from the volume change: moving to another channel records no
    // action.
    EXPECT_EQ(seq.GetSize(), recorded + 1);
    doc.ToggleSequenceRecording();
    doc.SetModifiedFlag(0);
}

TEST_F(FrameDialogsTest, AddNewMediaGoesToTheBaseAndOnlyAnUnlockedMixerLoadsIt)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc& doc = *m_app->m_pDoc;
    CAppSettings& s = m_app->m_settings;
    const std::string path = m_files.file("new.wav");
    deckrig::WriteIndexWav(path, 44100);
    const std::string junk = m_files.file("junk.wav");
    // 500 letters x have the right file extension but none of the headers of a wave file, so the
    // file exists and still can't be opened as music.
    std::ofstream(junk) << std::string(500, 'x');
    // Sets the answer for the next dialog. The file and channel are captured by value, because the
    // dialog opens only after this helper has returned. The mixer page shows the channel counted
    // from 1, hence the + 1.
    auto fileAnswer = [this](const std::string& file, int wantChannel) {
        AnswerWith<CMediaPropertySheet>([file, wantChannel](CMediaPropertySheet& sheet) {
            EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Add Music Media"));
            EXPECT_EQ(sheet.GetMixerPage().m_channel, wantChannel + 1);
            sheet.GetInfoPage().m_file = file;
            sheet.accept();
        });
    };
    const int before = doc.GetMediaCount();
    const int channel = doc.GetNewMediaChannel();
    const size_t said = m_messages.size();

    // Nothing chosen, and a file that cannot be played: nothing added.
    fileAnswer("", channel);
    // The -1 says that no channel was asked for. The sheet is accepted with an empty file name,
    // and the call still returns 0.
    EXPECT_EQ(Frame()->AddNewMedia(CMedia::kMusic, -1), 0);
    fileAnswer(junk, channel);
    EXPECT_EQ(Frame()->AddNewMedia(CMedia::kMusic, -1), 0);
    EXPECT_EQ(doc.GetMediaCount(), before);
    // Two additions were turned down but only one message appeared: an empty choice is dropped
    // silently, a file that can't be played is reported.
    EXPECT_EQ(m_messages.size(), said + 1); // the refusal said why

    // The mixer locked and no channel given: the base only.
    s.SetMixerChange(0);
    fileAnswer(path, channel);
    EXPECT_EQ(Frame()->AddNewMedia(CMedia::kMusic, -1), 1);
    ASSERT_EQ(doc.GetMediaCount(), before + 1);
    // New media go to the end of the list, so the old count is the index of the new entry.
    CMedia* locked = doc.m_mediaList[before];
    EXPECT_EQ(locked->GetPath(), path);
    EXPECT_EQ(doc.FindChannelOfMedia(locked), -1);
    // Bit 0 of the open flag tells whether the media is loaded. In the base alone it stays clear;
    // the one put on a strip below has it set.
    EXPECT_EQ(locked->GetOpenFlag() & 1, 0);

    // The table's Add Music on strip 2 puts it there, locked or not, and loads it.
    Table()->SetContextStrip(1);
    fileAnswer(path, 1);
    // The strip was chosen by index 1, so the sheet is expected to offer channel 2. Here the
    // channel is named by the command, which is why the lock doesn't keep the media out of the
    // mixer.
    Table()->OnCommand(8016);
    ASSERT_EQ(doc.GetMediaCount(), before + 2);
    CMedia* added = doc.m_mediaList[before + 1];
    EXPECT_EQ(doc.GetChannelMedia(1), added);
    EXPECT_EQ(added->GetOpenFlag() & 1, 1);
    EXPECT_EQ(s.IsMixerChangeOn(), 0); // the lock is back
    s.SetMixerChange(1);
    doc.SetModifiedFlag(0);
}
