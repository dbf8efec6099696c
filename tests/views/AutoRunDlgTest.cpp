#include "views/library/AutoRunDlg.h"
#include "views/library/CopyMediaDlg.h"

#include "MusicDocRig.h"

#include "app/Action.h"
#include "app/MediaPathResolver.h"
#include "app/MessageBox.h"
#include "desk/QtTestApp.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The base on the virtual cards, two media files on disk and a mix that plays
// the second, the first, then the second again.
struct AutorunRig {
    viewsrig::MusicDoc rig;
    TempDir tmp;
    std::string source = tmp.file("music");
    std::string program = tmp.file("prog/");
    std::string target = tmp.file("cd");
    std::vector<std::string> messages;
    MessageBoxHook previous;

    AutorunRig()
    {
        QtTestApp();
        WriteFile(source + "/a.mp3", "first media");
        WriteFile(source + "/b.mp3", "second media");
        WriteFile(program + "tavellopro", "the program");
        fs::create_directories(target);
        rig.app->SetProgramDirectory(program);
        rig.doc->SetPathName(tmp.file("My Set.tvl"));
        CMedia* a = AddMedia(source + "/a.mp3");
        CMedia* b = AddMedia(source + "/b.mp3");
        for (CMedia* m : {b, a, b}) {
            CAction play(CAction::kPlay, m);
            play.SetStart(1000 * rig.doc->m_sequence.GetSize());
            rig.doc->m_sequence.InsertCopyAt(rig.doc->m_sequence.GetSize(), &play);
        }
        previous = SetMessageBoxHook([this](const std::string& text, unsigned) {
            messages.push_back(text);
            return int(IDOK);
        });
    }
    ~AutorunRig() { SetMessageBoxHook(previous); }

    CMedia* AddMedia(const std::string& path)
    {
        auto* m = new CMusic;
        m->SetPath(path);
        m->SetMediaId(std::uint32_t(rig.doc->GetMediaCount() + 1));
        m->SetListIndex(rig.doc->GetMediaCount());
        rig.doc->m_mediaList.push_back(m);
        return m;
    }

    // The opened dialog with the name and folder typed and the copy boxes set.
    void Fill(CAutoRunDlg& dlg, const char* name, bool copyMedia, bool copyExec)
    {
        dlg.OnInitDialog();
        dlg.findChild<QLineEdit*>(QString::number(CAutoRunDlg::IDC_NAME))->setText(name);
        dlg.findChild<QLineEdit*>(QString::number(CAutoRunDlg::IDC_FOLDER))->setText(QString::fromStdString(target));
        dlg.findChild<QCheckBox*>(QString::number(CAutoRunDlg::IDC_COPY_MEDIA))->setChecked(copyMedia);
        dlg.findChild<QCheckBox*>(QString::number(CAutoRunDlg::IDC_COPY_EXEC))->setChecked(copyExec);
    }
};

} // namespace

TEST(AutoRun, AutorunFileBytes)
{
    struct Case {
        const char* launcher;
        const char* mix;
        int run;
        unsigned start;
        int close, loop;
        const char* bytes;
    } cases[] = {
        // The launcher's name keeps its trailing space: two spaces follow it, and the number runs into "/C".
        {"RunTavel.exe ", "set.tvl", 1, 1, 1, 1,
         "[autorun]\r\nOPEN=RunTavel.exe  set.tvl /R 1/C /L \r\nICON=RunTavel.exe ,0\r\n"},
        {"tavellopro", "set.tvl", 1, 0, 0, 0, "[autorun]\r\nOPEN=tavellopro set.tvl /R 0\r\nICON=tavellopro,0\r\n"},
        {"tavellopro", "set.tvl", 0, 7, 0, 1, "[autorun]\r\nOPEN=tavellopro set.tvl /L \r\nICON=tavellopro,0\r\n"},
        {"tavellopro", "set.tvl", 0, 1, 0, 0, "[autorun]\r\nOPEN=tavellopro set.tvl \r\nICON=tavellopro,0\r\n"},
        // A name with a space would split the command: quoted then, and only then.
        {"tavellopro", "My Set.tvl", 1, 12, 1, 0,
         "[autorun]\r\nOPEN=tavellopro \"My Set.tvl\" /R 12/C \r\nICON=tavellopro,0\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAutoRunDlg::AutorunText(c.launcher, c.mix, c.run, c.start, c.close, c.loop), c.bytes) << c.mix;

    TempDir dir;
    const std::string folder = dir.path().string() + "/";
    EXPECT_EQ(CAutoRunDlg::LauncherName(folder), "tavellopro");
    WriteFile(folder + "RunTavel.exe", "launcher");
    EXPECT_EQ(CAutoRunDlg::LauncherName(folder), "RunTavel.exe ");

    EXPECT_EQ(CAutoRunDlg::CopyDestination(0, "/cd", "/home/dj/music/a.mp3"), "/cd/a.mp3");
    EXPECT_EQ(CAutoRunDlg::CopyDestination(1, "/cd", "/home/dj/music/a.mp3"), "/cd/home/dj/music/a.mp3");
    EXPECT_EQ(CAutoRunDlg::CopyDestination(2, "/cd", "/home/dj/music/a.mp3"), "");
}

TEST(AutoRun, WritesTheFolderAndCopiesWithoutOverwriting)
{
    AutorunRig r;
    // A file of the same name already in the folder is left as it is, and told.
    WriteFile(r.target + "/a.mp3", "older copy");
    CAutoRunDlg dlg(nullptr, r.rig.doc);
    r.Fill(dlg, "party", true, true);
    // Above the three actions: the mix starts at its first entry.
    dlg.GetStartEdit()->setText("9");
    dlg.accept();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(ReadAll(r.target + "/AUTORUN.INF"), "[autorun]\r\nOPEN=tavellopro party.tvl /R 1\r\nICON=tavellopro,0\r\n");
    EXPECT_GT(fs::file_size(r.target + "/party.tvl"), 0u);
    EXPECT_EQ(ReadAll(r.target + "/b.mp3"), "second media");
    EXPECT_EQ(ReadAll(r.target + "/a.mp3"), "older copy");
    EXPECT_EQ(ReadAll(r.target + "/tavellopro"), "the program");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("Error copying the file " + r.target + "/a.mp3"), std::string::npos);
    // The media keep their own paths in the open base.
    EXPECT_EQ(r.rig.doc->m_mediaList[0]->GetPath(), r.source + "/a.mp3");
}

// A base moved away from its media's stored folder finds them beside it, as
// playing does, and copies them from there.
TEST(AutoRun, AMovedBaseCopiesItsMediaFromBesideIt)
{
    AutorunRig r;
    WriteFile(r.tmp.file("a.mp3"), "first media");
    WriteFile(r.tmp.file("b.mp3"), "second media");
    fs::remove_all(r.source);
    MediaPathResolver::SetBaseFile(r.tmp.file("My Set.tvl")); // as opening the base does
    CAutoRunDlg dlg(nullptr, r.rig.doc);
    r.Fill(dlg, "party", true, false);
    dlg.accept();
    MediaPathResolver::SetBaseFolder({});

    EXPECT_EQ(ReadAll(r.target + "/a.mp3"), "first media");
    EXPECT_EQ(ReadAll(r.target + "/b.mp3"), "second media");
    EXPECT_TRUE(r.messages.empty()) << r.messages.front();
}

TEST(AutoRun, RefusesTheOpenBaseAndAnEmptyMix)
{
    AutorunRig r;
    {
        // The open base's own file, named with ".tvl" already there: refused, the dialog stays open.
        CAutoRunDlg dlg(nullptr, r.rig.doc);
        r.Fill(dlg, "My Set.tvl", false, false);
        dlg.findChild<QLineEdit*>(QString::number(CAutoRunDlg::IDC_FOLDER))
            ->setText(QString::fromStdString(r.tmp.path().string() + "/cd/.."));
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0], "mix file to save has same path name than opened");
        EXPECT_FALSE(fs::exists(r.tmp.file("AUTORUN.INF")));
    }
    {
        // No actions: nothing can be saved, and nothing is left behind.
        r.messages.clear();
        r.rig.doc->m_sequence.RemoveAll();
        CAutoRunDlg dlg(nullptr, r.rig.doc);
        r.Fill(dlg, "empty", false, true);
        dlg.accept();
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0], "Mix (.tvl) Creation error");
        EXPECT_TRUE(fs::is_empty(r.target));
    }
}

TEST(AutoRun, CancelStopsTheMediaButTheProgramIsCopied)
{
    AutorunRig r;
    CAutoRunDlg dlg(nullptr, r.rig.doc);
    r.Fill(dlg, "party", true, true);
    // Cancel is pressed as soon as the progress window lets events run.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* progress = qobject_cast<CCopyMediaDlg*>(w))
                progress->GetCancelButton()->click();
    });
    dlg.accept();
    EXPECT_FALSE(fs::exists(r.target + "/a.mp3"));
    EXPECT_FALSE(fs::exists(r.target + "/b.mp3"));
    EXPECT_EQ(ReadAll(r.target + "/tavellopro"), "the program");
    EXPECT_TRUE(dlg.isEnabled());
}

TEST(CopyMedia, PendingCancelStopsACopyAndLeavesNoPart)
{
    QtTestApp();
    TempDir dir;
    WriteFile(dir.file("in.wav"), std::string(3 << 20, 'x'));
    QWidget owner;
    CCopyMediaDlg progress;
    ASSERT_EQ(progress.Create(&owner), 1);
    EXPECT_FALSE(owner.isEnabled());

    EXPECT_EQ(progress.CopyFileNoReplace(dir.file("in.wav"), dir.file("deep/out.wav")), 1);
    EXPECT_EQ(fs::file_size(dir.file("deep/out.wav")), 3u << 20);
    EXPECT_EQ(progress.CopyFileNoReplace(dir.file("in.wav"), dir.file("deep/out.wav")), 0);

    progress.GetCancelButton()->click();
    EXPECT_EQ(progress.CopyFileNoReplace(dir.file("in.wav"), dir.file("again.wav")), 0);
    EXPECT_FALSE(fs::exists(dir.file("again.wav")));
    // The flag is read once.
    EXPECT_EQ(progress.CheckCancel(), 1);
    EXPECT_EQ(progress.CheckCancel(), 0);

    progress.DestroyWindow();
    EXPECT_TRUE(owner.isEnabled());
}
