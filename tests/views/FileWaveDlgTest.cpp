#include "views/dialogs/FileWaveDlg.h"

#include "MusicDocRig.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// What the card plays next: the first frame heard, or -1 for silence.
int FirstHeard(viewsrig::MusicDoc& d, CMusic* preview)
{
    for (const int frame : d.rig.PlayFed(*preview->GetEngine(), 441, 4))
        if (frame >= 0)
            return frame;
    return -1;
}

} // namespace

TEST(FileWaveDlg, ShowsTheFormatAndFiltersSoundFilesInAnyCase)
{
    viewsrig::MusicDoc d;
    const std::string wav = d.rig.File("tone.wav", std::uint32_t(viewsrig::FramesAt(12000)));
    const std::string bad = d.rig.dir.file("broken.wav");
    QFile f(QString::fromStdString(bad));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(400, 'x'));
    f.close();

    CFileWaveDlg dialog(&d.rig.card1, 0);
    EXPECT_EQ(dialog.windowTitle(), "Select a wave file");
    EXPECT_EQ(dialog.GetPlayButton()->text(), "Play Wave");
    EXPECT_FALSE(dialog.GetAutoPlayBox()->isChecked());
    EXPECT_TRUE(dialog.GetFormatEdit()->isReadOnly());
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.nameFilters().size(), 3);
    EXPECT_EQ(dialog.nameFilters()[1], "Wave Files (*.wav)");
    EXPECT_FALSE(dialog.filter() & QDir::CaseSensitive);

    dialog.OnFileNameChange(QString::fromStdString(wav));
    EXPECT_EQ(dialog.GetFormatEdit()->text(), "PCM Stereo  16 Bits  44100");
    EXPECT_EQ(dialog.GetSizeEdit()->text(), "2067 k  /  12.000");
    EXPECT_EQ(dialog.GetState(), 0); // no Auto Play: shown, not played

    // A file that cannot be read leaves the panel as it was and plays nothing.
    dialog.GetAutoPlayBox()->setChecked(true);
    dialog.OnFileNameChange(QString::fromStdString(bad));
    EXPECT_EQ(dialog.GetFormatEdit()->text(), "PCM Stereo  16 Bits  44100");
    EXPECT_EQ(dialog.GetState(), 0);
    EXPECT_EQ(dialog.GetPreview()->GetEngine(), nullptr);

    // Play Wave with no file under the cursor does nothing.
    dialog.OnFileNameChange(QString::fromStdString(d.rig.dir.path()));
    dialog.OnPlayStop();
    EXPECT_EQ(dialog.GetState(), 0);
}

TEST(FileWaveDlg, AutoPlayIsHeardOnTheCardAndEveryChangeStopsIt)
{
    viewsrig::MusicDoc d;
    ASSERT_TRUE(d.rig.opened);
    const QString first = QString::fromStdString(d.rig.File("one.wav", std::uint32_t(viewsrig::FramesAt(4000))));
    const QString second = QString::fromStdString(d.rig.File("two.wav", std::uint32_t(viewsrig::FramesAt(4000))));

    CFileWaveDlg dialog(&d.rig.card1, 1);
    EXPECT_TRUE(dialog.GetAutoPlayBox()->isChecked());
    dialog.OnFileNameChange(first);
    EXPECT_EQ(dialog.GetState(), 1);
    EXPECT_EQ(dialog.GetPlayButton()->text(), "Stop Wave");
    ASSERT_NE(dialog.GetPreview()->GetEngine(), nullptr);
    EXPECT_EQ(FirstHeard(d, dialog.GetPreview()), 0);

    // A folder change stops the preview; the notice it brings along is ignored...
    dialog.OnFolderChange(QString::fromStdString(d.rig.dir.path()) + "/elsewhere");
    EXPECT_EQ(dialog.GetState(), 0);
    EXPECT_EQ(dialog.GetPlayButton()->text(), "Play Wave");
    EXPECT_EQ(dialog.GetPreview()->GetEngine(), nullptr);
    dialog.OnFileNameChange(second);
    EXPECT_EQ(dialog.GetState(), 0);
    // ...and the user's next choice plays.
    QCoreApplication::processEvents();
    dialog.OnFileNameChange(second);
    EXPECT_EQ(dialog.GetState(), 1);

    // The button stops and starts it again, from the start.
    dialog.OnPlayStop();
    EXPECT_EQ(dialog.GetState(), 0);
    dialog.OnPlayStop();
    EXPECT_EQ(dialog.GetState(), 1);
    EXPECT_EQ(FirstHeard(d, dialog.GetPreview()), 0);

    // OK stops the sound; the state stays for the caller to keep as its auto-play state.
    dialog.selectFile(second);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetPathName(), second.toStdString());
    EXPECT_EQ(dialog.GetFileTitle(), "two");
    EXPECT_EQ(dialog.GetState(), 1);
    EXPECT_EQ(dialog.GetPreview()->GetEngine(), nullptr);

    // So does Cancel.
    CFileWaveDlg cancelled(&d.rig.card1, 1);
    cancelled.OnFileNameChange(first);
    ASSERT_NE(cancelled.GetPreview()->GetEngine(), nullptr);
    cancelled.reject();
    EXPECT_EQ(cancelled.GetPreview()->GetEngine(), nullptr);
}
