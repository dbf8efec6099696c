// The plug-in list on the running desk: the cached list across a start and an
// exit, the scan that "Init List" runs in the background, and a plug-in that
// stopped the program while a deck hosted it.
#include "desk/StartupFixture.h"

#include "desk/MenuEntry.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/Music.h"
#include "audio/DxEffects.h"
#include "audio/DxPluginList.h"
#include "platform/win/ProfileStore.h"
#include "support/LadspaFolder.h"
#include "support/MediaMaker.h"
#include "views/DeckoraView.h"
#include "views/sheets/DxEffectPage.h"
#include "views/sheets/EffectsSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr int kDx1Page = 7;

std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    for (const auto& e : GetDxPluginList().GetEntries()) names.push_back(e->m_name);
    return names;
}

std::vector<std::string> Shown(const QListWidget* list) {
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
    return names;
}

std::string HostRecordPath() {
    return (ProfileStore::ForUser().GetPath().parent_path() / "tldxhost.dat").string();
}

class PluginScanDeskTest : public StartupTest {
protected:
    // The media at `path` added to the base and chosen in the list; its effect sheet
    // opened by the Media menu's "Effects" on its plug-in page.
    CDxEffectPage* OpenPluginPage(const std::string& path, CMedia** added = nullptr) {
        CDeckoraDoc* doc = m_app->m_pDoc;
        CMedia* media = nullptr;
        doc->AddMediaFile(path, doc->GetMediaCount(), &media, nullptr);
        if (!media) return nullptr;
        doc->UpdateAllViews(nullptr);
        if (!m_app->m_pMediaView) Frame()->OnViewMediaBase();
        auto* list = dynamic_cast<CDeckoraView*>(m_app->m_pMediaView);
        if (!list) return nullptr;
        list->SetFocusedRow(doc->GetMediaCount() - 1, true);
        QAction* effects = FindMenuEntry(MenuBarMenu(Frame(), "M&edia"), 8031);
        if (!effects || !effects->isEnabled()) return nullptr;
        effects->trigger();
        auto* sheet = qobject_cast<CEffectsSheet*>(media->GetEffectsWindow());
        if (!sheet) return nullptr;
        sheet->SetActivePage(kDx1Page);
        if (added) *added = media;
        return static_cast<CDxEffectPage*>(sheet->GetPage(kDx1Page));
    }

    // Waits for the background scan and its end to reach the page.
    static bool ScanEnds(CDxEffectPage* page) {
        return PumpUntil([&] { return !GetDxPluginList().IsScanning() && !page->GetScanStatus()->text().startsWith("Trying"); },
                         120000);
    }

    // The page's plug-in chosen for its media (the effect switched on in slot 1).
    static void Choose(CDxEffectPage* page, const char* name) {
        page->m_showFilter = nullptr;
        page->GetOnCheck()->setChecked(true);
        page->GetPositionCombo()->setCurrentIndex(1);
        const auto found = page->GetList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        page->GetList()->setCurrentItem(found.front());
        QTest::mouseClick(page->GetSelectButton(), Qt::LeftButton);
    }

    static CDxEffects* PluginEffect(CMedia* media) {
        auto* music = dynamic_cast<CMusic*>(media);
        return music ? dynamic_cast<CDxEffects*>(music->FindEffect(CEffects::typeDx1)) : nullptr;
    }
};

}  // namespace

TEST_F(StartupTest, WithDxLoadTheListIsScannedOnceThenReadFromItsFile) {
    ProfileStore::ForUser().WriteProfileInt("Settings", "DXLOAD", 1);
    auto folder = std::make_unique<LadspaFolder>(std::initializer_list<std::string>{"amp.so"});
    ASSERT_EQ(Start(), 1);
    EXPECT_TRUE(PumpUntil([] { return GetDxPluginList().IsLoaded() != 0; }, 60000)) << "no file: scanned in the background";
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Mono Amplifier", "Stereo Amplifier"}));
    Stop();
    const std::string saved = ProfileStore::ForUser().GetProfileString("Settings", "tldxlist.dat");
    EXPECT_EQ(std::filesystem::path(saved), ProfileStore::ForUser().GetPath().parent_path() / "tldxlist.dat");
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(GetDxPluginList().IsLoaded()) << "emptied at exit";

    // The next start reads the file, not the (now empty) plug-in folder: order reversed.
    folder.reset();
    folder = std::make_unique<LadspaFolder>(std::initializer_list<std::string>{});
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Stereo Amplifier", "Mono Amplifier"}));
    Stop();
}

TEST_F(StartupTest, WithoutDxLoadNoListIsMadeOrSaved) {
    LadspaFolder folder({"amp.so"});
    ASSERT_EQ(Start(), 1);
    EXPECT_FALSE(GetDxPluginList().IsLoaded());
    Stop();
    EXPECT_EQ(ProfileStore::ForUser().GetProfileString("Settings", "tldxlist.dat"), "");
    EXPECT_FALSE(std::filesystem::exists(ProfileStore::ForUser().GetPath().parent_path() / "tldxlist.dat"));
}

// Plug-ins that pass a short test at one rate but would kill a deck; a fork, a
// repeated description and a sound plug-in that must not be mistaken for them.
TEST_F(PluginScanDeskTest, InitListListsOnlyPluginsADeckCanHostAndSaysWhyOthersAreOut) {
    LadspaFolder folder({"tvltest_toggle.so", "tvltest_crash48k.so", "tvltest_crashlate.so", "tvltest_forking.so",
                         "tvltest_repeating.so", "tvltest_hangrun.so", "tvltest_aborting.so"});
    const std::string wav48 = mediamaker::Library::Get().Path("tone48.wav");
    const std::string mp3 = mediamaker::Library::Get().Path("mono22.mp3");
    ASSERT_FALSE(wav48.empty());
    ASSERT_FALSE(mp3.empty());
    ASSERT_EQ(Start(), 1);
    GetDxPluginList().SetScanTimeout(5000);  // the hanging plug-in costs this much, twice
    CMedia* media = nullptr;
    CDxEffectPage* page = OpenPluginPage(wav48, &media);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ScanEnds(page)) << "the page's first list";

    QTest::mouseClick(page->GetInitListButton(), Qt::LeftButton);
    EXPECT_TRUE(GetDxPluginList().IsScanning()) << "the click returns while the plug-ins are tried";
    ASSERT_TRUE(ScanEnds(page));
    EXPECT_EQ(Shown(page->GetList()), (std::vector<std::string>{"Test Forking Gain", "Test Freeze", "Test Repeated Gain"}))
        << "the fork is judged by our child's exit; the repeated description is listed once";
    const std::string status = page->GetScanStatus()->text().toStdString();
    for (const char* why : {
             "Test Crash At 48k: crashed at 48000 Hz, mono, with its controls at their defaults (signal 11",
             "Test Crash After 200000: crashed at 8000 Hz, mono, after Clear, with its controls at their lower bounds",
             "Test Hang At 22k: hung at 22050 Hz, mono, with its controls at their defaults (no progress in 5 s of its test)",
             "tvltest_aborting.so: crashed while its plug-ins were listed (signal 6",
         })
        EXPECT_NE(status.find(why), std::string::npos) << why << "\nin:\n" << status;

    // Decks host a listed plug-in at a 48 kHz stereo WAV and a 22.05 kHz mono MP3.
    Choose(page, "Test Freeze");
    CDxEffects* effect = PluginEffect(media);
    ASSERT_NE(effect, nullptr);
    CDeckoraDoc* doc = m_app->m_pDoc;
    doc->SetChannelMedia(media, 0);
    media->SetChannel(0);
    ASSERT_EQ(doc->LoadMediaIntoChannel(media, 1), 1);
    EXPECT_NE(effect->GetFilter(), nullptr) << "hosted at 48000 Hz";
    CMedia* mono = nullptr;
    CDxEffectPage* monoPage = OpenPluginPage(mp3, &mono);
    ASSERT_NE(monoPage, nullptr);
    Choose(monoPage, "Test Freeze");
    doc->SetChannelMedia(mono, 1);
    mono->SetChannel(1);
    ASSERT_EQ(doc->LoadMediaIntoChannel(mono, 1), 1);
    ASSERT_NE(PluginEffect(mono), nullptr);
    EXPECT_NE(PluginEffect(mono)->GetFilter(), nullptr) << "hosted at 22050 Hz, mono";
}

// A plug-in the scan passed that still stops the program while a deck hosts it
// is named at the next start and left out until Init List.
TEST_F(PluginScanDeskTest, APluginHostedWhenTheProgramStoppedIsNamedAtTheNextStartAndLeftOut) {
    LadspaFolder folder({"tvltest_toggle.so", "amp.so"});
    const std::string wav = mediamaker::Library::Get().Path("tone.wav");
    ASSERT_FALSE(wav.empty());
    ASSERT_EQ(Start(), 1);
    CMedia* media = nullptr;
    CDxEffectPage* page = OpenPluginPage(wav, &media);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ScanEnds(page));
    Choose(page, "Test Freeze");
    m_app->m_pDoc->SetChannelMedia(media, 0);
    media->SetChannel(0);
    ASSERT_EQ(m_app->m_pDoc->LoadMediaIntoChannel(media, 1), 1);
    ASSERT_NE(PluginEffect(media)->GetFilter(), nullptr);
    // The program dies here: the record it wrote before hosting is what stays.
    std::ifstream in(HostRecordPath());
    const std::string record{std::istreambuf_iterator<char>(in), {}};
    ASSERT_NE(record.find("Test Freeze"), std::string::npos);
    m_app->m_pDoc->SetModifiedFlag(0);
    Stop();
    std::ofstream(HostRecordPath()) << record;

    m_messages.clear();
    ASSERT_EQ(Start(), 1);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("The LADSPA plug-in \"Test Freeze\" stopped the program the last time a deck hosted it."),
              std::string::npos) << m_messages[0];
    page = OpenPluginPage(wav, &media);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ScanEnds(page));
    EXPECT_EQ(Shown(page->GetList()), (std::vector<std::string>{"Mono Amplifier", "Stereo Amplifier"}));
    EXPECT_NE(page->GetScanStatus()->text().indexOf("Test Freeze: it stopped the program while a deck hosted it"), -1)
        << page->GetScanStatus()->text().toStdString();
    m_app->m_pDoc->SetModifiedFlag(0);
    Stop();

    // Still out at the start after, without a second message; Init List tries it again.
    m_messages.clear();
    ASSERT_EQ(Start(), 1);
    EXPECT_TRUE(m_messages.empty());
    page = OpenPluginPage(wav, &media);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ScanEnds(page));
    EXPECT_TRUE(page->GetList()->findItems("Test Freeze", Qt::MatchExactly).isEmpty());
    QTest::mouseClick(page->GetInitListButton(), Qt::LeftButton);
    ASSERT_TRUE(ScanEnds(page));
    EXPECT_EQ(page->GetList()->findItems("Test Freeze", Qt::MatchExactly).size(), 1);
}

// A scan's verdicts are kept per library with its size and time: the next start
// lists at once what they cover, and tries again a library that changed since.
TEST_F(PluginScanDeskTest, AnUnchangedLibraryIsNotTriedAgainAndAChangedOneIs) {
    LadspaFolder folder({"tvltest_toggle.so", "amp.so"});
    const std::string wav = mediamaker::Library::Get().Path("tone.wav");
    ASSERT_FALSE(wav.empty());
    ASSERT_EQ(Start(), 1);
    CDxEffectPage* page = OpenPluginPage(wav);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetList()->count(), 0) << "first run: every library is tried first";
    ASSERT_TRUE(ScanEnds(page));
    m_app->m_pDoc->SetModifiedFlag(0);
    Stop();

    ASSERT_EQ(Start(), 1);
    page = OpenPluginPage(wav);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(GetDxPluginList().IsScanning());
    EXPECT_EQ(Shown(page->GetList()), (std::vector<std::string>{"Mono Amplifier", "Stereo Amplifier", "Test Freeze"}))
        << "listed as the page opens";
    m_app->m_pDoc->SetModifiedFlag(0);
    Stop();

    // The same path, another file: untried.
    const std::filesystem::path library = folder.path() / "tvltest_toggle.so";
    const std::filesystem::path built = std::filesystem::read_symlink(library);
    std::filesystem::remove(library);
    std::filesystem::copy_file(built, library);
    ASSERT_EQ(Start(), 1);
    page = OpenPluginPage(wav);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetList()->count(), 0) << "tried again first";
    ASSERT_TRUE(ScanEnds(page));
    EXPECT_EQ(Shown(page->GetList()), (std::vector<std::string>{"Mono Amplifier", "Stereo Amplifier", "Test Freeze"}));
}
