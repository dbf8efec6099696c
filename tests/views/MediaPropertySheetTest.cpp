// The media property sheet, offscreen, on media of a document with virtual
// cards: what each page shows, what OK writes back, and what pages never
// opened leave alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <fstream>
#include <string>
#include <vector>

#include "app/MessageBox.h"
#include "desk/QtTestApp.h"
#include "res/StringTable.h"
#include "audio/TimeEdit.h"
#include "desk/controls/TimeTextEdit.h"
#include "views/MusicDocRig.h"
#include "views/sheets/ColorComboBox.h"
#include "views/sheets/EqPage.h"
#include "views/sheets/InfoPage.h"
#include "views/sheets/MediaPropertySheet.h"
#include "views/sheets/MixerPage.h"
#include "views/sheets/SpinEdit.h"
#include "views/sheets/VolumePage.h"

namespace {

// Replaces message boxes for the length of a test: each text is recorded and answered with OK, so
// nothing waits for a user. The hook refers to this object, so the destructor has to put the
// previous one back.
class MediaPropertySheetTest : public ::testing::Test {
protected:
    MediaPropertySheetTest()
    {
        previous = SetMessageBoxHook([this](const std::string& text, unsigned) {
            messages.push_back(text);
            return IDOK;
        });
    }
    ~MediaPropertySheetTest() override { SetMessageBoxHook(previous); }

    // Gives a page's position among the sheet's pages, or -1 when the sheet does not hold it, as
    // for the EQ page of a video.
    int IndexOf(CMediaPropertySheet& sheet, QWidget* page)
    {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            if (sheet.GetPage(i) == page)
                return i;
        return -1;
    }

    viewsrig::MusicDoc d;
    MessageBoxHook previous;
    std::vector<std::string> messages;
};

TEST_F(MediaPropertySheetTest, UnopenedPagesPassThroughAndOpenedOnesConvert)
{
    CMusic* m = d.AddMusic("a.wav", 60000);
    m->SetEnd(60000);
    m->GetFadeIn().SetLength(2500);
    // The qualified name runs CMedia's own setter even if the object's class overrides it.
    m->CMedia::SetBalance(-1000);
    m->CMedia::SetVolume(-700);

    {
        CMediaPropertySheet sheet("Edit", nullptr, 0, CMedia::kMusic, 1);
        sheet.FillFromMedia(m);
        // Only the first page is opened. The Volume page keeps its raw values, so the 2500 ms fade
        // is not cut to whole seconds.
        sheet.SetActivePage(0);
        sheet.accept();
        ASSERT_EQ(sheet.result(), QDialog::Accepted);
        // Accepting the sheet and writing to the media are separate steps: the values reach the
        // media in this call.
        sheet.ApplyToMedia(m);
        EXPECT_EQ(m->GetFadeIn().GetLength(), 2500); // the Volume page was never opened
        EXPECT_EQ(m->GetBalance(), -1000);
        // Unlike the fade, the volume is converted even though its page stayed closed.
        EXPECT_EQ(m->GetVolume(), -1000); // -700 was shown as the slider's floor
    }

    // Slider positions and the values expected in the media. One step inside an end, 399 or -399,
    // passes through unchanged, while the pan ends jump to 1000 and -1000. For volume, 0 is full
    // and -400 becomes -1000.
    struct Case {
        int pan, wantPan, volume, wantVolume;
    };
    const Case cases[] = {
        {-400, -1000, -400, -1000}, // the ends are the full side and silence
        {399, 399, -399, -399},
        {400, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        CMediaPropertySheet sheet("Edit", nullptr, 0, CMedia::kMusic, 1);
        // The same media is used again, so each round starts from what the previous one wrote.
        sheet.FillFromMedia(m);
        sheet.SetActivePage(IndexOf(sheet, &sheet.GetVolumePage()));
        CVolumePage& page = sheet.GetVolumePage();
        // 2500 ms are shown as 2 with the fraction dropped, and writing that back gives 2000 ms.
        // Later rounds start from 2000 and show the same text.
        EXPECT_EQ(page.GetFadeEdit(0)->Edit()->text(), "2");
        page.GetPanSlider()->setValue(c.pan);
        page.GetVolumeSlider()->setValue(c.volume);
        sheet.accept();
        sheet.ApplyToMedia(m);
        EXPECT_EQ(m->GetBalance(), c.wantPan) << c.pan;
        EXPECT_EQ(m->GetVolume(), c.wantVolume) << c.volume;
        EXPECT_EQ(m->GetFadeIn().GetLength(), 2000); // whole seconds once the page was opened
    }
    EXPECT_TRUE(messages.empty());
}

// The page set depends on the kind given to the constructor. Video has no EQ page and so one page
// fewer.
TEST_F(MediaPropertySheetTest, PagesPerKindAndTheLastPageIsReported)
{
    CMediaPropertySheet music("Edit", nullptr, 0, CMedia::kMusic, 1);
    CMediaPropertySheet video("Edit", nullptr, 0, CMedia::kVideo, 1);
    ASSERT_EQ(music.GetPageCount(), 7);
    EXPECT_EQ(IndexOf(music, &music.GetEqPage()), 5); // between Cover and Locations
    EXPECT_EQ(music.GetTabs()->tabText(5), "EQ");
    EXPECT_EQ(video.GetPageCount(), 6);
    EXPECT_EQ(IndexOf(video, &video.GetEqPage()), -1);

    // The EQ members of a video pass back unchanged.
    CMusic* m = d.AddMusic("v.wav", 1000);
    m->CMedia::SetBass(37);
    m->CMedia::SetKillMid(1);
    // A music media fills the video sheet here, which shows that the sheet carries the EQ values
    // even though no page displays them.
    video.FillFromMedia(m);
    video.SetActivePage(3);
    video.accept();
    // The page in front at the time of OK is remembered, and a caller can read it after the sheet
    // is accepted.
    EXPECT_EQ(video.m_activePage, 3);
    video.ApplyToMedia(m);
    EXPECT_EQ(m->GetBass(), 37);
    EXPECT_EQ(m->GetKillMid(), 1);
}

TEST_F(MediaPropertySheetTest, MixerPageEndsTimesAndFrameLengths)
{
    CMusic* m = d.AddMusic("b.wav", 180000);
    m->SetStart(1000);
    m->SetEnd(170000);
    m->CMedia::SetPitch(4.5, 0, 0);
    m->SetFrameLengthText("8");
    CMediaPropertySheet sheet("Edit", nullptr, 0, CMedia::kMusic, 1);
    sheet.FillFromMedia(m);
    sheet.SetActivePage(1);
    CMixerPage& page = sheet.GetMixerPage();
    EXPECT_TRUE(page.GetResetButton()->isVisibleTo(&page));
    EXPECT_EQ(page.GetSpeedEdit()->text(), "4.5");

    // Reset Pos: the whole file at its speed.
    page.OnReset();
    // The text is parsed back to milliseconds, so the check does not depend on how times are
    // written.
    EXPECT_EQ(CTimeEdit(page.GetStartEdit()->text().toStdString()).GetMs(), 0);
    EXPECT_EQ(CTimeEdit(page.GetEndEdit()->text().toStdString()).GetMs(), 180000);
    EXPECT_EQ(CTimeEdit(page.GetDurationEdit()->text().toStdString()).GetMs(), 180000);
    EXPECT_EQ(page.GetSpeedEdit()->text(), "0.0");
    EXPECT_EQ(page.GetFrameEdit()->text(), "");

    // Stepping stops at the file's ends.
    page.GetEndSpin()->SetAccel({{0, 5000}});
    page.GetEndSpin()->Press(1);
    page.GetEndSpin()->Release();
    EXPECT_EQ(CTimeEdit(page.GetEndEdit()->text().toStdString()).GetMs(), 180000);
    page.GetStartSpin()->SetAccel({{0, 5000}});
    page.GetStartSpin()->Press(-1);
    page.GetStartSpin()->Release();
    EXPECT_EQ(CTimeEdit(page.GetStartEdit()->text().toStdString()).GetMs(), 0);

    // An end 20 ms short of the file is its end.
    page.GetEndEdit()->setText(QString::fromStdString(CTimeEdit(179980).GetText()));
    page.GetChannelEdit()->Edit()->setText("3");
    sheet.accept();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    sheet.ApplyToMedia(m);
    EXPECT_EQ(m->GetEndPos(), 180000);
    // Typed channels count from 1 and stored ones from 0, so 3 becomes 2.
    EXPECT_EQ(m->GetChannel(), 2);
    // The speed that the reset cleared reaches the media as well, in place of the earlier 4.5.
    EXPECT_EQ(m->GetPitch(), 0.0);

    // A channel outside the desk keeps the sheet open.
    CMediaPropertySheet again("Edit", nullptr, 0, CMedia::kMusic, 1);
    again.FillFromMedia(m);
    again.SetActivePage(1);
    again.GetMixerPage().GetChannelEdit()->Edit()->setText("5");
    again.accept();
    EXPECT_NE(again.result(), QDialog::Accepted);
    // One message in the whole test: the first sheet was accepted without any, and the refusal of
    // channel 5 raised this one.
    EXPECT_EQ(messages.size(), 1u);
}

TEST(MixerPage, FrameLengthMessages)
{
    // A typed frame length, a tempo and the message expected, where an empty message means the
    // text is accepted. At 30 BPM a beat takes 2000 ms, so 9 beats are 18 s and 12 are 24 s. The
    // large value 30000 is answered with a limit in time, not in beats. An empty text and 0 pass.
    struct Case {
        const char* text;
        float tempo;
        const char* message;
    };
    const Case cases[] = {
        {"12", 30.0f, "Maximum beat nb : 9"},   // 12 beats at 30 BPM are 24 s
        {"16", 120.0f, ""},                      // 8 s
        {"16", 30.0f, "Maximum beat nb : 9"},
        {"30000", 120.0f, "Maximum time : 19200"},
        {"8", 120.0f, ""},
        {"", 120.0f, ""},
        {"0", 30.0f, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMixerPage::FrameLengthProblem(c.text, c.tempo), c.message) << c.text;
}

// Follows a new file through three sheets: a tagged file is accepted, a typed text keeps the tag
// out, and an unplayable file is turned away.
TEST_F(MediaPropertySheetTest, NewFileProbeTagsAndRefusal)
{
    // A sound file with an ID3v1 tag written out by hand at its end.
    const std::string path = d.rig.File("tagged.wav", 44100);
    {
        // The tag is a block of 128 bytes with fields at fixed places. The zero fill pads each
        // field that is shorter than its space.
        std::string tag(128, '\0');
        tag.replace(0, 3, "TAG");
        tag.replace(3, 5, "Title");
        tag.replace(33, 6, "Author");
        tag.replace(63, 5, "Album");
        tag.replace(93, 4, "1999");
        tag.replace(97, 4, "Note");
        tag[127] = char(17); // Rock
        // Append mode leaves the sound data intact and puts the tag last, where a reader looks for
        // it. The stream closes at the end of this block, so the whole tag is on disk before the
        // sheet opens the file.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out.write(tag.data(), std::streamsize(tag.size()));
    }

    CMediaPropertySheet sheet("Add", nullptr, 0, CMedia::kMusic, 0);
    sheet.SetActivePage(0);
    CInfoPage& info = sheet.GetInfoPage();
    // The final constructor argument is 0 for a new media, and the file can then be chosen. With
    // 1, for an existing media, the button is disabled, as the last test shows.
    EXPECT_TRUE(info.GetSelectButton()->isEnabled());
    // Takes the place of the file window and returns the path together with the file's title.
    sheet.m_chooseFile = [&path](int kind) {
        EXPECT_EQ(kind, CMedia::kMusic);
        return std::pair<std::string, std::string>{path, "tagged"};
    };
    sheet.SelectMediaFile();
    EXPECT_EQ(sheet.m_fileAccepted, 1);
    EXPECT_EQ(sheet.m_probedKind, CMedia::kMusic);
    EXPECT_EQ(info.GetTitleEdit()->text(), "Title");
    // Author and genre are read from the page's members, while title and path are checked in their
    // visible fields.
    EXPECT_EQ(info.m_author, "Author");
    EXPECT_EQ(info.m_genre, "Rock");
    EXPECT_EQ(info.GetFileEdit()->text().toStdString(), path);

    // Typing in File makes the caller probe again.
    info.GetFileEdit()->setFocus();
    // The extra letter makes the path differ from the probed file, so the acceptance is withdrawn.
    QTest::keyClick(info.GetFileEdit(), Qt::Key_X);
    EXPECT_EQ(sheet.m_fileAccepted, 0);

    // With a text already typed the tag is not read; the file title names it.
    CMediaPropertySheet typed("Add", nullptr, 0, CMedia::kMusic, 0);
    // One filled text is enough: the tag is then skipped as a whole, so the author stays empty
    // too.
    typed.GetInfoPage().m_comment = "mine";
    EXPECT_EQ(typed.FillFromFile(path, "", d.doc), 1);
    EXPECT_EQ(typed.GetInfoPage().m_title, "tagged");
    EXPECT_EQ(typed.GetInfoPage().m_author, "");

    // A file that cannot be played.
    const std::string junk = d.rig.dir.file("junk.wav");
    // The temporary stream is destroyed at the end of the statement, so the file is complete
    // before it is probed.
    std::ofstream(junk) << std::string(500, 'x');
    CMediaPropertySheet refused("Add", nullptr, 0, CMedia::kMusic, 0);
    refused.GetInfoPage().m_file = junk;
    EXPECT_EQ(refused.FillFromFile(junk, "", d.doc), 0);
    // A refusal leaves no trace of the file: the kind goes to -1 and the path is cleared.
    EXPECT_EQ(refused.m_probedKind, -1);
    EXPECT_EQ(refused.GetInfoPage().m_file, "");
    // A count of one also shows that the two accepted files raised no message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "File not find or incompatible");
}

TEST_F(MediaPropertySheetTest, EqAndPickRoundTrip)
{
    CMusic* m = d.AddMusic("c.wav", 1000);
    m->SetPick("");
    CMediaPropertySheet sheet("Edit", nullptr, 0, CMedia::kMusic, 1);
    sheet.FillFromMedia(m);
    sheet.SetActivePage(0);
    CInfoPage& info = sheet.GetInfoPage();
    EXPECT_EQ(info.GetPickCombo()->currentIndex(), 0);
    EXPECT_TRUE(info.GetFileEdit()->isReadOnly());
    EXPECT_FALSE(info.GetSelectButton()->isEnabled());
    // The list index is the number of marks: 0 for an empty pick, 3 for "YYY".
    info.GetPickCombo()->setCurrentIndex(3);
    // Position 5 is the EQ page of a music sheet. Leaving the first page must not lose the pick
    // chosen there.
    sheet.SetActivePage(5);
    CEqPage& eq = sheet.GetEqPage();
    eq.GetGainEdit(CEqPage::Treble)->Edit()->setText("-60");
    // Two of the three switches are pressed. If they excluded each other, the second click would
    // release the first.
    eq.GetKillButton(CEqPage::Bass)->click();
    eq.GetKillButton(CEqPage::Mid)->click();
    sheet.accept();
    sheet.ApplyToMedia(m);
    EXPECT_EQ(m->GetPick(), "YYY");
    EXPECT_EQ(m->GetTreble(), -60);
    EXPECT_EQ(m->GetKillBass(), 1);
    EXPECT_EQ(m->GetKillMid(), 1); // the kills are separate switches
    EXPECT_EQ(m->GetKillTreble(), 0);
}

} // namespace
