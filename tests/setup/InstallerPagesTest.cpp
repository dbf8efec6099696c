/*
 * Drives the installer's pages without a user: the page order is tested with scripted results, the
 * licence and folder pages by clicking their real buttons. A page reports how it ended through its
 * result, and InstallerPages::Run picks the next page from such numbers. The folder page installs
 * on its Next button, so the tests look at the installer and the collected messages right after a
 * click.
 */
#include "SetupFixture.h"

#include "setup/installer/InstallerPages.h"
#include "setup/installer/InstallerTexts.h"
#include "setup/installer/LicensePage.h"
#include "setup/installer/MasterPage.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// In these scripts a licence result of 1 leads on to the folder page and a folder result of 2
// leads back; 0 and -1 end the run from either page.
TEST(InstallerPageOrder, FollowsThePagesResults)
{
    struct Case {
        std::vector<int> license;
        std::vector<int> folder;
        int licenseShown;
        int folderShown;
    } cases[] = {
        {{-1}, {}, 1, 0},           // No Accept ends the installer
        {{0}, {}, 1, 0},            // closed licence page
        {{1}, {0}, 1, 1},           // Finish
        {{1}, {-1}, 1, 1},          // Cancel
        {{1, 1}, {2, 0}, 2, 2},     // Back shows the licence again
        {{1, -1}, {2}, 2, 1},       // Back, then No Accept
    };
    for (const Case& c : cases) {
        // Each counter is both the place in the script and the number of times its page was shown.
        // A page asked for more often than scripted makes at() throw. For {1, 1} and {2, 0} the
        // calls run licence 1, folder 2, licence 1, folder 0, so both counters end at 2.
        size_t l = 0, f = 0;
        InstallerPages::Run([&] { return c.license.at(l++); }, [&] { return c.folder.at(f++); });
        EXPECT_EQ(int(l), c.licenseShown);
        EXPECT_EQ(int(f), c.folderShown);
    }
}

using LicenseText = SetupFixture;

TEST_F(LicenseText, ShowsAtMostTheFirst9999Bytes)
{
    // Placed around the limit: after 9997 letters the character would end at byte 10000 and is
    // dropped whole, after 9996 it ends at byte 9999 and stays.
    const std::string euro = "\xE2\x82\xAC";  // three bytes in UTF-8
    struct Case {
        std::string file;
        std::string shown;
    } cases[] = {
        {std::string(20000, 'a'), std::string(9999, 'a')},
        // A character cut by the limit is dropped; the text stays UTF-8.
        {std::string(9997, 'a') + euro + "bbb", std::string(9997, 'a')},
        {std::string(9996, 'a') + euro + "bbb", std::string(9996, 'a') + euro},
        // Windows-1252 text.
        {"Caf\xE9 \x80", "Caf\xC3\xA9 " + euro},
        {"", ""},
    };
    for (const Case& c : cases) {
        WriteFile(dist / "license.txt", c.file);
        EXPECT_EQ(LicensePage::ReadLicenseText(dist / "license.txt"), c.shown) << c.file.size();
    }
    EXPECT_EQ(LicensePage::ReadLicenseText(dist / "missing.txt"), "");
}

TEST_F(LicenseText, PageShowsTheTextAndEndsWithItsButtons)
{
    EnsureApplication();
    WriteFile(dist / "license.txt", "Terms of use\n");
    // A new page for each button, since a click closes the page and fixes its result.
    for (const int expected : {1, -1}) {
        LicensePage page(dist);
        EXPECT_EQ(page.LicenseText(), "Terms of use\n");
        page.open();
        (expected == 1 ? page.AcceptButton() : page.NoAcceptButton())->click();
        EXPECT_EQ(page.result(), expected);
    }
}

class FolderPage : public SetupFixture {
protected:
    FolderPage() { EnsureApplication(); }

    // The page is opened, not executed, so the test goes on and can click. The sink stores
    // messages in the fixture, where they outlive the page.
    std::unique_ptr<MasterPage> MakePage()
    {
        auto page = std::make_unique<MasterPage>(dist, roots, Tools(), FreeSpace());
        page->SetMessageSink([this](const QString& text, bool) { messages << text; });
        page->open();
        return page;
    }

    QStringList messages;
};

TEST_F(FolderPage, InstallsThenFinishes)
{
    auto page = MakePage();
    EXPECT_EQ(page->FolderEdit()->text().toStdString(), roots.defaultTarget.string());
    page->FolderEdit()->setText(QString::fromStdString((home / "Mix Apps").string()));
    // The first click installs and leaves the page open with the button renamed to Finish; the
    // second one, below, closes it with 0.
    page->NextButton()->click();
    ASSERT_TRUE(page->GetInstaller().IsInstalled());
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->NextButton()->text(), InstallerTexts::Finish);
    EXPECT_TRUE(page->NextButton()->isEnabled());
    EXPECT_TRUE(page->CancelButton()->isHidden());
    EXPECT_TRUE(page->BackButton()->isHidden());
    EXPECT_TRUE(page->BrowseButton()->isHidden());
    EXPECT_FALSE(page->InstalledText()->isHidden());
    EXPECT_TRUE(fs::exists(home / "Mix Apps/tavellopro"));
    page->NextButton()->click();
    EXPECT_EQ(page->result(), 0);
}

TEST_F(FolderPage, BackCancelAndAFullDiskEndThePage)
{
    {
        auto page = MakePage();
        page->BackButton()->click();
        EXPECT_EQ(page->result(), 2);
    }
    {
        auto page = MakePage();
        page->CancelButton()->click();
        EXPECT_EQ(page->result(), -1);
    }
    {
        // Too little space closes the page with the installer's own code, unlike a refused folder,
        // which leaves it open.
        freeBytes = 100;
        auto page = MakePage();
        page->NextButton()->click();
        EXPECT_EQ(page->result(), Installer::NotEnoughSpace);
        EXPECT_EQ(messages, QStringList{InstallerTexts::NotEnoughSpace});
    }
}

TEST_F(FolderPage, ARefusedFolderKeepsThePageOpenForAnother)
{
    auto page = MakePage();
    page->FolderEdit()->setText("/");
    page->NextButton()->click();
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(page->NextButton()->isEnabled());
    EXPECT_TRUE(page->CancelButton()->isEnabled());
    EXPECT_EQ(page->NextButton()->text(), InstallerTexts::Next);

    // The chooser stands in for the folder dialog; an empty answer, as in the second call below,
    // leaves the typed folder alone.
    page->SetFolderChooser([&](const QString&) { return QString::fromStdString((home / "Chosen").string()); });
    page->BrowseButton()->click();
    EXPECT_EQ(page->FolderEdit()->text().toStdString(), (home / "Chosen").string());
    page->SetFolderChooser([](const QString&) { return QString(); });
    page->BrowseButton()->click();
    EXPECT_EQ(page->FolderEdit()->text().toStdString(), (home / "Chosen").string());
    // The same page and installer succeed after the earlier refusal, so a refusal must leave no
    // state that blocks a retry.
    page->NextButton()->click();
    EXPECT_TRUE(page->GetInstaller().IsInstalled());
}

}
