/*
 * Checks media scanning from the folder walk up to the loaded channels, on real files in temporary
 * folders. The walk is tested directly, on trees with links and loops and with mount tables
 * supplied by the test. The dialog tests go further: they set the shared ScanSettings(), let the
 * dialog load them in OnInitDialog() and scan in OnOK(), then read the document's media list and
 * channels. Since the settings object and the message hook are global, ScanRig saves both, starts
 * from default settings and puts them back. Settings meant for a scan must be in place before
 * OnInitDialog() runs.
 */
#include "views/library/CopyMediaDlg.h"
#include "views/library/FolderScan.h"
#include "views/library/ScanDlg.h"
#include "views/library/ScanSettings.h"

#include "MusicDocRig.h"

#include "app/MessageBox.h"
#include "desk/QtTestApp.h"
#include "platform/win/ProfileStore.h"
#include "support/TempDir.h"
#include "views/FolderBrowser.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, since ofstream makes none. The single byte is no valid audio,
// which is enough here because the walk goes by file name. The temporary stream closes at the end
// of the statement, so the file is complete on return.
void Touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// Works on the text of the paths and resolves no links, so the results still show by which way a
// file was reached, such as "outside/w.wav".
std::vector<std::string> Relative(const std::vector<std::string>& paths, const fs::path& root)
{
    std::vector<std::string> out;
    for (const std::string& p : paths)
        out.push_back(fs::path(p).lexically_relative(root).string());
    return out;
}

// The base on four channels, a music folder of WAV files and the scan
// settings put back after each test.
struct ScanRig {
    viewsrig::MusicDoc rig;
    // Member initialisers run before the constructor body, so this copy is taken before the
    // settings are reset.
    CScanSettings saved = ScanSettings();
    std::vector<std::string> messages;
    MessageBoxHook previousHook;

    ScanRig()
    {
        QtTestApp();
        ScanSettings() = CScanSettings();
        previousHook = SetMessageBoxHook([this](const std::string& text, unsigned) {
            messages.push_back(text);
            return int(IDOK);
        });
    }
    // The hook captured this object and would point to a dead one if it stayed installed.
    ~ScanRig()
    {
        ScanSettings() = saved;
        SetMessageBoxHook(previousHook);
    }

    // `count` short WAV files named 00.wav, 01.wav... in the folder below the rig's own.
    std::string Folder(const std::string& name, int count)
    {
        fs::create_directories(rig.rig.dir.path() / name);
        // The leading zero keeps name order equal to number order past nine: 09.wav sorts before
        // 10.wav. Each file has 4410 frames, a tenth of a second at 44100 Hz.
        for (int i = 0; i < count; ++i)
            rig.rig.File(name + "/" + (i < 10 ? "0" : "") + std::to_string(i) + ".wav", 4410);
        return (rig.rig.dir.path() / name).string();
    }

    // Runs a whole scan without showing the dialog modally: OnOK() is called directly, and the
    // media list can be read as soon as this returns. Other settings, such as filters or
    // deleteMedia, are left as the test set them.
    void Scan(const std::string& folders)
    {
        ScanSettings().folders = folders;
        CScanDlg dlg(nullptr, rig.doc);
        dlg.OnInitDialog();
        dlg.OnOK();
    }

    std::string Titles() const
    {
        std::string titles;
        for (CMedia* m : rig.doc->m_mediaList)
            titles += m->GetTitle() + " ";
        return titles;
    }
};

} // namespace

TEST(FolderScan, ListsMediaFilesOnceThroughLinksAndLoops)
{
    TempDir dir;
    const fs::path root = dir.path() / "music";
    for (const char* name : {"a.wav", "B.MP3", "notes.txt", "c.mp2", "d.mpa", "e.aif", "f.au", "g.snd", "h.wma",
                             "i.wax", "j.asf", "k.asx", "l.pls", "m.mid", "n.midi", "o.rmi", "p.mpg", "q.avi",
                             "r.mov", "s.dat", "t.mp1", "sub/u.wav", "sub/deeper/v.avi"})
        Touch(root / name);
    // The first link leads back to the root and would make a walk that forgets its folders run
    // forever. The second is another way to v.avi, which must still be listed once, under the
    // folder that is reached first.
    fs::create_directory_symlink(root, root / "sub" / "loop");
    fs::create_directory_symlink(root / "sub" / "deeper", root / "zlink");
    // A folder outside reached only through a link is walked.
    Touch(dir.path() / "elsewhere" / "w.wav");
    fs::create_directory_symlink(dir.path() / "elsewhere", root / "outside");

    CFolderScan flat;
    const auto top = Relative(flat.ScanFolder(root.string(), false), root);
    // 21 files lie directly in the root; without notes.txt that leaves 20. The upper-case
    // extension of B.MP3 counts.
    EXPECT_EQ(top.size(), 20u);
    EXPECT_EQ(std::count(top.begin(), top.end(), "notes.txt"), 0);
    EXPECT_EQ(std::count(top.begin(), top.end(), "B.MP3"), 1);

    // A new object is needed, because a scan remembers the folders it has walked and would not
    // report the root's files again.
    CFolderScan deep;
    const auto all = Relative(deep.ScanFolder(root.string(), true), root);
    // The root's own 20 files come first, then the subfolders by name: "outside" before "sub". The
    // same rule puts sub/u.wav before sub/deeper/v.avi.
    const std::vector<std::string> below(all.begin() + 20, all.end());
    EXPECT_EQ(below, (std::vector<std::string>{"outside/w.wav", "sub/u.wav", "sub/deeper/v.avi"}));
    // Walked again by the same scan: nothing new.
    EXPECT_TRUE(deep.ScanFolder((root / "sub").string(), true).empty());
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(CFolderScan().ScanFolder((dir.path() / "missing").string(), true).empty());
}

TEST(FolderScan, AllDrivesAreTheRealVolumesAndAlwaysTheRoot)
{
    using Table = std::vector<std::pair<std::string, std::string>>;
    // Each expected string ends every root with ";", the separator also used for the scan folders.
    // An overlay is dropped at /var/lib/x but kept at "/", because the root is listed whatever its
    // type and even when the table lacks it.
    const struct {
        Table mounts;
        std::string roots;
    } cases[] = {
        {{{"/", "ext4"}, {"/proc", "proc"}, {"/sys", "sysfs"}, {"/run", "tmpfs"}, {"/media/usb", "vfat"},
          {"/var/lib/x", "overlay"}, {"/snap/a", "squashfs"}, {"/home", "btrfs"}},
         "/;/media/usb;/home;"},
        // A container: its root is an overlay, nothing else is real.
        {{{"/", "overlay"}, {"/proc", "proc"}, {"/dev", "devtmpfs"}}, "/;"},
        // A chroot: the root folder is no mount point of its own.
        {{{"/home", "ext4"}}, "/;/home;"},
        {{}, "/;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFolderScan::AllDrives([&] { return c.mounts; }), c.roots) << c.roots;
}

TEST(FolderScan, KernelFileSystemsMetOnTheWayAreNotEnteredAndProcNeverListed)
{
    TempDir dir;
    const fs::path root = dir.path() / "walk";
    for (const char* name : {"a.wav", "kernel/b.wav", "memory/c.wav", "disk/d.wav", "auto/e.wav"})
        Touch(root / name);
    // Links into /proc lead into other processes' folders: never walked, never listed.
    fs::create_directory_symlink("/proc/self", root / "self");
    // The folder "auto" appears twice, and the later entry decides: ext4 covers autofs, so e.wav
    // is found. "kernel" and "memory" are skipped when met below the root, which leaves a.wav,
    // auto/e.wav and disk/d.wav.
    const auto mounts = [&] {
        return std::vector<std::pair<std::string, std::string>>{
            {(root / "kernel").string(), "proc"},
            {(root / "memory").string(), "sysfs"},
            {(root / "disk").string(), "ext4"},
            // A disk mounted over an automount point: the disk is what the folder shows.
            {(root / "auto").string(), "autofs"},
            {(root / "auto").string(), "ext4"}};
    };
    CFolderScan scan(mounts);
    EXPECT_EQ(Relative(scan.ScanFolder(root.string(), true), root),
              (std::vector<std::string>{"a.wav", "auto/e.wav", "disk/d.wav"}));
    // A kernel file system the user names is walked (a music folder on a memory disk).
    EXPECT_EQ(CFolderScan(mounts).ScanFolder((root / "memory").string(), true).size(), 1u);
    // Naming a folder opens up sysfs above but not /proc. The link "self" is refused as well, so
    // what counts is where a path leads and not how it is written.
    EXPECT_TRUE(CFolderScan(mounts).ScanFolder("/proc/self", true).empty());
    EXPECT_TRUE(CFolderScan(mounts).ScanFolder((root / "self").string(), true).empty());
}

TEST(ScanSettingsStore, RoundTripsThroughTheProfile)
{
    // Used here just to restore the global settings at the end; no scan is run.
    ScanRig r;
    TempDir dir;
    ProfileStore profile(dir.path() / "profile.ini");
    // The profile is still empty, so these are the values a first start gets.
    LoadScanSettings(profile);
    EXPECT_EQ(ScanSettings().all, 1);
    EXPECT_EQ(ScanSettings().subFolders, 1);
    EXPECT_EQ(ScanSettings().advanced, 1);
    EXPECT_EQ(ScanSettings().folders, "");
    ScanSettings().folders = "/music;/more";
    ScanSettings().mp3 = 1;
    ScanSettings().author = "beat";
    ScanSettings().comment = "not stored";
    SaveScanSettings(profile);
    // Resetting in between makes sure that the values checked next come from the profile and not
    // from memory. The comment filter is not saved and comes back empty.
    ScanSettings() = CScanSettings();
    LoadScanSettings(profile);
    EXPECT_EQ(ScanSettings().folders, "/music;/more");
    EXPECT_EQ(ScanSettings().mp3, 1);
    EXPECT_EQ(ScanSettings().author, "beat");
    EXPECT_EQ(ScanSettings().comment, "");
    EXPECT_EQ(profile.GetProfileInt("Settings", "SCANMP3", 0), 1);
}

TEST(ScanDialog, FilterRecords)
{
    CScanSettings s;
    s.title = " love ";
    s.author = "beat";
    s.year = "1999";
    s.exact = 1;
    // One criterion is made for each filled field, in the order title, author, year. The text is
    // trimmed and put in upper case: " love " becomes "LOVE".
    CMediaFilter f = CScanDlg::MakeFilter(s);
    EXPECT_EQ(f.exact, 1);
    ASSERT_EQ(f.count, 3);
    EXPECT_EQ(f.criteria[0].field, CMediaFilter::kTitle);
    EXPECT_EQ(f.criteria[0].text, "LOVE");
    EXPECT_EQ(f.criteria[1].field, CMediaFilter::kAuthor);
    EXPECT_EQ(f.criteria[1].text, "BEAT");
    EXPECT_EQ(f.criteria[2].field, CMediaFilter::kYear);

    // With all fields on, a single criterion is made from the author text, and title and year are
    // ignored. Once the author is cleared the title takes its place, this time with its blanks
    // kept: " LOVE ".
    s.allFields = 1;
    f = CScanDlg::MakeFilter(s);
    ASSERT_EQ(f.count, 1);
    EXPECT_EQ(f.criteria[0].field, CMediaFilter::kAnyField);
    EXPECT_EQ(f.criteria[0].text, "BEAT");
    s.author.clear();
    EXPECT_EQ(CScanDlg::MakeFilter(s).criteria[0].text, " LOVE ");

    // Title and year are still filled in, but without the advanced part no criteria are made from
    // them.
    s.advanced = 0;
    EXPECT_EQ(CScanDlg::MakeFilter(s).count, 0);

    // With "all" off, each kind has to be switched on. The extension is compared without regard to
    // case, and the video group takes .mov but not .mid.
    CScanSettings kinds;
    kinds.all = 0;
    kinds.mp3 = 1;
    EXPECT_TRUE(CScanDlg::IsWanted(kinds, "/m/a.MP3"));
    EXPECT_FALSE(CScanDlg::IsWanted(kinds, "/m/a.wav"));
    kinds.mp3 = 0;
    kinds.allVideo = 1;
    EXPECT_TRUE(CScanDlg::IsWanted(kinds, "/m/a.mov"));
    EXPECT_FALSE(CScanDlg::IsWanted(kinds, "/m/a.mid"));
}

TEST(ScanDialog, ButtonsEditTheSettings)
{
    ScanRig r;
    CScanDlg dlg(nullptr, r.rig.doc);
    dlg.OnInitDialog();
    auto* folders = dlg.findChild<QLineEdit*>(QString::number(CScanDlg::IDC_FOLDERS));
    EXPECT_FALSE(folders->text().isEmpty()); // the home folder

    // The hook answers in place of the folder browser. The cases below cover joining: " /a " is
    // trimmed, "/b;" gets no second separator and an empty field gets no leading one. An empty
    // answer leaves the list as it was.
    const FolderBrowserHook previous = SetFolderBrowserHook([](const std::string&) { return std::string("/music"); });
    folders->setText(" /a ");
    dlg.OnSelectDir();
    EXPECT_EQ(ScanSettings().folders, "/a;/music");
    folders->setText("/b;");
    dlg.OnSelectDir();
    EXPECT_EQ(ScanSettings().folders, "/b;/music");
    folders->setText("");
    dlg.OnSelectDir();
    EXPECT_EQ(ScanSettings().folders, "/music");
    SetFolderBrowserHook([](const std::string&) { return std::string(); });
    dlg.OnSelectDir();
    EXPECT_EQ(ScanSettings().folders, "/music");
    SetFolderBrowserHook(previous);

    // A single kind switches its group's "All" off.
    dlg.Control(CScanDlg::IDC_WAVE)->click();
    EXPECT_FALSE(dlg.Control(CScanDlg::IDC_ALL_SOUND)->isChecked());
    dlg.Control(CScanDlg::IDC_ALL_VIDEO)->setChecked(true);
    dlg.Control(CScanDlg::IDC_AVI)->click();
    EXPECT_FALSE(dlg.Control(CScanDlg::IDC_ALL_VIDEO)->isChecked());

    // Init empties the folders and filters, not the kinds.
    dlg.findChild<QLineEdit*>(QString::number(CScanDlg::IDC_TITLE))->setText("love");
    dlg.Control(CScanDlg::IDC_EXACT)->setChecked(true);
    dlg.OnInit();
    EXPECT_EQ(ScanSettings().folders, "");
    EXPECT_EQ(ScanSettings().title, "");
    EXPECT_EQ(ScanSettings().exact, 0);
    EXPECT_EQ(ScanSettings().wave, 1);

    // Without a kind or without a folder the dialog stays open and adds nothing.
    for (int id : {CScanDlg::IDC_WAVE, CScanDlg::IDC_AVI})
        dlg.Control(id)->setChecked(false);
    // The folder is valid and holds a file, so the missing kind is the one thing that can stop
    // OnOK(). The next attempt reverses this: a kind is chosen, but the folder text is just
    // blanks.
    folders->setText(QString::fromStdString(r.Folder("m", 1)));
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    dlg.Control(CScanDlg::IDC_ALL_SOUND)->setChecked(true);
    folders->setText("  ");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(r.rig.doc->GetMediaCount(), 0);
    EXPECT_TRUE(r.messages.empty());

    // The advanced part is on by default, so one call turns it off. The test asks isHidden()
    // because the dialog was never shown, and isVisible() would be false either way.
    dlg.OnMore();
    EXPECT_EQ(ScanSettings().advanced, 0);
    EXPECT_TRUE(dlg.findChild<QWidget*>(QString::number(CScanDlg::IDC_ADVANCED))->isHidden());
}

TEST(ScanDialog, TheNewestMediaGoOntoTheChannels)
{
    ScanRig r;
    const std::string ten = r.Folder("ten", 10);
    // With the mixer's "Change" off nothing is loaded.
    r.rig.app->m_settings.SetMixerChange(0);
    r.Scan(ten);
    ASSERT_EQ(r.rig.doc->GetMediaCount(), 10);
    // The files are in the list, but even the newest one stays closed.
    EXPECT_EQ(r.rig.doc->m_mediaList[9]->GetOpenFlag(), 0);

    r.rig.app->m_settings.SetMixerChange(1);
    // Emptying the list first makes this scan end at 10 media again. The trailing ";" in the
    // folder text causes no message.
    ScanSettings().deleteMedia = 1;
    r.Scan(ten + ";");
    ASSERT_EQ(r.rig.doc->GetMediaCount(), 10);
    EXPECT_TRUE(r.messages.empty());
    // The last four added, newest first, each on its own channel and opened.
    for (int k = 0; k < 4; ++k) {
        // k counts back from the end: 0 is index 9 and 3 is index 6. Four are loaded because the
        // document rig sets up four channels; index 5, the fifth newest, stays closed.
        CMedia* m = r.rig.doc->m_mediaList[std::size_t(9 - k)];
        EXPECT_EQ(r.rig.doc->GetChannelMedia(m->GetChannel()), m) << k;
        EXPECT_NE(m->GetOpenFlag(), 0) << k;
    }
    EXPECT_EQ(r.rig.doc->m_mediaList[5]->GetOpenFlag(), 0);

    // One more file: it and the three media before it.
    const std::string one = r.Folder("one", 1);
    // Appending now: the new file becomes index 10, and with indexes 7 to 9 it fills the four
    // channels.
    ScanSettings().deleteMedia = 0;
    r.Scan(one);
    ASSERT_EQ(r.rig.doc->GetMediaCount(), 11);
    for (int i = 7; i < 11; ++i) {
        CMedia* m = r.rig.doc->m_mediaList[std::size_t(i)];
        EXPECT_EQ(r.rig.doc->GetChannelMedia(m->GetChannel()), m) << i;
    }

    // "Delete Media List" empties the base first; two pieces in their order.
    ScanSettings().deleteMedia = 1;
    r.Scan(one + ";" + ten);
    ASSERT_EQ(r.rig.doc->GetMediaCount(), 11);
    // Both folders contain a 00.wav, so the full path is compared to show that the folders were
    // scanned in the order given.
    EXPECT_EQ(r.rig.doc->m_mediaList[0]->GetPath(), one + "/00.wav");
    EXPECT_EQ(r.rig.doc->m_mediaList[1]->GetPath(), ten + "/00.wav");
}

TEST(ScanDialog, FiltersRejectAndCancelEndsTheScan)
{
    ScanRig r;
    const std::string beat = r.Folder("Beat", 2);
    const std::string other = r.Folder("other", 2);
    // The author filter also matches the path.
    ScanSettings().author = "beat";
    // "other" comes first in the text, yet the first entry is from "Beat": its files were refused.
    // The lower-case filter matches the folder name regardless of case.
    r.Scan(other + ";" + beat);
    EXPECT_EQ(r.rig.doc->GetMediaCount(), 2);
    EXPECT_EQ(r.rig.doc->m_mediaList[0]->GetPath(), beat + "/00.wav");

    // A tempo filter refuses every file.
    ScanSettings().author.clear();
    ScanSettings().bpm = "120";
    r.Scan(other);
    // The count of 2 is what the previous scan left; a scan that finds nothing does not empty the
    // list.
    EXPECT_EQ(r.rig.doc->GetMediaCount(), 2);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "No Media found");

    // Cancel pressed as the progress window first lets events run: nothing is walked.
    ScanSettings().bpm.clear();
    // Built by hand and not through Scan(), because the timer has to reach this dialog's progress
    // window.
    CScanDlg dlg(nullptr, r.rig.doc);
    // A zero timer fires the next time events are processed, which happens inside OnOK(). The
    // progress window is checked for null, as it need not exist when the timer fires.
    QTimer::singleShot(0, [&dlg] {
        if (dlg.GetProgress())
            dlg.GetProgress()->GetCancelButton()->click();
    });
    ScanSettings().folders = other;
    dlg.OnInitDialog();
    dlg.OnOK();
    EXPECT_EQ(r.rig.doc->GetMediaCount(), 2);
    // The cancelled scan adds one more message and no media, and the dialog still closes as
    // accepted.
    EXPECT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}
