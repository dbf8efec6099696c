/*
 * Installs a distribution folder into different targets and checks what is left on disk: copied
 * files and modes, profile entries, menu and desktop entries, and the recorded tool calls.
 * Messages and status lines collect in ui, and the free space comes from freeBytes, which a test
 * sets before it installs. A result of 0 does not mean that all went well: a missing file or a
 * failed menu entry still gives 0, while a refused folder or too little space returns its own
 * code.
 */
#include "SetupFixture.h"

#include "platform/win/ProfileStore.h"
#include "setup/common/DesktopEntry.h"
#include "setup/common/MachineStore.h"
#include "setup/installer/InstallerTexts.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

using Installing = SetupFixture;

// The installation folder as recorded in the user's profile, read from disk through a new store.
std::string DirOf(const SetupRoots& roots)
{
    return ProfileStore(roots.userProfile).GetProfileString(SetupLists::ProductSection, SetupLists::DirKey);
}

// Masked to the nine read, write and execute bits, so a set-group or sticky bit does not disturb
// the comparison.
fs::perms Mode(const fs::path& file)
{
    return fs::status(file).permissions() & fs::perms(0777);
}

TEST_F(Installing, CopiesRecordsAndLinksAnAwkwardlyNamedFolder)
{
    // Quotes, a dollar sign, a percent sign, backticks and spaces all have a meaning in the Exec
    // line of a desktop entry, so a missing escape would change the arguments read back below.
    const fs::path target = home / "My \"DJ\" $apps 100% `x`" / "Tavello Pro";
    ASSERT_EQ(Install(target.string()), 0);
    EXPECT_TRUE(ui.messages.empty());

    for (const char* file : SetupLists::DistributionFiles)
        EXPECT_EQ(ReadFile(target / file), std::string("content of ") + file) << file;
    // Programs get the execute bits and plain files do not, whatever modes the distribution has.
    EXPECT_EQ(Mode(target / "tavellopro"), fs::perms(0755));
    EXPECT_EQ(Mode(target / "uninstall"), fs::perms(0755));
    EXPECT_EQ(Mode(target / "readme.txt"), fs::perms(0644));
    EXPECT_TRUE(fs::exists(target / "tlconfig.ini"));
    EXPECT_TRUE(fs::exists(target / "Club.INI"));
    EXPECT_EQ(ReadFile(target / "blackskin/knobs/knob.bmp"), "BM knob");

    // The machine store is found from the target folder, while the folder itself is recorded in
    // the user's profile.
    MachineStore store(target);
    EXPECT_EQ(store.UninstallString(), (target / "uninstall").string());
    ProfileStore machine = ProfileStore::ForMachine(target);
    EXPECT_EQ(machine.GetProfileString(SetupLists::UninstallSection, "DisplayName"), "Tavello PRO uninstall");
    EXPECT_EQ(machine.GetProfileString("tavellopro.exe", "Default"), (target / "tavellopro").string());
    EXPECT_EQ(machine.GetProfileString("App Paths\\tavellopro.exe", "Default"), (target / "tavellopro").string());
    EXPECT_EQ(DirOf(roots), target.string());

    // Each entry starts exactly the file it names, whatever the folder's name holds.
    const std::vector<std::vector<std::string>> expected = {
        {(target / "tavellopro").string()},
        {"xdg-open", (target / "tavellohelppro.html").string()},
        {(target / "uninstall").string()},
    };
    // The expected commands are matched by index, so they must stay in the order of
    // SetupLists::Shortcuts.
    for (size_t i = 0; i < SetupLists::Shortcuts.size(); ++i) {
        const auto entry = DesktopEntry::Read(roots.MenuFolder() / SetupLists::Shortcuts[i].fileId);
        ASSERT_TRUE(entry) << SetupLists::Shortcuts[i].fileId;
        EXPECT_EQ(entry->name, SetupLists::Shortcuts[i].name);
        EXPECT_EQ(entry->arguments, expected[i]);
    }
    const fs::path link = roots.desktop / "Tavello PRO.desktop";
    ASSERT_TRUE(DesktopEntry::Read(link));
    EXPECT_EQ(DesktopEntry::Read(link)->arguments, expected[0]);
    EXPECT_EQ(DesktopEntry::Read(link)->mimeType, "application/x-tavello-document;");
    EXPECT_EQ(Mode(link), fs::perms(0755));

    const std::string mime = ReadFile(roots.MimePackageFile());
    EXPECT_NE(mime.find("type=\"application/x-tavello-document\""), std::string::npos);
    EXPECT_NE(mime.find("pattern=\"*.tvl\""), std::string::npos);
    // The whole list is compared, so an extra call or another order fails too. The link must exist
    // before gio can mark it, and both databases are rebuilt from files that must already be
    // written.
    EXPECT_EQ(toolRuns, (std::vector<std::string>{
                            "gio set " + link.string() + " metadata::trusted true",
                            "update-mime-database " + (roots.dataRoot / "mime").string(),
                            "update-desktop-database -q " + (roots.dataRoot / "applications").string(),
                        }));

    // Checked only where the validator is installed; elsewhere the test passes without it.
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validator.isEmpty()) {
        for (const fs::path& file : {roots.MenuFolder() / "tavellopro.desktop", roots.MenuFolder() / "tavellopro-help.desktop", link}) {
            QProcess run;
            run.start(validator, {QString::fromStdString(file.string())});
            ASSERT_TRUE(run.waitForFinished(30000));
            EXPECT_EQ(run.exitCode(), 0) << file << run.readAllStandardOutput().toStdString();
        }
    }
}

// A leading ~ and a relative path both start from home, and dots and a final slash are removed:
// "Music/../Apps/TP" becomes Apps/TP under home.
TEST_F(Installing, StoresTheFolderAsACleanAbsolutePath)
{
    struct Case {
        std::string typed;
        fs::path expected;
    } cases[] = {
        {"~/Apps/Tavello/", home / "Apps/Tavello"},
        {"Music/../Apps/TP", home / "Apps/TP"},
        {"~", home},  // refused below: home is never an installation folder
    };
    for (const Case& c : cases) {
        Installer installer = MakeInstaller();
        const int result = installer.RunInstall(c.typed);
        // The cleaned path is set even when the folder is then refused, as the "~" case shows.
        EXPECT_EQ(installer.GetTargetFolder(), c.expected.string()) << c.typed;
        if (c.expected == home) {
            EXPECT_EQ(result, Installer::FolderRefused);
        } else {
            EXPECT_EQ(result, 0) << c.typed;
            EXPECT_EQ(DirOf(roots), c.expected.string());
            EXPECT_EQ(MachineStore(c.expected).UninstallString(), (c.expected / "uninstall").string());
        }
    }
}

TEST_F(Installing, RefusesFoldersThatAreNotItsOwn)
{
    WriteFile(home / "afile", "x");
    // Nothing typed, the root, home despite its final slash, and a path that is a file: each gives
    // exactly one error message.
    for (const std::string& typed : {std::string(""), std::string("/"), home.string() + "/", (home / "afile").string()}) {
        ui.messages.clear();
        Installer installer = MakeInstaller();
        EXPECT_EQ(installer.RunInstall(typed), Installer::FolderRefused) << typed;
        EXPECT_FALSE(installer.IsInstalled());
        ASSERT_EQ(ui.messages.size(), 1u) << typed;
        EXPECT_TRUE(ui.messages[0].error);
    }
    EXPECT_FALSE(fs::exists(home / "readme.txt"));
    // No profile file exists yet, so a refusal must come before anything is recorded.
    EXPECT_FALSE(fs::exists(roots.userProfile));
}

// Source and target are the same files here, so a plain copy could empty a file before reading it.
// A comparison of the path texts would miss both spellings; the folders themselves have to be
// compared.
TEST_F(Installing, SameFolderThroughALinkOrAFinalSlashKeepsTheDistribution)
{
    fs::create_directory_symlink(dist, tmp.path() / "dist-link");
    for (const std::string& typed : {dist.string() + "/", (tmp.path() / "dist-link").string()}) {
        freeBytes = 0;  // the space test is skipped for the setup folder
        EXPECT_EQ(Install(typed), 0) << typed;
        EXPECT_TRUE(ui.messages.empty()) << typed;
        for (const char* file : SetupLists::DistributionFiles)
            EXPECT_EQ(ReadFile(dist / file), std::string("content of ") + file) << typed;
        EXPECT_EQ(ReadFile(dist / "blackskin/play.bmp"), "BM play");
        EXPECT_EQ(ReadFile(dist / "tlconfig.ini"), "<Tavello Config>\n");
        EXPECT_TRUE(fs::exists(roots.MenuFolder() / "tavellopro.desktop"));
    }
}

// A copy that opened the target name for writing would follow the link and overwrite the user's
// notes. The link has to be replaced by a file of its own.
TEST_F(Installing, NeverWritesThroughALinkStandingInTheTarget)
{
    const fs::path target = home / "TP";
    WriteFile(home / "notes/readme.txt", "my own notes");
    WriteFile(home / "notes/tlconfig.ini", "my own skin");
    fs::create_directories(target);
    fs::create_symlink(home / "notes/readme.txt", target / "readme.txt");
    fs::create_symlink(home / "notes/tlconfig.ini", target / "tlconfig.ini");
    ASSERT_EQ(Install(target.string()), 0);
    EXPECT_EQ(ReadFile(home / "notes/readme.txt"), "my own notes");
    EXPECT_EQ(ReadFile(home / "notes/tlconfig.ini"), "my own skin");
    EXPECT_FALSE(fs::is_symlink(target / "readme.txt"));
    EXPECT_EQ(ReadFile(target / "tlconfig.ini"), "<Tavello Config>\n");
}

TEST_F(Installing, NeedsMoreThanTwoMebibytesFree)
{
    // The limit is 2 * 1024 * 1024 = 2097152 bytes and must be exceeded: exactly that much is
    // refused, one byte more is enough. An unknown amount counts as too little.
    struct Case {
        std::optional<std::uint64_t> free;
        int result;
    } cases[] = {
        {2097152, Installer::NotEnoughSpace},
        {2097153, 0},
        {std::nullopt, Installer::NotEnoughSpace},
    };
    int n = 0;
    for (const Case& c : cases) {
        ui.messages.clear();
        freeBytes = c.free;
        // A new folder for each case, so files from the successful one cannot hide a wrong result
        // in the next.
        const fs::path target = home / ("T" + std::to_string(n++));
        EXPECT_EQ(Install(target.string()), c.result);
        if (c.result == Installer::NotEnoughSpace) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, InstallerTexts::NotEnoughSpace);
            EXPECT_FALSE(fs::exists(target / "tavellopro"));
            EXPECT_FALSE(fs::exists(ProfileStore::ForMachine(target).GetPath()));
        } else {
            EXPECT_TRUE(fs::exists(target / "tavellopro"));
        }
    }
}

TEST_F(Installing, AMissingDistributionFileIsReportedAndTheRestInstalled)
{
    // A missing file gives a notice, not an error, and the copying goes on with the files after
    // it.
    fs::remove(dist / "tavellohelppro.html");
    const fs::path target = home / "TP";
    ASSERT_EQ(Install(target.string()), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, InstallerTexts::FileNotFound);
    EXPECT_FALSE(ui.messages[0].error);
    EXPECT_TRUE(fs::exists(target / "uninstall"));
    EXPECT_TRUE(fs::exists(target / "news.txt"));
    // The status line is shown for the missing file too, so it is set before the copy is known to
    // fail.
    EXPECT_NE(std::find(ui.statuses.begin(), ui.statuses.end(), "Copying tavellohelppro.html"), ui.statuses.end());
}

TEST_F(Installing, MenuEntriesStopAfterTheFirstFailureButUninstallIsAlwaysMade)
{
    // A folder in the way makes the main program's entry fail.
    fs::create_directories(roots.MenuFolder() / "tavellopro.desktop");
    // The failed entry does not change the result. The help entry is skipped after it, but the
    // user still gets a way to uninstall.
    ASSERT_EQ(Install((home / "TP").string()), 0);
    EXPECT_FALSE(fs::exists(roots.MenuFolder() / "tavellopro-help.desktop"));
    EXPECT_TRUE(fs::exists(roots.MenuFolder() / "tavellopro-uninstall.desktop"));
}

TEST_F(Installing, ProposesAFolderOfTheUserOrOfTheSystem)
{
    // The fixture's roots are those of a user, so the proposal lies under home; the system roots
    // take theirs from the folders passed in.
    EXPECT_EQ(roots.defaultTarget, home / ".local/share/TavelloPro");
    const SetupRoots system = SetupRoots::ForSystem(home, "/opt", "/usr/local/share", home / "Desktop", roots.userProfile);
    EXPECT_EQ(system.defaultTarget, fs::path("/opt/TavelloPro"));
    EXPECT_EQ(system.MenuFolder(), fs::path("/usr/local/share/applications/TavelloPro"));
    EXPECT_EQ(system.MimePackageFile(), fs::path("/usr/local/share/mime/packages/tavellopro.xml"));
}

TEST(InstallerSetupFolder, IsTheProgramPathCutBeforeItsLastSlash)
{
    EXPECT_EQ(Installer::SetupFolderOf("/media/usb/Tavello setup/tavellosetup"), "/media/usb/Tavello setup");
    // Without a slash there is no folder part, and the result is empty instead of the program's
    // name.
    EXPECT_EQ(Installer::SetupFolderOf("tavellosetup"), "");
}

}
