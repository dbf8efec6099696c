// A track on a strip is a full deck however it got there (track spin, MEDIA
// list, a drop, the base opened from the command line): the desk follows it,
// menu 174 and A->B reach it, a delete or a failed open leaves no strip on a
// freed media, and a drop or drag leaves one track sounding. The whole program
// offscreen on the virtual cards.
#include "desk/StartupFixture.h"

#include "audio/DeckEngineRig.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "audio/WaveStream.h"
#include "desk/SkinTables.h"
#include "desk/bars/CrossFaderBar.h"
#include "desk/controls/PlusMinusButtons.h"
#include "desk/controls/ShapeButton.h"
#include "desk/controls/SkinComboBox.h"
#include "desk/controls/StepButton.h"
#include "desk/strip/ChannelStrip.h"
#include "views/ActionView.h"
#include "views/DeckoraView.h"

#include "desk/ClickCentre.h"
#include "desk/StripDrop.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <fstream>

namespace {

enum class Way { TrackSpin, MediaList, Drop, BaseOpen };

const char* Name(Way way)
{
    switch (way) {
    case Way::TrackSpin: return "track spin";
    case Way::MediaList: return "MEDIA list";
    case Way::Drop: return "drop";
    case Way::BaseOpen: return "base opened";
    }
    return "";
}

class StripDeckTest : public StartupTest {
protected:
    // Three 20 s position-coded songs a, b, c in the base, on channels 0, 1, 2.
    void AddSongs()
    {
        for (const char* name : {"a", "b", "c"})
            m_songs.push_back(AddFile(name));
    }

    CMedia* AddFile(const std::string& name)
    {
        CMedia* media = nullptr;
        EXPECT_EQ(Doc()->AddMediaFile(Wav(name), Doc()->GetMediaCount(), &media, nullptr), 1);
        Doc()->NotifyMediaAdded(nullptr, media);
        return media;
    }

    std::string Wav(const std::string& name)
    {
        const std::string path = m_files.file(name + ".wav");
        deckrig::WriteIndexWav(path, 44100 * 20);
        return path;
    }

    CDeckoraDoc* Doc() const { return m_app->m_pDoc; }
    CChannelStrip* Strip(int i) const { return Table()->GetStrip(i); }

    void ClickSpin(int i, bool plus)
    {
        auto* spin = static_cast<CPlusMinusButtons*>(Strip(i)->GetControl(CH_TRACKSPIN));
        ClickCentre(plus ? &spin->GetPlus() : &spin->GetMinus());
    }

    // The MEDIA list opened, the entry with the media's title picked, the list closed.
    void PickInList(int i, CMedia* media)
    {
        QComboBox* combo = static_cast<CSkinComboBox*>(Strip(i)->GetControl(CH_MEDIA))->GetCombo();
        combo->showPopup();
        const int row = combo->findText(QString::fromStdString(media->GetTitle()));
        ASSERT_GE(row, 0);
        combo->setCurrentIndex(row);
        combo->hidePopup();
    }

    void DropOn(int i, const std::string& path) { ASSERT_TRUE(DropOnStrip(Table(), i, path)); }

    // Brings a song to strip 0 the given way; the media the strip should hold.
    CMedia* Load(Way way)
    {
        switch (way) {
        case Way::TrackSpin:
            ClickSpin(0, true); // from an empty strip: the first entry
            return m_songs[0];
        case Way::MediaList:
            ClickSpin(0, false); // from an empty strip backwards: the last entry, c
            EXPECT_EQ(Table()->GetStripMedia(0), m_songs[2]);
            PickInList(0, m_songs[0]);
            EXPECT_EQ(m_songs[2]->GetOpenFlag() & 1, 0) << "the replaced track is closed";
            return m_songs[0];
        case Way::Drop:
            DropOn(0, Wav("dropped"));
            return Doc()->m_mediaList.back();
        case Way::BaseOpen: {
            // The base keeps a in slot 0; the program is started again with it.
            Doc()->SetChannelMedia(m_songs[0], 0);
            const std::string base = m_files.file("set.tvl");
            EXPECT_EQ(Doc()->OnSaveDocument(base), 1);
            Doc()->SetModifiedFlag(0);
            Stop();
            m_songs.clear();
            EXPECT_EQ(Start({base}), 1);
            for (CMedia* media : Doc()->m_mediaList)
                m_songs.push_back(media);
            EXPECT_TRUE(PumpUntil([&] { return Table()->GetStripMedia(0) != nullptr; }, 5000));
            return Doc()->GetChannelMedia(0);
        }
        }
        return nullptr;
    }

    QAction* MenuCommand(int i, int id)
    {
        QMenu* menu = Table()->PrepareContextMenu(Table()->GetLayout().StripRect(i).center());
        for (QAction* action : menu->findChildren<QAction*>())
            if (action->data().toInt() == id)
                return action;
        return nullptr;
    }

    void DeleteInList(CMedia* media)
    {
        auto* list = dynamic_cast<CDeckoraView*>(m_app->m_pMediaView);
        ASSERT_NE(list, nullptr);
        const int row = Doc()->FindMediaIndex(media);
        ASSERT_GE(row, 0);
        list->SetFocusedRow(row);
        list->GetCommandMenu(); // Media menu opened: its states are brought up to date
        QAction* remove = list->FindCommand(8032);
        ASSERT_NE(remove, nullptr);
        remove->trigger();
    }

    TempDir m_files;
    std::vector<CMedia*> m_songs;
};

TEST_F(StripDeckTest, HoweverATrackReachedTheStripTheDeskFollowsItAndADeleteLeavesNothingBehind)
{
    for (Way way : {Way::TrackSpin, Way::MediaList, Way::Drop, Way::BaseOpen}) {
        SCOPED_TRACE(Name(way));
        ASSERT_EQ(Start(), 1);
        m_app->m_settings.mixerList = 3; // the MEDIA list offers every entry
        m_app->m_settings.autoCue = 0;
        AddSongs();
        CMedia* media = Load(way);
        ASSERT_NE(media, nullptr);
        m_app->m_settings.autoCue = 0;
        EXPECT_EQ(Table()->GetStripMedia(0), media);
        EXPECT_EQ(Doc()->GetChannelMedia(0), media);
        EXPECT_EQ(media->GetOpenFlag() & 1, 1);

        // Menu 174 reaches it; AutoCue keeps it.
        QAction* edit = MenuCommand(0, 8030);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isEnabled());
        QAction* autoCue = MenuCommand(0, 32306);
        ASSERT_NE(autoCue, nullptr);
        EXPECT_TRUE(autoCue->isEnabled());
        autoCue->trigger();
        EXPECT_EQ(Table()->GetStripMedia(0), media);
        EXPECT_EQ(media->GetOpenFlag() & 1, 1);

        // A->B on side A (strip 1) starts it; the counter and the bar follow, and
        // near its end the warning blinks.
        CCrossFaderBar* fader = Frame()->GetCrossFaderBar();
        ASSERT_NE(fader, nullptr);
        ASSERT_EQ(fader->GetChannelA(), 0);
        ClickCentre(fader->GetControl(CF_AUTOA));
        ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() != 0; }, 5000));
        CSkinWnd* bar = Strip(0)->GetControl(CH_PLAYBAR);
        ASSERT_NE(bar, nullptr);
        media->Seek(media->GetEndPos() - 3000);
        EXPECT_TRUE(PumpUntil([&] { return bar->GetValue() > 10000; }, 5000)) << bar->GetValue();
        auto* lamp = dynamic_cast<CShapeButton*>(Strip(0)->GetControl(CH_STATE));
        ASSERT_NE(lamp, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return lamp->IsBlinking() != 0; }, 5000));

        // Deleted from the list while it plays: the strip lets go, PLAY and Enter do nothing.
        DeleteInList(media);
        EXPECT_EQ(Table()->GetStripMedia(0), nullptr);
        ClickCentre(Strip(0)->GetControl(CH_PLAY));
        Strip(0)->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(Strip(0), &enter);
        Pump(200);
        EXPECT_EQ(Table()->GetStripMedia(0), nullptr);

        Doc()->SetModifiedFlag(0);
        Stop();
        m_songs.clear();
    }
}

// The longest run of consecutive frame numbers a virtual card recorded.
int LongestRun(const std::string& recording)
{
    CWaveStream wave;
    if (wave.OpenFile(recording) != 1)
        return 0;
    std::vector<uint8_t> bytes(wave.GetDataSize());
    if (wave.Read(bytes.data(), uint32_t(bytes.size())) != int(bytes.size()))
        return 0;
    const auto* pcm = reinterpret_cast<const int16_t*>(bytes.data());
    int best = 0, run = 0, previous = -2;
    for (size_t i = 0; i + 1 < bytes.size() / 2; i += 2) {
        const int frame = deckrig::Decode(pcm[i], pcm[i + 1]);
        run = frame >= 0 && frame == previous + 1 ? run + 1 : 0;
        best = std::max(best, run);
        previous = frame;
    }
    return best;
}

TEST_F(StripDeckTest, AToBStartsTheTrackSpinLoadedSideBHeardOnItsCard)
{
    TempDir recordings;
    setenv("TAVELLO_AUDIO_RECORD", recordings.path().c_str(), 1);
    struct Unset {
        ~Unset() { unsetenv("TAVELLO_AUDIO_RECORD"); }
    } unset; // the next tests record nothing, whatever happens here
    ASSERT_EQ(Start(), 1);
    m_app->m_settings.autoCue = 0;
    m_app->m_settings.mixDuree = 200; // a short fade: B soon plays at its own level
    AddSongs();
    ClickSpin(0, true); // a on side A (card 1)
    CMedia* a = Table()->GetStripMedia(0);
    ASSERT_NE(a, nullptr);
    m_songs[1]->SetOutput(1); // b plays alone on card 2
    ClickSpin(1, true);
    CMedia* b = Table()->GetStripMedia(1);
    ASSERT_EQ(b, m_songs[1]);
    ClickCentre(Strip(0)->GetControl(CH_PLAY));
    ASSERT_TRUE(PumpUntil([&] { return a->IsPlaying() != 0; }, 5000));

    CCrossFaderBar* fader = Frame()->GetCrossFaderBar();
    ASSERT_EQ(fader->GetChannelB(), 1);
    ClickCentre(fader->GetControl(CF_AUTOA));
    ASSERT_TRUE(PumpUntil([&] { return b->IsPlaying() != 0; }, 5000));
    Pump(1500);
    Doc()->SetModifiedFlag(0);
    m_answers = {IDYES}; // close although tracks play
    Stop();
    // Half a second of b's own samples in order on card 2.
    EXPECT_GT(LongestRun(recordings.file("card2.wav")), 22050);
}

TEST_F(StripDeckTest, ADropOrADragOntoAPlayingStripLeavesOneTrackSounding)
{
    ASSERT_EQ(Start(), 1);
    m_app->m_settings.mixerList = 3;
    m_app->m_settings.autoCue = 0;
    AddSongs();
    ClickSpin(0, true); // a on strip 1
    CMedia* a = m_songs[0];
    ASSERT_EQ(Table()->GetStripMedia(0), a);
    ClickCentre(Strip(0)->GetControl(CH_PLAY));
    ASSERT_TRUE(PumpUntil([&] { return a->IsPlaying() != 0; }, 5000));

    DropOn(0, Wav("dropped"));
    CMedia* dropped = Doc()->m_mediaList.back();
    EXPECT_EQ(Table()->GetStripMedia(0), dropped);
    EXPECT_TRUE(PumpUntil([&] { return !a->IsPlaying() && !(a->GetOpenFlag() & 1); }, 5000));

    // b on strip 2 dragged onto strip 1, which plays the dropped track.
    ClickSpin(1, true);
    CMedia* onTwo = Table()->GetStripMedia(1);
    ASSERT_NE(onTwo, nullptr);
    ClickCentre(Strip(0)->GetControl(CH_PLAY));
    ASSERT_TRUE(PumpUntil([&] { return dropped->IsPlaying() != 0; }, 5000));
    QWidget* canvas = Table()->GetCanvas();
    const auto centre = [&](int i) { return Table()->GetLayout().StripRect(i).center(); };
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &e);
    };
    mouse(QEvent::MouseButtonPress, centre(1), Qt::LeftButton);
    mouse(QEvent::MouseMove, centre(0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centre(0), Qt::NoButton);
    EXPECT_EQ(Table()->GetStripMedia(0), onTwo);
    EXPECT_EQ(Table()->GetStripMedia(1), nullptr);
    EXPECT_FALSE(dropped->IsPlaying());
    EXPECT_EQ(dropped->GetOpenFlag() & 1, 0);
    Doc()->SetModifiedFlag(0);
}

TEST_F(StripDeckTest, ADamagedBaseOpenedOverALoadedOneLeavesNoStripOnAFreedMedia)
{
    ASSERT_EQ(Start(), 1);
    m_app->m_settings.autoCue = 0;
    AddSongs();
    ClickSpin(0, true);
    ClickSpin(1, true);
    ASSERT_NE(Table()->GetStripMedia(0), nullptr);
    ASSERT_NE(Table()->GetStripMedia(1), nullptr);
    Doc()->SetModifiedFlag(0);

    const std::string damaged = m_files.file("damaged.tvl");
    std::ofstream(damaged) << "not a base at all, just words";
    int boxes = 0;
    SetMessageBoxHook([&](const std::string&, unsigned) {
        ++boxes;
        // While the box is up the strips may hold only what the base holds.
        for (int i = 0; i < Table()->GetChannelCount(); ++i) {
            CMedia* shown = Table()->GetStripMedia(i);
            const auto& list = Doc()->m_mediaList;
            EXPECT_TRUE(!shown || std::find(list.begin(), list.end(), shown) != list.end()) << "strip " << i + 1;
        }
        Table()->GetStrip(0)->repaint();
        return static_cast<int>(IDOK);
    });
    EXPECT_EQ(m_app->OpenDocumentFile(damaged), 0);
    EXPECT_GE(boxes, 1);
    for (int i = 0; i < Table()->GetChannelCount(); ++i)
        EXPECT_EQ(Table()->GetStripMedia(i), nullptr) << "strip " << i + 1;
    Doc()->SetModifiedFlag(0);
}

TEST_F(StripDeckTest, DeskKeysActOnlyWhileTheDeskHasTheFocusAndLeavingItDropsTheSelection)
{
    ASSERT_EQ(Start(), 1);
    m_app->m_settings.autoCue = 0;
    AddSongs();
    ClickSpin(0, true);
    ClickSpin(1, true);
    CMedia* one = Table()->GetStripMedia(0);
    CMedia* two = Table()->GetStripMedia(1);
    ASSERT_TRUE(one && two && one != two);
    QWindow* window = Frame()->windowHandle();
    ASSERT_NE(window, nullptr);
    const auto press = [&](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent down(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(window, &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods);
        QCoreApplication::sendEvent(window, &up);
    };
    const auto locations = [&] { return one->GetLocations().GetCount(); };

    // Focus on the desk, strip 1 selected: the keys act.
    Frame()->activateWindow();
    Table()->SelectStrip(1);
    Strip(0)->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return Table()->isAncestorOf(QApplication::focusWidget()); }, 2000));
    press(Qt::Key_2, Qt::KeypadModifier);
    EXPECT_TRUE(PumpUntil([&] { return two->IsPlaying() != 0; }, 5000));
    ASSERT_EQ(locations(), 0);
    press(Qt::Key_F2, Qt::ControlModifier);
    const int stored = locations();
    EXPECT_EQ(stored, 2) << "Ctrl+F2 stores location 2 of the selected strip";

    // Focus in the media list, then in the sequencer: nothing reaches a strip.
    const std::vector<QWidget*> others = {dynamic_cast<QWidget*>(m_app->m_pMediaView), dynamic_cast<QWidget*>(m_app->m_pActionView)};
    for (QWidget* other : others) {
        ASSERT_NE(other, nullptr);
        Table()->SelectStrip(1);
        Strip(0)->setFocus();
        other->setFocus();
        ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() && !Table()->isAncestorOf(QApplication::focusWidget()); }, 2000));
        EXPECT_EQ(Table()->GetSelectedStrip(), -1);
        press(Qt::Key_2, Qt::KeypadModifier);
        press(Qt::Key_F2, Qt::ControlModifier);
        press(Qt::Key_F1, Qt::ShiftModifier);
        Pump(100);
        EXPECT_TRUE(two->IsPlaying());
        EXPECT_EQ(locations(), stored);
    }
    Doc()->SetModifiedFlag(0);
}

} // namespace
