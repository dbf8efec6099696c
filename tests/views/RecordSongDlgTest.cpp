// The recording dialog offscreen: its lists from the capture device and the
// card, the saved choices, and what OK hands back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>

#include <filesystem>

#include "../audio/CaptureFakes.h"
#include "audio/SoundCapture.h"
#include "audio/SoundCard.h"
#include "desk/QtTestApp.h"
#include "platform/mixer/VirtualMixer.h"
#include "platform/win/ProfileStore.h"
#include "support/TempDir.h"
#include "views/RecordSongDlg.h"

namespace {

// Gives each test its own profile, a card with a virtual mixer for the source list, and a capture
// device that refuses 44100 Hz for the format list. The folder comes before the profile built on
// its path. Building the rig also starts the Qt application, so it has to exist before any dialog.
struct DialogRig {
    TempDir dir;
    ProfileStore profile{dir.path() / "profile.ini"};
    CSoundCard card{0};
    CSoundCapture capture;

    DialogRig()
    {
        QtTestApp();
        card.BindMixer(std::make_unique<VirtualMixer>("Test Mixer", VirtualMixerLayout{}), 0);
        capture.Create(std::make_unique<No44100Capture>());
    }
};

TEST(RecordSongDlg, ListsWhatTheDeviceTakesAndSelectsTheSavedChoices)
{
    DialogRig rig;
    const std::string folder = rig.dir.file("takes");
    // The folder has to exist before the dialog is pointed at it; the profile stores just its
    // path.
    std::filesystem::create_directory(folder);
    rig.profile.WriteProfileInt("Settings", "RECORDFORMAT", 3);
    rig.profile.WriteProfileInt("Settings", "RECORDSOURCE", 9);
    rig.profile.WriteProfileString("Settings", "RECORDDIR", folder);
    const std::string before = std::filesystem::current_path().string();

    CRecordSongDlg dlg(nullptr, "Friday mix.wav", &rig.capture, &rig.card);
    // Saved choices are loaded first, because OnInitDialog() fills the lists and then selects from
    // what was loaded.
    dlg.LoadSettings(rig.profile);
    dlg.OnInitDialog();

    QComboBox* formats = dlg.GetFormatCombo();
    ASSERT_EQ(formats->count(), 6);
    EXPECT_EQ(formats->itemText(0), "22050 Hz, 16-bit Stereo");
    // Row and format number differ: row 0 carries format 2, since the 44100 Hz formats are left
    // out. The saved 3 must therefore be found by item data, not used as a row index.
    EXPECT_EQ(formats->itemData(0).toInt(), 2);
    EXPECT_EQ(formats->currentData().toInt(), 3);

    QComboBox* sources = dlg.GetSourceCombo();
    ASSERT_EQ(sources->count(), rig.card.GetRecordSourceCount());
    ASSERT_GT(sources->count(), 1);
    EXPECT_EQ(sources->itemText(0).toStdString(), rig.card.GetRecordSourceName(0));
    EXPECT_EQ(sources->currentIndex(), sources->count() - 1) << "a saved source beyond the list is the last one";
    EXPECT_FALSE(dlg.GetStartCheck()->isChecked());

    EXPECT_EQ(QDir(dlg.directory()).absolutePath().toStdString(), folder);
    EXPECT_EQ(std::filesystem::current_path().string(), before) << "the process keeps its folder";
}

TEST(RecordSongDlg, SavedFormatNotOfferedLeavesNoSelectionAndKeepsTheLoadedOne)
{
    DialogRig rig;
    rig.profile.WriteProfileInt("Settings", "RECORDFORMAT", 0); // 44100 Hz, refused by the device
    CRecordSongDlg dlg(nullptr, "", &rig.capture, &rig.card);
    dlg.LoadSettings(rig.profile);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetFormatCombo()->currentIndex(), -1);

    // QFileDialog needs a file name before accept() can succeed. With no format selected, OK must
    // leave the loaded 0 in m_format and not take over the -1 of the empty selection.
    dlg.setDirectory(QString::fromStdString(rig.dir.path().string()));
    dlg.selectFile("kept.wav");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_format, 0);
}

TEST(RecordSongDlg, OkHandsBackTheChoicesAndSavesThem)
{
    DialogRig rig;
    CRecordSongDlg dlg(nullptr, "", &rig.capture, &rig.card);
    dlg.LoadSettings(rig.profile);
    dlg.OnInitDialog();
    dlg.setDirectory(QString::fromStdString(rig.dir.path().string()));
    // The name has no extension; the path handed back ends in "set one.wav".
    dlg.selectFile("set one");
    dlg.GetFormatCombo()->setCurrentIndex(dlg.GetFormatCombo()->findData(7));
    dlg.GetSourceCombo()->setCurrentIndex(1);
    dlg.GetStartCheck()->setChecked(true);
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_format, 7);
    EXPECT_EQ(dlg.m_source, 1);
    EXPECT_EQ(dlg.m_startImmediately, 1);
    EXPECT_EQ(dlg.GetPathName(), rig.dir.file("set one.wav"));

    // Saving is a separate call after OK. The default of -1 tells a missing key from a stored
    // value, and the folder is stored without the file name.
    dlg.SaveSettings(rig.profile);
    EXPECT_EQ(rig.profile.GetProfileInt("Settings", "RECORDFORMAT", -1), 7);
    EXPECT_EQ(rig.profile.GetProfileInt("Settings", "RECORDSOURCE", -1), 1);
    EXPECT_EQ(rig.profile.GetProfileString("Settings", "RECORDDIR", ""), rig.dir.path().string());
}

TEST(RecordSongDlg, WithoutACaptureTheListsStayEmpty)
{
    DialogRig rig;
    // The missing capture empties the source list as well, although the card has a mixer with
    // sources to offer.
    CRecordSongDlg dlg(nullptr, "", nullptr, &rig.card);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetFormatCombo()->count(), 0);
    EXPECT_EQ(dlg.GetSourceCombo()->count(), 0);
}

} // namespace
