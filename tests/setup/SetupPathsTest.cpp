/*
 * Pins down the text rules that the installer and uninstaller share: how a typed folder becomes an
 * absolute path, which folders count as root or home, and how a desktop entry's Exec line is
 * written and read back. The folder cleaning cases work on text with a made-up home, while the
 * root and home check needs real folders and a link. The desktop entry tests go both ways, through
 * ToText and Parse, and also check exact strings.
 */
#include <gtest/gtest.h>

#include "setup/common/DesktopEntry.h"
#include "setup/common/SetupPaths.h"
#include "support/TempDir.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(SetupPaths, JoinAndClean)
{
    // The separator is added only when the folder lacks one, and an empty folder adds none, so the
    // name does not turn into a path at the root.
    EXPECT_EQ(SetupPaths::JoinDirAndName("/opt/TP", "uninstall"), "/opt/TP/uninstall");
    EXPECT_EQ(SetupPaths::JoinDirAndName("/opt/TP/", "uninstall"), "/opt/TP/uninstall");
    EXPECT_EQ(SetupPaths::JoinDirAndName("", "uninstall"), "uninstall");

    const fs::path home = "/home/dj";
    struct Case {
        const char* typed;
        const char* clean;
    } cases[] = {
        {"~", "/home/dj"},         {"~/Apps/", "/home/dj/Apps"}, {"Apps//TP", "/home/dj/Apps/TP"},
        {"/opt/./TP/../TP2/", "/opt/TP2"}, {"/", "/"},          {"", ""},
        {"~dj/x", "/home/dj/~dj/x"},
    };
    // A tilde means home only when alone or before a slash, so `~dj/x` is an ordinary relative
    // name placed under home. Empty input stays empty instead of becoming home.
    for (const Case& c : cases)
        EXPECT_EQ(SetupPaths::CleanFolder(c.typed, home), c.clean) << c.typed;
}

TEST(SetupPaths, RootAndHomeHoweverWritten)
{
    TempDir tmp;
    const fs::path home = tmp.path() / "home";
    fs::create_directories(home / "Apps");
    // Text comparison alone cannot match this one: the link has to be resolved to be recognised as
    // home.
    fs::create_directory_symlink(home, tmp.path() / "home-link");
    EXPECT_TRUE(SetupPaths::IsRootOrHome("/", home));
    EXPECT_TRUE(SetupPaths::IsRootOrHome("//", home));
    EXPECT_TRUE(SetupPaths::IsRootOrHome(home.string() + "/", home));
    EXPECT_TRUE(SetupPaths::IsRootOrHome(home / "Apps/..", home));
    EXPECT_TRUE(SetupPaths::IsRootOrHome(tmp.path() / "home-link", home));
    EXPECT_FALSE(SetupPaths::IsRootOrHome(home / "Apps", home));
    // A folder not created yet must still get an answer, as an install target often does not
    // exist.
    EXPECT_FALSE(SetupPaths::IsRootOrHome(home / "NotYet", home));
}

TEST(DesktopEntryExec, AwkwardArgumentsSurviveTheRoundTrip)
{
    const std::vector<std::string> arguments = {
        "/opt/My Apps/tavellopro", "/home/dj/\"quoted\"/x", "/a/$HOME/`id`/b", "/a/100%/b", "/a/back\\slash/b",
        "/a/new\nline", " leading", "%f",
    };
    for (const std::string& arg : arguments) {
        DesktopEntry entry;
        entry.name = "Tavello PRO";
        // The second argument shows where the first one ends: a badly quoted space would shift it.
        // With `%f` also as the field code, the literal `%f` argument must come back while the
        // real code is left out.
        entry.arguments = {arg, "second arg"};
        entry.fieldCode = "%f";
        const auto parsed = DesktopEntry::Parse(entry.ToText());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->arguments, entry.arguments) << entry.ExecValue();
        EXPECT_EQ(parsed->name, "Tavello PRO");
    }
}

TEST(DesktopEntryExec, QuotingAndEscapingFollowTheDesktopEntryRules)
{
    // The space forces the quotes; the dollar, backquote and quote each gain a backslash, and the
    // percent sign is doubled.
    EXPECT_EQ(DesktopEntry::QuoteArgument("/a b/$x`\"%"), "\"/a b/\\$x\\`\\\"%%\"");
    // The quoting's backslashes are doubled again by the string escaping.
    DesktopEntry entry;
    entry.arguments = {"/a\\b"};
    // One backslash becomes two by quoting and four by string escaping; the literal here spells
    // those four as eight.
    EXPECT_EQ(entry.ExecValue(), "\"/a\\\\\\\\b\"");
    // Hand-written entries: unquoted words, field codes dropped, other groups ignored.
    const auto parsed = DesktopEntry::Parse("[Desktop Entry]\nName=X\nExec=xdg-open /a/b %U\n[Desktop Action x]\nExec=rm -rf /\n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->arguments, (std::vector<std::string>{"xdg-open", "/a/b"}));
    // Without an Exec line there is no entry to return.
    EXPECT_FALSE(DesktopEntry::Parse("[Desktop Entry]\nName=X\n"));
}

}
