/*
 * Installs into a temporary home, adds the files that use leaves behind, then runs the real
 * uninstaller with scripted answers in place of its dialog. Each test checks both sides: what must
 * be gone and what must survive, such as the user's own files, foreign menu entries and the
 * targets of links. `InstallWithUse` has to come before `Run`, since the uninstaller learns the
 * folder to offer from what the installation recorded.
 */
#include "SetupFixture.h"

#include "platform/win/ProfileStore.h"
#include "setup/common/MachineStore.h"
#include "setup/common/SetupPaths.h"
#include "setup/uninstaller/TavelloremoveApp.h"
#include "setup/uninstaller/UninstallDirDlg.h"

#include <QApplication>
#include <QLineEdit>

namespace {

// Stands in for the folder dialog: takes one answer per question and keeps each folder it was
// shown.
class ScriptedUi : public UninstallUi {
public:
    bool ConfirmFolder(std::string& folder) override
    {
        asked.push_back(folder);
        // A script that has run out acts as Cancel, so `Run({})` cancels at the first question and
        // repeated questions come to an end.
        if (answers.empty())
            return false;
        const std::string answer = answers.front();
        answers.erase(answers.begin());
        // The folder is changed through the reference, which is how the caller receives the
        // choice; an empty answer leaves the proposal as it was.
        if (!answer.empty())
            folder = answer;
        return true;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    std::vector<std::string> answers;  // "" confirms the folder shown
    std::vector<std::string> asked;
    std::vector<std::string> messages;
};

class Uninstalling : public SetupFixture {
protected:
    Uninstalling() : target(home / "Apps/Tavello PRO") {}

    void InstallWithUse()
    {
        ASSERT_EQ(Install(target.string()), 0);
        // What the main program and the user leave beside it.
        WriteFile(target / "tldxlist.dat", "TLDXPLUINGINSFILE");
        WriteFile(target / "TLTEST1.INI", "left by the program");
        WriteFile(target / "my set.tvl", "media base");
        WriteFile(target / "myskin.ini", "a skin of my own");
        // Makes sure the user profile exists, so that later checks on its removal or survival mean
        // something.
        ProfileStore(roots.userProfile).WriteProfileString("Settings", "TMODE", "1");
    }

    // Runs the uninstaller with the scripted answers.
    void Run(std::vector<std::string> answers)
    {
        // Starts from empty records, so a second run in the same test sees only its own questions
        // and messages.
        ui = ScriptedUi();
        ui.answers = std::move(answers);
        const Uninstaller uninstaller(roots, Tools());
        // False is expected whether the uninstall finished or was cancelled, so tests tell the two
        // apart by the messages and the files.
        EXPECT_FALSE(CTavelloremoveApp(uninstaller, ui).InitInstance());
    }

    fs::path target;
    // Hides the fixture's member of the same name: `Install` still reports to the recording
    // installer UI, while the tests here read this one.
    ScriptedUi ui;
};

TEST_F(Uninstalling, RemovesTheInstallationAndKeepsTheUsersFiles)
{
    InstallWithUse();
    Run({""});
    // The folder offered is the one recorded at installation.
    EXPECT_EQ(ui.asked, std::vector<std::string>{target.string()});
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Uninstall Tavello Done"});

    // `symlink_status` looks at the name itself, so a dangling link left behind would count as
    // still there.
    for (const char* gone : {"tavellopro", "tavellohelppro.html", "readme.txt", "license.txt", "news.txt",
                             "tldxlist.dat", "tlconfig.ini", "TLTEST1.INI", "blackskin"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(target / gone))) << gone;
    // `Club.INI` was installed yet stays, and `myskin.ini` shows that not every INI file in the
    // folder is taken.
    for (const char* kept : {"uninstall", "my set.tvl", "myskin.ini", "Club.INI"})
        EXPECT_TRUE(fs::exists(target / kept)) << kept;
    EXPECT_FALSE(fs::exists(ProfileStore::ForMachine(target).GetPath()));
    // The store's own folder must go too, not just the file in it.
    EXPECT_FALSE(fs::exists(ProfileStore::ForMachine(target).GetPath().parent_path()));
    EXPECT_FALSE(fs::exists(roots.MenuFolder()));
    EXPECT_FALSE(fs::exists(roots.desktop / "Tavello PRO.desktop"));
    EXPECT_FALSE(fs::exists(roots.MimePackageFile()));
    EXPECT_FALSE(fs::exists(roots.userProfile));

    // A second run finds no folder recorded and only says it is done.
    Run({""});
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Uninstall Tavello Done"});
}

TEST_F(Uninstalling, CancelEndsSilentlyWithNothingRemoved)
{
    InstallWithUse();
    Run({});
    // Not even the closing message appears, unlike the run that finds nothing to remove.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(fs::exists(target / "tavellopro"));
    EXPECT_TRUE(fs::exists(roots.userProfile));
}

TEST_F(Uninstalling, KeepsEntriesThatAreNotOurs)
{
    InstallWithUse();
    WriteFile(roots.MenuFolder() / "other.desktop", "[Desktop Entry]\nName=Other\nExec=/usr/bin/other\n");
    // An entry under our name that starts something elsewhere stays too.
    WriteFile(roots.desktop / "Tavello PRO.desktop", "[Desktop Entry]\nName=Tavello PRO\nExec=/elsewhere/tavellopro\n");
    Run({""});
    EXPECT_TRUE(fs::exists(roots.MenuFolder() / "other.desktop"));
    // Our entry leaves the menu folder, but the folder remains because another entry is still in
    // it.
    EXPECT_FALSE(fs::exists(roots.MenuFolder() / "tavellopro.desktop"));
    EXPECT_TRUE(fs::exists(roots.desktop / "Tavello PRO.desktop"));
}

TEST_F(Uninstalling, RefusesFoldersThatAreNotAnInstallation)
{
    InstallWithUse();
    // Holds names that an uninstall would delete, but neither the program nor a store naming this
    // folder, so accepting it would destroy these files.
    const fs::path unmarked = home / "Unmarked";
    WriteFile(unmarked / "readme.txt", "mine");
    WriteFile(unmarked / "tlconfig.ini", "mine");
    WriteFile(unmarked / "blackskin/x.bmp", "mine");
    WriteFile(home / "readme.txt", "mine");
    WriteFile(home / "tlconfig.ini", "mine");
    // Even a program of that name does not make home an installation.
    WriteFile(home / "tavellopro", "mine", fs::perms(0755));
    // A store that names another folder does not mark this one.
    MachineStore(unmarked).WriteUninstallEntry(SetupLists::UninstallSection, "x", (target / "uninstall").string());

    // Four refusals and then the real folder, which gives five messages: one per refusal and the
    // final one. The trailing slashes check that home is recognised however it is written and that
    // messages repeat the text as typed.
    Run({"/", home.string() + "/", unmarked.string() + "/", "relative/folder", target.string()});
    ASSERT_EQ(ui.messages.size(), 5u);
    EXPECT_EQ(ui.messages[0], "/ is not a Tavello PRO installation");
    EXPECT_EQ(ui.messages[2], unmarked.string() + "/ is not a Tavello PRO installation");
    EXPECT_EQ(ui.messages[4], "Uninstall Tavello Done");
    for (const fs::path& file : {unmarked / "readme.txt", unmarked / "tlconfig.ini", unmarked / "blackskin/x.bmp",
                                 home / "readme.txt", home / "tlconfig.ini", home / "tavellopro"})
        EXPECT_EQ(ReadFile(file), "mine") << file;
    // The dialog asks again with the folder last given.
    EXPECT_EQ(ui.asked, (std::vector<std::string>{target.string(), "/", home.string() + "/", unmarked.string() + "/",
                                                  "relative/folder"}));
    EXPECT_FALSE(fs::exists(target / "tavellopro"));
}

TEST_F(Uninstalling, AFolderHoldingTheProgramIsAnInstallationWithoutItsStore)
{
    InstallWithUse();
    fs::remove(ProfileStore::ForMachine(target).GetPath());
    const Uninstaller uninstaller(roots, Tools());
    // With the store gone, the program file alone identifies the folder, and the result is its
    // canonical path.
    EXPECT_EQ(uninstaller.CheckInstallation(target.string()), fs::weakly_canonical(target));
    fs::remove(target / "tavellopro");
    // The link leads to a real executable in `dist`, so the refusal comes from its being a link,
    // not from a missing target.
    fs::create_symlink(dist / "tavellopro", target / "tavellopro");
    EXPECT_FALSE(uninstaller.CheckInstallation(target.string()));
}

TEST_F(Uninstalling, NeverFollowsALink)
{
    InstallWithUse();
    const fs::path mySkins = home / "MySkins";
    WriteFile(mySkins / "pic.bmp", "mine");
    WriteFile(mySkins / "readme.txt", "mine");
    // The installed folder and file give way to links under the same names, which the uninstaller
    // will try to delete.
    fs::remove_all(target / "blackskin");
    fs::create_directory_symlink(mySkins, target / "blackskin");
    fs::remove(target / "readme.txt");
    fs::create_symlink(mySkins / "readme.txt", target / "readme.txt");
    Run({""});
    // The links themselves are removed; the checks below show that what they point to is
    // untouched.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target / "blackskin")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(target / "readme.txt")));
    EXPECT_EQ(ReadFile(mySkins / "pic.bmp"), "mine");
    EXPECT_EQ(ReadFile(mySkins / "readme.txt"), "mine");
}

TEST_F(Uninstalling, BrowseAddsTheFinalSlashAndNamesJoinWithoutADoubleOne)
{
    // Qt needs the application object before any widget is created.
    EnsureApplication();
    InstallWithUse();
    CUninstallDirDlg dialog;
    dialog.SetFolder("/somewhere/else");
    dialog.SetFolderChooser([&](const QString&) { return QString::fromStdString(target.string()); });
    dialog.OnBrowse();
    EXPECT_EQ(dialog.GetFolder(), target.string() + "/");
    // An empty result is a cancelled chooser, which must leave the folder alone and not add a
    // second slash.
    dialog.SetFolderChooser([](const QString&) { return QString(); });
    dialog.OnBrowse();
    EXPECT_EQ(dialog.GetFolder(), target.string() + "/");
    EXPECT_EQ(SetupPaths::JoinDirAndName(dialog.GetFolder(), "readme.txt"), (target / "readme.txt").string());

    // The folder with its final slash must work for the whole uninstall, not just for joining
    // names.
    Run({dialog.GetFolder()});
    EXPECT_FALSE(fs::exists(target / "readme.txt"));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Uninstall Tavello Done"});
}

}
