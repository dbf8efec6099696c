// The effect settings sheet on a real music loaded on the manual-clock virtual
// card: its pages change the music's effect chain, which the deck runs at once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <memory>

#include "app/Action.h"
#include "app/DeckoraDoc.h"
#include "app/MixSequence.h"
#include "audio/DxEffects.h"
#include "audio/Effects.h"
#include "platform/win/WindowMessage.h"
#include "support/LadspaFolder.h"
#include "views/MusicDocRig.h"
#include "views/library/LibraryDialogs.h"
#include "views/sheets/DxEffectPage.h"
#include "views/sheets/EffectPage.h"
#include "views/sheets/EffectsSheet.h"

namespace {

// These are page indexes for SetActivePage and GetPage, so their order has to match the order of
// the sheet's pages: Echo is 0 and Dx1 is 7.
enum { Echo, Reverb, Chorus, Flanging, Phasing, Modulation, Filter, Dx1 };

// Each test gets a fresh document with one four-second music titled "Groove", loaded into channel
// 0. The music pointer is borrowed from the document and is not deleted here.
class EffectsSheetTest : public ::testing::Test {
protected:
    EffectsSheetTest()
    {
        music = d.AddMusic("fx.wav", 4000);
        music->SetEnd(4000);
        music->SetTitle("Groove");
        // An ASSERT cannot be used in a constructor, so the result of the load is kept in a flag
        // for the tests that depend on it to check first.
        loaded = d.doc->LoadMediaIntoChannel(music, 0) == 1;
    }
    ~EffectsSheetTest() override
    {
        // A test may end with its sheet still open. It is closed in the destructor body because
        // the members, and with them the document and its music, are destroyed only after the body
        // has run.
        if (auto* open = qobject_cast<CEffectsSheet*>(music->GetEffectsWindow()))
            open->close();
        // Qt puts off such a deletion until an event loop handles it, and no loop is running here.
        // Sending the posted deletes by hand destroys the sheet before the document goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the sheet of the fixture's music and brings one page to the front. A sheet that is
    // already open is returned again, so a second call just switches the page.
    CEffectsSheet* Open(int page)
    {
        CEffectsSheet* sheet = OpenEffectsSheet(music, nullptr);
        sheet->SetActivePage(page);
        return sheet;
    }

    viewsrig::MusicDoc d;
    CMusic* music = nullptr;
    bool loaded = false;
};

TEST_F(EffectsSheetTest, ASlotAddsTheEffectToTheDeckAndNoRemovesIt)
{
    ASSERT_TRUE(loaded);
    CEffectsSheet* sheet = Open(Echo);
    EXPECT_EQ(sheet->windowTitle(), "Effects On Groove");
    CEffectPage* page = sheet->GetPage(Echo);
    ASSERT_TRUE(page->IsInitialised());
    // The four entries are "No" at index 0 and the slots 1 to 3, so a combo index can be compared
    // directly with m_slot.
    EXPECT_EQ(page->GetPositionCombo()->count(), 4);
    EXPECT_FALSE(page->GetOnCheck()->isEnabled()); // not in the chain yet

    // The page's own settings go with the copy.
    qobject_cast<QSlider*>(page->GetParamWidget(2))->setValue(700);
    // Cleared just before the effect goes in, so that the modified flag checked below must come
    // from the steps that follow.
    d.doc->SetModifiedFlag(0);
    // setChecked also works on a disabled box, where click() would do nothing. The state set here
    // is the one the effect takes into the chain, which is why m_enabled is 1 as soon as it has a
    // slot.
    page->GetOnCheck()->setChecked(true);
    page->GetPositionCombo()->setCurrentIndex(2);
    CEffects* echo = music->FindEffect(CEffects::typeEcho);
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->m_slot, 2);
    EXPECT_EQ(echo->GetParamValue(2), "700");
    EXPECT_EQ(echo->m_enabled.load(), 1);
    EXPECT_EQ(echo->m_initialised, 1); // handed to the playing deck
    EXPECT_EQ(d.doc->IsModified(), 1);
    EXPECT_TRUE(page->GetOnCheck()->isEnabled());

    // Heard changes: the parameter, on/off and the mix reach the chain's effect.
    qobject_cast<QSlider*>(page->GetParamWidget(3))->setValue(12);
    EXPECT_EQ(echo->GetParamValue(3), "12");
    // click() is possible now because the box was enabled when the effect got its slot. It toggles
    // the box, so the effect goes from 1 to 0.
    page->GetOnCheck()->click();
    EXPECT_EQ(echo->m_enabled.load(), 0);
    page->GetVolumeSlider()->setValue(80);
    EXPECT_EQ(echo->GetMix(), 80);

    // Index 0 takes the effect out of the chain again. The echo pointer must not be used after
    // this step.
    page->GetPositionCombo()->setCurrentIndex(0);
    EXPECT_EQ(music->FindEffect(CEffects::typeEcho), nullptr);
    EXPECT_FALSE(page->GetVolumeSlider()->isEnabled());
}

// The sheet's On and Vol are the strip's effect switch and mix: recorded as Eff and
// Eff vol at the mix time, so a replay does what the hand did.
TEST_F(EffectsSheetTest, OnAndVolAreRecordedAsTheStripsSwitchAndMix)
{
    ASSERT_TRUE(loaded);
    CEffectPage* page = Open(Echo)->GetPage(Echo);
    // The switch and the slot are set before recording starts, so that the sequence holds just the
    // three actions made below.
    page->GetOnCheck()->setChecked(true);
    page->GetPositionCombo()->setCurrentIndex(3);
    CEffects* echo = music->FindEffect(CEffects::typeEcho);
    ASSERT_NE(echo, nullptr);
    d.app->m_settings.recInt = 0;
    d.doc->m_recording = 1;

    // The card's clock moves only by hand. One second is added before each action so that the
    // recorded starts differ, which the order check at the end relies on.
    d.clock.now += 1000;
    page->GetOnCheck()->click();
    EXPECT_EQ(echo->m_enabled.load(), 0);
    d.clock.now += 1000;
    page->GetVolumeSlider()->setValue(35);
    EXPECT_EQ(echo->GetMix(), 35);
    d.clock.now += 1000;
    page->GetOnCheck()->click();
    EXPECT_EQ(echo->m_enabled.load(), 1);

    struct Row {
        int type, param0, param1;
    };
    // The recorded actions are copied into plain rows so that type and parameters can be compared
    // together.
    std::vector<Row> rows;
    const CMixSequence& seq = d.doc->GetSequence();
    for (int i = 0; i < seq.GetSize(); ++i)
        rows.push_back({seq.GetAt(i)->GetType(), seq.GetAt(i)->GetParam(0), seq.GetAt(i)->GetParam(1)});
    // This has to be an ASSERT, because the lines below index rows 0 to 2.
    ASSERT_EQ(rows.size(), 3u);
    // Eff counts its slot from 0, Eff vol from 1, as the strip posts them.
    EXPECT_EQ((std::vector<int>{rows[0].type, rows[0].param0, rows[0].param1}), (std::vector<int>{CAction::kEff, 2, 0}));
    // Combo index 3 was chosen, so Eff carries slot 2 while Eff vol carries 3. The second
    // parameter is the new value: 0 for off, 35 for the mix, then 1 for on.
    EXPECT_EQ((std::vector<int>{rows[1].type, rows[1].param0, rows[1].param1}),
              (std::vector<int>{CAction::kEffVol, 3, 35}));
    EXPECT_EQ((std::vector<int>{rows[2].type, rows[2].param0, rows[2].param1}), (std::vector<int>{CAction::kEff, 2, 1}));
    EXPECT_LT(seq.GetAt(0)->GetStart(), seq.GetAt(1)->GetStart());
    // Recording ends here so that the fixture's teardown, which closes the sheet, does not run
    // with it on.
    d.doc->m_recording = 0;
}

TEST_F(EffectsSheetTest, PresetsSetThePageAndTheMedia)
{
    CEffectsSheet* sheet = Open(Reverb);
    CEffectPage* reverb = sheet->GetPage(Reverb);
    reverb->ApplyPreset(2); // "Hall", not in the chain: the page only
    EXPECT_EQ(reverb->GetWorkingEffect()->GetParamValue(2), "1500");
    EXPECT_EQ(qobject_cast<QSlider*>(reverb->GetParamWidget(2))->value(), 1500);
    // Inserting the effect takes the 1500 along. Preset 0 then has to bring the chain's effect to
    // 100 and preset 2 back to 1500, which shows that presets now reach the chain and not just the
    // page.
    reverb->GetPositionCombo()->setCurrentIndex(1);
    reverb->ApplyPreset(0);
    EXPECT_EQ(music->FindEffect(CEffects::typeReverb)->GetParamValue(2), "100");
    reverb->ApplyPreset(2);
    EXPECT_EQ(music->FindEffect(CEffects::typeReverb)->GetParamValue(2), "1500");

    // Chorus rows: delay, sweep, LFO, speed; a delay below the range is held to it.
    sheet->SetActivePage(Chorus);
    CEffectPage* chorus = sheet->GetPage(Chorus);
    EXPECT_EQ(chorus->GetPresetCombo()->itemText(0), "Fast");
    // The four values of the row go to parameters 2, 3, 5 and 6, passing over 4. Parameter 2 reads
    // 15 because the row's delay is raised to the low end of its range.
    chorus->ApplyPreset(0);
    CEffects* w = chorus->GetWorkingEffect();
    EXPECT_EQ(w->GetParamValue(2), "15");
    EXPECT_EQ(w->GetParamValue(3), "10");
    EXPECT_EQ(w->GetParamValue(4), "0"); // the feedback without a control is left alone
    EXPECT_EQ(w->GetParamValue(5), "1");
    EXPECT_EQ(w->GetParamValue(6), "20");
}

TEST_F(EffectsSheetTest, ChangesMadeElsewhereReachOnlyTheActivePage)
{
    CEffectsSheet* sheet = Open(Echo);
    CEffectPage* echo = sheet->GetPage(Echo);
    echo->GetOnCheck()->setChecked(true);
    echo->GetPositionCombo()->setCurrentIndex(1);
    // The chain is changed through the music, not through the page, so the check box can follow
    // only if the page is told about it.
    music->EnableEffect(1, 0, 1);
    EXPECT_FALSE(echo->GetOnCheck()->isChecked());
    music->SetEffectMix(1, 33, 1);
    EXPECT_EQ(echo->GetVolumeSlider()->value(), 33);

    sheet->SetActivePage(Reverb);
    // The effect is on again, but the Echo page is hidden and keeps its old unchecked state until
    // it is activated.
    music->EnableEffect(1, 1, 1);
    EXPECT_FALSE(echo->GetOnCheck()->isChecked());
    sheet->SetActivePage(Echo); // coming back mirrors the chain again
    EXPECT_TRUE(echo->GetOnCheck()->isChecked());
}

TEST_F(EffectsSheetTest, OneSheetPerMediaAndTheLastPageIsRemembered)
{
    CEffectsSheet* sheet = Open(Flanging);
    EXPECT_EQ(OpenEffectsSheet(music, nullptr), sheet);
    // The media list's command reaches the same sheet.
    CLibraryDialogs dialogs;
    dialogs.OpenEffectsSheet(music, "Effects On Groove", nullptr);
    EXPECT_EQ(music->GetEffectsWindow(), sheet);
    EXPECT_EQ(music->GetEffectsWindow(), sheet);
    sheet->close();
    EXPECT_EQ(music->GetEffectsWindow(), nullptr);
    // The first sheet is destroyed before another is opened, so the page found below cannot come
    // from a sheet that was still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    CMusic* other = d.AddMusic("other.wav", 1000);
    CEffectsSheet* next = OpenEffectsSheet(other, nullptr);
    // Nothing has set a page for this music. Flanging was last shown for a different one, so the
    // remembered page is shared between media.
    EXPECT_EQ(next->GetActiveIndex(), Flanging);
    // The fixture's destructor closes only the sheet of its own music, so this one has to be
    // closed here.
    next->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(EffectsSheetTest, DeletingTheMediaClosesItsSheet)
{
    CMusic* doomed = d.AddMusic("doomed.wav", 1000);
    ASSERT_EQ(d.doc->LoadMediaIntoChannel(doomed, 0), 1);
    CEffectsSheet* sheet = OpenEffectsSheet(doomed, nullptr);
    sheet->SetActivePage(Echo);
    // A QPointer turns null when its object is destroyed, so it can still be tested after the
    // removal, when the raw sheet pointer may dangle.
    QPointer<CEffectsSheet> watch(sheet);
    d.doc->RemoveMedia(doomed);
    delete doomed; // the caller frees it after the removal
    // The sheet may already be destroyed or just hidden with its deletion pending, and both are
    // accepted here. After the posted deletes have been sent it must be gone.
    EXPECT_TRUE(watch.isNull() || !watch->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(EffectsSheetTest, PluginPageListsAndSelectsPlugins)
{
    LadspaFolder folder({"amp.so"});
    // The scan comes before the page is opened, so that the plug-in names are known when the page
    // fills its list.
    folder.ScanNow();
    CEffectsSheet* sheet = Open(Dx1);
    auto* dx = static_cast<CDxEffectPage*>(sheet->GetPage(Dx1));
    ASSERT_TRUE(dx->IsInitialised());
    QListWidget* list = dx->GetList();
    ASSERT_GE(list->count(), 2);
    const QList<QListWidgetItem*> found = list->findItems("Stereo Amplifier", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    EXPECT_FALSE(list->isEnabled());

    int opened = 0;
    dx->m_showFilter = [&opened](std::shared_ptr<LadspaEffectInstance> filter, QWidget*, const std::string& title) {
        EXPECT_NE(filter, nullptr);
        EXPECT_EQ(title, "Groove");
        ++opened;
    };
    dx->GetOnCheck()->setChecked(true);
    dx->GetPositionCombo()->setCurrentIndex(3);
    list->setCurrentItem(found.front());
    dx->OnSelect();
    CEffects* effect = music->FindEffect(CEffects::typeDx1);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetParamValue(2), "Stereo Amplifier");
    EXPECT_EQ(dx->GetCurrentLabel()->text(), "Stereo Amplifier");
    // This test does not insist on the load. The settings window is expected once if the music was
    // loaded and not at all otherwise.
    EXPECT_EQ(opened, loaded ? 1 : 0);

    // The list is emptied at once and filled again when the scan has ended. The item pointers in
    // found no longer belong to it, so the selected row is read from the list afterwards.
    dx->OnInitList();
    EXPECT_EQ(list->count(), 0) << "emptied while the plug-ins are tried again";
    GetDxPluginList().WaitForScan();
    QCoreApplication::processEvents();  // the scan's end reaches the page
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), "Stereo Amplifier");
}

} // namespace
