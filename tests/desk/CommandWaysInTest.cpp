// Every way into a command that the desk offers (a menu entry, a context menu,
// a tool-bar button, a key typed into the focused window) runs that command in
// the running desk. The table is the desk's menus, tool bar and accelerator
// tables as documented; each row runs in a state that enables it.
#include "desk/StartupFixture.h"

#include "app/Action.h"
#include "app/CommandTrace.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/DTableView.h"
#include "desk/MenuEntry.h"
#include "desk/strip/ChannelStrip.h"
#include "views/ActionView.h"
#include "views/DeckoraView.h"
#include "views/library/MediaListDialogs.h"
#include "views/dialogs/LocationRows.h"
#include "views/dialogs/LocationsDlg.h"
#include "views/sequencer/BeatCountDlg.h"
#include "views/wave/ScratchControl.h"
#include "views/wave/WaveEditor.h"
#include "views/wave/WaveWnd.h"
#include "app/MediaWnd.h"
#include "desk/controls/BpmTapEdit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Popup: a right click through the window system on the named place (the
// strip's NAME or TIME, the wave editor's display), then the entry picked.
enum class Way { Menu, Context, Button, Key, Popup };
// Editor: the wave editor of the loaded music, its window active.
enum class Focus { List, Sequencer, Mixer, Editor };
enum class Mix { Stopped, Playing };

// Called before the way is taken: it may bring the desk into the state the
// row starts from, and gives back the check of the command's effect.
using Effect = std::function<std::function<bool()>()>;

struct Row {
    Way way;
    const char* where; // menu title, or the window of a context menu
    int command;
    Focus focus = Focus::List;
    Mix mix = Mix::Stopped;
    QKeyCombination key = {};
    bool twice = false; // a switch: run again to leave the desk as it was
    int at = -1;        // the list's row, sequencer's row or strip it acts on; -1 the usual one
    Effect effect = {}; // without one, the command's handler must have run
};

// The effect: from the state `from` brings (it must not hold there), the state holds.
Effect Becomes(std::function<bool()> holds, std::function<void()> from = {})
{
    return [holds, from] {
        if (from)
            from();
        const bool already = holds();
        return std::function<bool()>([holds, already] { return !already && holds(); });
    };
}

// The effect: the switch flipped.
Effect Flips(std::function<bool()> state)
{
    return [state] {
        const bool was = state();
        return std::function<bool()>([state, was] { return state() != was; });
    };
}

// No effect to see: from the state `from` brings, the command's handler must run.
Effect From(std::function<void()> from)
{
    return [from] {
        from();
        return std::function<bool()>();
    };
}

constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kPad = Qt::KeypadModifier;

// A stereo 16-bit WAV of three seconds whose samples count up.
void WriteWav(const std::string& path)
{
    const std::uint32_t frames = 3 * 44100;
    std::vector<std::uint8_t> b;
    auto put16 = [&](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(36 + frames * 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(44100 * 4);
    put16(4);
    put16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(frames * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put16(i & 0x7FFF);
        put16(i & 0x7FFF);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

std::string Describe(const Row& r)
{
    static const char* const ways[] = {"menu", "context menu", "button", "key"};
    std::string text = std::string(ways[static_cast<int>(r.way)]) + " " + (r.where ? r.where : "") + " -> "
                       + std::to_string(r.command);
    if (r.way == Way::Key)
        text += " (" + QKeySequence(r.key).toString().toStdString() + ")";
    return text;
}

class CommandWaysInTest : public StartupTest {
protected:
    void TearDown() override
    {
        SetCommandTraceForTesting(nullptr);
        CMainFrame::SetFileDialogHookForTesting(nullptr);
        CMainFrame::SetUrlOpenerForTesting(nullptr);
        StartupTest::TearDown();
    }

    CDeckoraView* List() const { return dynamic_cast<CDeckoraView*>(m_app->m_pMediaView); }
    CActionView* Sequencer() const { return dynamic_cast<CActionView*>(m_app->m_pActionView); }

    // The desk started with the base of EnsureBase, the commands traced.
    void StartDesk()
    {
        ASSERT_EQ(Start(), 1);
        Frame()->resize(1800, 1000);
        SetCommandTraceForTesting([this](int command) { m_trace.push_back(command); });
        EnsureBase();
    }

    CMedia* Loaded() const { return m_app->m_pDoc->m_mediaList[0]; }
    CWaveEditor* Editor() const { return dynamic_cast<CWaveEditor*>(Loaded()->GetAttachedWindow()); }

    // Three WAVs in the base and in the sequence, the first loaded on channel 0;
    // its deck is left as it is for the wave editor's rows.
    void EnsureBase(bool keepDeck = false)
    {
        CDeckoraDoc* doc = m_app->m_pDoc;
        bool changed = false;
        for (int i = doc->GetMediaCount(); i < 3; ++i) {
            const std::string path = m_program.file("song" + std::to_string(i) + ".wav");
            WriteWav(path);
            CMedia* media = nullptr;
            doc->AddMediaFile(path, doc->GetMediaCount(), &media, nullptr);
            changed = true;
        }
        if (doc->GetSequence().GetSize() < 3) {
            doc->ClearSequence();
            for (int i = 0; i < 3; ++i)
                doc->AddMediaToSequence(doc->m_mediaList[static_cast<std::size_t>(i)], 1000 + i * 2000, nullptr, nullptr);
            doc->UpdateMixLength();
            changed = true;
        }
        if (changed)
            doc->UpdateAllViews(nullptr);
        // Media 0 loaded on channel 0, neither playing nor paused; media 1 on channel 1, not loaded.
        for (int i = 0; i < 2; ++i) {
            CMedia* media = doc->m_mediaList[static_cast<std::size_t>(i)];
            if ((media->IsPlaying() || media->IsPaused()) && !(keepDeck && i == 0))
                doc->UnloadMedia(media);
            if (doc->GetChannelMedia(i) != media) {
                doc->SetChannelMedia(media, i);
                media->SetChannel(i);
            }
            if (i == 0 && !(media->GetOpenFlag() & 1))
                doc->LoadMediaIntoChannel(media, 1);
            doc->ShowMediaInMixer(media, i);
            if (Table() && Table()->GetStripMedia(i) != media)
                Table()->AssignStripMedia(media, i);
        }
    }

    void SetMix(Mix mix)
    {
        CDeckoraDoc* doc = m_app->m_pDoc;
        if (mix == Mix::Playing && !doc->IsMixPlaying())
            Frame()->OnMixCommand(8049);
        else if (mix == Mix::Stopped && doc->IsMixPlaying())
            Frame()->StopMixCommand();
        ASSERT_EQ(doc->IsMixPlaying() != 0, mix == Mix::Playing);
    }

    void SetFocus(Focus focus, int at)
    {
        Frame()->activateWindow();
        QApplication::setActiveWindow(Frame());
        if (focus == Focus::List) {
            if (!List())
                Frame()->OnViewMediaBase();
            ASSERT_NE(List(), nullptr);
            List()->GetItemView()->setFocus();
            List()->SetFocusedRow(at < 0 ? 0 : at, true);
        } else if (focus == Focus::Sequencer) {
            if (!Frame()->IsSequencerShown())
                Frame()->OnViewSequencer();
            Sequencer()->GetItemView()->setFocus();
            Sequencer()->SetFocusedRow(at < 0 ? 1 : at, false);
            Sequencer()->SelectRow(at < 0 ? 1 : at, true);
        } else if (focus == Focus::Editor) {
            if (!Editor())
                m_app->m_pDoc->OpenWaveEditor(Loaded());
            CWaveEditor* editor = Editor();
            ASSERT_NE(editor, nullptr);
            editor->activateWindow();
            QApplication::setActiveWindow(editor);
            editor->setFocus();
            QCoreApplication::processEvents(); // what the focus change posted
        } else {
            Table()->setFocus();
        }
        QCoreApplication::processEvents();
    }

    // The loaded music's deck: stopped, paused on its frame, playing.
    bool Running() const { return Loaded()->IsPlaying() && !Loaded()->IsPaused(); }
    bool Framed() const { return Editor() && Editor()->GetDisplay()->IsPausedOnFrame(); }
    void StopDeck()
    {
        CDeckoraDoc* doc = m_app->m_pDoc;
        if (Loaded()->IsPlaying() || Loaded()->IsPaused())
            doc->StopMedia(Loaded(), doc->GetMixTime());
        ASSERT_TRUE(PumpUntil([&] { return !Loaded()->IsPlaying() && !Loaded()->IsPaused(); }, 3000));
    }
    void FrameDeck()
    {
        if (!Framed())
            Table()->GetStrip(0)->PlayFrame();
        ASSERT_TRUE(PumpUntil([&] { return Framed(); }, 3000));
    }
    void PlayDeck()
    {
        CDeckoraDoc* doc = m_app->m_pDoc;
        StopDeck();
        doc->SeekMedia(Loaded(), 0, 0); // three seconds to go: it does not stop by itself meanwhile
        doc->PlayMedia(Loaded(), doc->GetMixTime());
        ASSERT_TRUE(PumpUntil([&] { return Running(); }, 3000));
    }

    // The place a Popup row right-clicks.
    QWidget* PopupPlace(const std::string& where) const
    {
        if (where == "name" || where == "time")
            return Table()->GetStrip(0)->GetControl(where == "name" ? CH_NAME : CH_TIME);
        if (where == "editor" && Editor())
            return Editor()->GetDisplay();
        return nullptr;
    }

    // Picks the command's entry of the popup that is open; an empty text when picked.
    static std::string Pick(QMenu* popup, int command)
    {
        if (!popup)
            return "no menu";
        QAction* action = FindMenuEntry(popup, command);
        std::string outcome = !action ? "no entry" : !action->isEnabled() ? "entry disabled" : "";
        // A menu that goes once closed may be gone after a dialog the command ran.
        const QPointer<QMenu> menu(popup);
        if (outcome.empty())
            action->trigger();
        if (menu)
            menu->close();
        return outcome;
    }

    // The window's context menu as a right click opens it; the popup shown.
    QMenu* OpenContextMenu(const char* where, int index)
    {
        QWidget* target = nullptr;
        QPoint at;
        if (std::string(where) == "list") {
            target = List()->GetItemView()->viewport();
            at = List()->GetItemView()->visualRect(List()->GetItemView()->model()->index(0, 0)).center();
        } else if (std::string(where) == "sequencer") {
            target = Sequencer()->GetItemView()->viewport();
            at = Sequencer()->GetItemView()->visualRect(Sequencer()->GetItemView()->model()->index(1, 0)).center();
        } else {
            // A right click on the strip's face through the window: off its name and
            // time, whose own menus are 252 and 253, the table's menu opens.
            CChannelStrip* strip = Table()->GetStrip(index < 0 ? 0 : index);
            const QPoint face = FacePoint(strip);
            if (face.x() < 0)
                return nullptr;
            QTest::mouseClick(Frame()->windowHandle(), Qt::RightButton, {}, strip->mapTo(Frame(), face));
            return OpenPopup();
        }
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QCoreApplication::sendEvent(target, &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // Runs the row; an empty text when the command ran.
    std::string Run(const Row& r)
    {
        EnsureBase(r.focus == Focus::Editor);
        SetMix(r.mix);
        SetFocus(r.focus, r.at);
        const std::function<bool()> effect = r.effect ? r.effect() : nullptr;
        Frame()->UpdateCommandStates(); // as the frame's timer does
        m_trace.clear();
        switch (r.way) {
        case Way::Menu: {
            QAction* action = FindMenuEntry(MenuBarMenu(Frame(), r.where), r.command);
            if (!action)
                return "no entry";
            if (!action->isEnabled())
                return "entry disabled";
            action->trigger();
            break;
        }
        case Way::Context:
            if (std::string outcome = Pick(OpenContextMenu(r.where, r.at), r.command); !outcome.empty())
                return outcome;
            break;
        case Way::Popup: {
            QWidget* place = PopupPlace(r.where);
            if (!place || !place->isVisible())
                return "nothing to click";
            QWidget* top = place->window();
            QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, place->mapTo(top, place->rect().center()));
            if (std::string outcome = Pick(OpenPopup(), r.command); !outcome.empty())
                return outcome;
            break;
        }
        case Way::Button: {
            QAction* action = Frame()->FindCommand(r.command);
            auto* button = action ? qobject_cast<QAbstractButton*>(Frame()->GetToolBar()->widgetForAction(action))
                                  : nullptr;
            if (!button)
                return "no button";
            if (!button->isEnabled())
                return "button disabled";
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
        case Way::Key: {
            // Typed into the window, as the platform delivers it: the window's
            // filters, the shortcuts, then the focused widget.
            QWidget* focused = QApplication::focusWidget();
            if (!focused || !focused->window()->windowHandle())
                return "no focus";
            QTest::keyClick(focused->window()->windowHandle(), r.key.key(), r.key.keyboardModifiers());
            break;
        }
        }
        QCoreApplication::processEvents();
        if (effect)
            return PumpUntil(effect, 1000) ? "" : "no effect";
        for (int ran : m_trace)
            if (ran == r.command)
                return {};
        return "did not run";
    }

    void RunTable(const std::vector<Row>& rows)
    {
        SetCommandTraceForTesting([this](int command) { m_trace.push_back(command); });
        QObject::connect(Frame(), &CMainFrame::functionKey, Frame(), [this](int command, int code) {
            if (code == 0)
                m_trace.push_back(command);
        });
        // What a command opens as a modal dialog is cancelled as soon as it shows.
        QTimer dismiss;
        QObject::connect(&dismiss, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_dismissed.emplace_back(modal->metaObject()->className());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        dismiss.start(5);
        for (const Row& r : rows) {
            const std::string outcome = Run(r);
            EXPECT_EQ(outcome, "") << Describe(r);
            if (r.twice && outcome.empty()) {
                EXPECT_EQ(Run(r), "") << Describe(r) << " (again)";
            }
        }
        dismiss.stop();
    }

    std::vector<Row> EditorRows();

    std::vector<int> m_trace;
    std::vector<std::string> m_dismissed; // the classes of the dialogs cancelled
};

// The wave editor of the loaded music: popup menu 236 opened by a right click on
// its display, accelerator table 242 and the letter keys, typed into its window.
std::vector<Row> CommandWaysInTest::EditorRows()
{
    CScratchSettings& scratch = CWaveWnd::Settings();
    auto display = [this] { return Editor()->GetDisplay(); };
    auto menu = [](int id, Effect effect, bool twice = false) {
        return Row{Way::Popup, "editor", id, Focus::Editor, Mix::Stopped, {}, twice, -1, std::move(effect)};
    };
    auto key = [](QKeyCombination k, int id, Effect effect, bool twice = false) {
        return Row{Way::Key, "", id, Focus::Editor, Mix::Stopped, k, twice, -1, std::move(effect)};
    };
    auto tool = [display](int id, int other) {
        return Becomes([display, id] { return display()->GetTool() == id; }, [display, other] { display()->SetTool(other); });
    };
    auto marks = [this] {
        return Becomes([this] { return Loaded()->GetLocations().GetCount() > 0; },
                       [this] { Loaded()->GetLocations().Clear(); });
    };
    auto framed = [this] { FrameDeck(); };
    auto modifies = [this] {
        return Becomes([this] { return m_app->m_pDoc->IsModified() != 0; }, [this] {
            FrameDeck();
            m_app->m_pDoc->SetModifiedFlag(0);
        });
    };
    auto opens = [this](std::string dialog, bool frame) {
        return Becomes([this, dialog] { return std::count(m_dismissed.begin(), m_dismissed.end(), dialog) > 0; },
                       [this, frame] {
                           if (frame)
                               FrameDeck();
                           m_dismissed.clear();
                       });
    };
    auto plays = Becomes([this] { return Running(); }, [this] { StopDeck(); });
    auto stops = Becomes([this] { return !Loaded()->IsPlaying(); }, [this] { PlayDeck(); });
    auto frames = Becomes([this] { return Framed(); }, [this] { StopDeck(); });
    auto allWave = Flips([this] { return Editor()->IsAllWave(); });
    auto tick = Flips([display] { return display()->IsTickOn(); });

    std::vector<Row> rows;
    rows.push_back(menu(32109, allWave, true));
    for (int i = 0; i < 4; ++i)
        rows.push_back(menu(32070 + i, Becomes([&scratch, i] { return scratch.displayMode == i; },
                                               [&scratch, i] { scratch.displayMode = (i + 1) % 4; })));
    rows.push_back(menu(32089, tick, true));
    rows.push_back(menu(CWaveWnd::kToolScratch, tool(CWaveWnd::kToolScratch, CWaveWnd::kToolLocation)));
    rows.push_back(menu(CWaveWnd::kToolLocation, tool(CWaveWnd::kToolLocation, CWaveWnd::kToolScratch)));
    rows.push_back(menu(CWaveWnd::kToolSelection, tool(CWaveWnd::kToolSelection, CWaveWnd::kToolLocation)));
    rows.push_back(menu(32120, plays));
    rows.push_back(menu(32121, stops));
    rows.push_back(menu(32122, frames));
    // The scratch modes, each group ending on its usual mode.
    for (const auto& [first, order, mode] :
         {std::tuple{32090, std::vector{0, 1, 2}, &CScratchSettings::volumeMode},
          std::tuple{32110, std::vector{0, 2, 1}, &CScratchSettings::moveMode},
          std::tuple{32100, std::vector{0, 1, 2}, &CScratchSettings::downMode}})
        for (int i : order)
            rows.push_back(menu(first + i, Becomes([&scratch, mode, i] { return scratch.*mode == i; },
                                                   [&scratch, mode, i] { scratch.*mode = (i + 1) % 3; })));
    rows.push_back(menu(32097, Flips([&scratch] { return scratch.stopSwitch != 0; }), true));
    rows.push_back(menu(32220, marks()));
    for (int id : {32080, 32086, 32082})
        rows.push_back(menu(id, From(framed)));
    rows.push_back(menu(32064, opens("QFileDialog", true)));
    rows.push_back(menu(32085, modifies()));
    rows.push_back(menu(8046, opens("CLocationsDlg", false)));

    // The letter keys and the strip's keys the menu names.
    rows.push_back(key(Qt::Key_A | Qt::NoModifier, 32109, allWave, true));
    rows.push_back(key(Qt::Key_2 | Qt::NoModifier, 32073, Becomes([&scratch] { return scratch.displayMode == 3; },
                                                                 [&scratch] { scratch.displayMode = 0; })));
    rows.push_back(key(Qt::Key_T | Qt::NoModifier, 32089, tick, true));
    rows.push_back(key(Qt::Key_S | Qt::NoModifier, 32200, tool(CWaveWnd::kToolScratch, CWaveWnd::kToolLocation)));
    rows.push_back(key(Qt::Key_L | Qt::NoModifier, 32202, tool(CWaveWnd::kToolLocation, CWaveWnd::kToolScratch)));
    rows.push_back(key(Qt::Key_I | Qt::NoModifier, 32201, tool(CWaveWnd::kToolSelection, CWaveWnd::kToolLocation)));
    rows.push_back(key(Qt::Key_M | Qt::NoModifier, 32220, marks()));
    rows.push_back(key(Qt::Key_N | Qt::NoModifier, 32080, From(framed)));
    rows.push_back(key(Qt::Key_D | Qt::NoModifier, 32086, From(framed)));
    rows.push_back(key(Qt::Key_P | Qt::NoModifier, 32082, From(framed)));
    rows.push_back(key(Qt::Key_B | Qt::NoModifier, 32085, modifies()));
    rows.push_back(key(Qt::Key_W | Qt::NoModifier, 32064, opens("QFileDialog", true)));
    rows.push_back(key(Qt::Key_E | Qt::NoModifier, 8046, opens("CLocationsDlg", false)));
    rows.push_back(key(Qt::Key_Return | Qt::NoModifier, 32120, plays));
    rows.push_back(key(Qt::Key_Space | Qt::NoModifier, 32122, frames));
    rows.push_back(key(Qt::Key_Backspace | Qt::NoModifier, 32121, stops));

    // Accelerator table 242: Ctrl+F2 stores location 2 at the position, Shift+F2 goes there.
    CDeckoraDoc* doc = m_app->m_pDoc;
    rows.push_back(key(kCtrl | Qt::Key_F2, 8501,
                       Becomes([this] { return Loaded()->GetLocations().GetPosition(1) == Loaded()->GetPosition(); },
                               [this, doc] {
                                   StopDeck();
                                   Loaded()->GetLocations().Clear();
                                   doc->SeekMedia(Loaded(), 0, 1200);
                                   PumpUntil([this] { return Loaded()->GetPosition() >= 1000; }, 3000);
                               })));
    rows.push_back(key(kShift | Qt::Key_F2, 8401,
                       Becomes([this] { return std::abs(Loaded()->GetPosition() - 2000) < 200; },
                               [this, doc] {
                                   StopDeck();
                                   Loaded()->GetLocations().SetLocation(1, 2000, {});
                                   Loaded()->GetLocations().EnsureCount(2);
                                   doc->SeekMedia(Loaded(), 0, 0);
                                   PumpUntil([this] { return Loaded()->GetPosition() < 200; }, 3000);
                               })));
    return rows;
}

std::vector<Row> MenuRows(const char* title, std::initializer_list<int> ids, Focus focus = Focus::List,
                          Mix mix = Mix::Stopped, bool twice = false)
{
    std::vector<Row> rows;
    for (int id : ids)
        rows.push_back({Way::Menu, title, id, focus, mix, {}, twice});
    return rows;
}

std::vector<Row> ContextRows(const char* window, std::initializer_list<int> ids, Focus focus, bool twice = false)
{
    std::vector<Row> rows;
    for (int id : ids)
        rows.push_back({Way::Context, window, id, focus, Mix::Stopped, {}, twice});
    return rows;
}

std::vector<Row> ButtonRows(std::initializer_list<int> ids, Mix mix = Mix::Stopped, bool twice = false)
{
    std::vector<Row> rows;
    for (int id : ids)
        rows.push_back({Way::Button, "tool bar", id, Focus::List, mix, {}, twice});
    return rows;
}

// The list's dialogs answered as a user would: a counted and a matched tempo.
class AnsweringDialogs : public CMediaListDialogs {
public:
    int CountBeats(CMedia*, QWidget*, double* bpm) override
    {
        *bpm = 128.0;
        return 1;
    }
    int MatchBeats(const std::string&, QWidget*, double* bpm) override
    {
        *bpm *= 1.05;
        return 1;
    }
};

Row Key(QKeyCombination key, int command, Focus focus = Focus::List, Mix mix = Mix::Stopped, bool twice = false)
{
    return {Way::Key, "", command, focus, mix, key, twice};
}

void Append(std::vector<Row>& into, const std::vector<Row>& rows)
{
    into.insert(into.end(), rows.begin(), rows.end());
}

} // namespace

TEST_F(CommandWaysInTest, EveryMenuEntryButtonAndKeyRunsItsCommand)
{
    ASSERT_EQ(Start(), 1);
    Frame()->resize(1800, 1000);
    m_app->m_settings.voice = 1;
    CMainFrame::SetFileDialogHookForTesting([](bool, const std::string&, const std::string&) { return std::string(); });
    CMainFrame::SetUrlOpenerForTesting([](const std::string&) { return true; });

    std::vector<Row> rows;
    // Menu 100: File (the framework's file commands, sequences, import and export, options, scan, autorun).
    Append(rows, MenuRows("&File", {57601, 57603, 57604, 32221, 32222, 8000, 8001, 8002, 8003, 8004, 8005, 8007,
                                    8008, 8010, 8015, 32044, 32262}));
    // Mix: the transport and the sequence commands.
    Append(rows, MenuRows("&Mix", {8049, 8052, 8051, 8060, 8054, 8053, 8056, 8055, 8058, 8064, 8065}));
    Append(rows, MenuRows("&Mix", {8057}, Focus::List, Mix::Stopped, true));
    Append(rows, MenuRows("&Mix", {8050, 8059}, Focus::List, Mix::Playing));
    // View: bars and views (switches run twice), split and full size.
    Append(rows, MenuRows("&View", {59392, 59393, 234, 236, 9441, 8011, 32043, 8081, 8082}, Focus::List,
                          Mix::Stopped, true));
    Append(rows, MenuRows("&View", {8090, 8091}));
    // Window: the mixer switches and the automatic BPM switches.
    Append(rows, MenuRows("&Window", {8112, 8113, 8114, 8115, 8210, 8211, 8212, 32307, 32308}, Focus::List,
                          Mix::Stopped, true));
    Append(rows, MenuRows("&Window", {8200, 8201, 8202, 8203}));
    Append(rows, MenuRows("&Window", {8116}, Focus::List, Mix::Playing, true));
    Append(rows, MenuRows("&Help", {32054, 57664}));
    // Media: the list's commands, with Convert beside them.
    Append(rows, MenuRows("M&edia", {8016, 8017, 8020, 8021, 8022, 8030, 8031, 8033, 8034, 8035, 8036, 8037, 8046,
                                     8040, 8045, 8041, 8042, 8044, 8043, 8038, 8039, 8047, 8048, 32045, 8061, 8062,
                                     8060, 31941, 31942, 31943, 31944, 31945, 31946, 31948, 31949, 31950, 31951,
                                     31952, 31953, 31954, 31955, 31956, 31957, 32261, 57634, 57635, 57637,
                                     8032}));
    Append(rows, MenuRows("M&edia", {8100, 8101, 31961, 31962}, Focus::List, Mix::Stopped, true));
    // Sequencer: menu 170 and the sequencer's own commands.
    Append(rows, MenuRows("Se&quencer", {8030, 8049, 8051, 8060, 8022, 8023, 8024, 8062, 8063, 8032, 8058},
                          Focus::Sequencer));
    Append(rows, MenuRows("Se&quencer", {8100, 8101}, Focus::Sequencer));

    // Menu 173: the list's context menu.
    Append(rows, ContextRows("list", {8016, 8017, 8030, 8031, 8040, 8045, 8041, 8042, 8060, 8061, 31942, 32261,
                                      8043, 8032},
                             Focus::List));
    Append(rows, ContextRows("list", {8100, 8101}, Focus::List));
    // Menu 170: the sequencer's context menu.
    Append(rows, ContextRows("sequencer", {8030, 8049, 8051, 8060, 8100, 8101, 8032, 8058}, Focus::Sequencer));
    // Menu 174: the mixer's context menu on a strip with a loaded music.
    Append(rows, ContextRows("mixer", {8016, 8017, 8030, 8031, 8046, 8040, 8045, 32306, 8042, 8061, 8060, 8200,
                                       8201, 8202, 8203},
                             Focus::Mixer));
    // The loaded music has its wave window by now: the strip of another music.
    rows.push_back({Way::Context, "mixer", 8044, Focus::Mixer, Mix::Stopped, {}, false, 1});
    Append(rows, ContextRows("mixer", {8112, 8113, 8114, 8115, 8210, 8211, 8212}, Focus::Mixer, true));

    // Tool bar 100: its 26 buttons.
    Append(rows, ButtonRows({57601, 57603, 8060, 8049, 8051, 8054, 8053, 8056, 8055, 8023, 8024}));
    Append(rows, ButtonRows({8057, 8082, 8081, 8011, 9441, 32043, 8115, 8112, 8114, 32307, 32308}, Mix::Stopped,
                            true));
    Append(rows, ButtonRows({8050, 8059}, Mix::Playing));
    Append(rows, ButtonRows({8116}, Mix::Playing, true));

    // Accelerator table 100: the frame's keys, the list's (its menu texts announce them) and the active view's.
    for (const Row& r : {Key(kCtrl | Qt::Key_Space, 8049), Key(kShift | Qt::Key_Escape, 8060),
                         Key(kCtrl | Qt::Key_Delete, 8058), Key(kPad | Qt::Key_Plus, 8055),
                         Key(kPad | Qt::Key_Minus, 8056), Key(kPad | Qt::Key_Asterisk, 8116, Focus::List, Mix::Playing, true),
                         Key(kCtrl | Qt::Key_G, 8011, Focus::List, Mix::Stopped, true),
                         Key(kCtrl | kShift | Qt::Key_W, 8010), Key(kCtrl | Qt::Key_H, 32300),
                         Key(kCtrl | Qt::Key_O, 57601), Key(kCtrl | Qt::Key_S, 57603),
                         Key(Qt::Key_Return | Qt::NoModifier, 8030), Key(Qt::Key_Space | Qt::NoModifier, 8033),
                         Key(Qt::Key_Backspace | Qt::NoModifier, 8034), Key(kCtrl | Qt::Key_Right, 8036),
                         Key(kCtrl | Qt::Key_Left, 8037), Key(kCtrl | Qt::Key_Return, 8043),
                         Key(kCtrl | Qt::Key_L, 8046), Key(kCtrl | Qt::Key_F, 8020),
                         Key(kCtrl | kShift | Qt::Key_F, 8021), Key(kCtrl | Qt::Key_A, 8022),
                         Key(kCtrl | Qt::Key_M, 8062), Key(kCtrl | Qt::Key_A, 8022, Focus::Sequencer),
                         Key(kCtrl | Qt::Key_M, 8062, Focus::Sequencer),
                         Key(Qt::Key_Return | Qt::NoModifier, 8030, Focus::Sequencer),
                         Key(Qt::Key_Delete | Qt::NoModifier, 8032, Focus::Sequencer)})
        rows.push_back(r);
    // Accelerator table 131: function keys, Shift/Ctrl + function keys and the number pad, on the desk.
    for (int n = 0; n < 12; ++n)
        rows.push_back(Key(static_cast<Qt::Key>(Qt::Key_F1 + n) | Qt::NoModifier, 7200 + n, Focus::Mixer));
    for (int n = 0; n < 10; ++n) {
        rows.push_back(Key(kShift | static_cast<Qt::Key>(Qt::Key_F1 + n), 8400 + n, Focus::Mixer));
        rows.push_back(Key(kCtrl | static_cast<Qt::Key>(Qt::Key_F1 + n), 8500 + n, Focus::Mixer));
    }
    for (const Row& r : {Key(kPad | Qt::Key_0, 7500, Focus::Mixer), Key(kPad | Qt::Key_1, 7510, Focus::Mixer),
                         Key(kPad | Qt::Key_2, 7511, Focus::Mixer), Key(kPad | kCtrl | Qt::Key_1, 7570, Focus::Mixer),
                         Key(kPad | Qt::AltModifier | Qt::Key_1, 7560, Focus::Mixer)})
        rows.push_back(r);

    // Menus 252 and 253: a right click on strip 1's name or time.
    for (int id : {32281, 32282, 32280})
        rows.push_back({Way::Popup, "name", id, Focus::Mixer, Mix::Stopped, {}, false, -1,
                        Becomes([this, id] { return Table()->GetStrip(0)->GetNameMode() == id - 32280; })});
    for (int id : {32291, 32290})
        rows.push_back({Way::Popup, "time", id, Focus::Mixer, Mix::Stopped, {}, false, -1,
                        Becomes([this, id] { return Table()->GetStrip(0)->GetTimeMode() == id - 32290; })});
    Append(rows, EditorRows());

    // Last: the commands that replace the base and close the desk.
    Append(rows, MenuRows("&File", {57600}));
    RunTable(rows);

    m_app->m_pDoc->SetModifiedFlag(0);
    RunTable(MenuRows("&File", {57665}));
    EXPECT_FALSE(Frame() && Frame()->isVisible());
}

TEST_F(CommandWaysInTest, EveryEditOfAMediasStoredValuesAsksToSaveOnClose)
{
    ASSERT_NO_FATAL_FAILURE(StartDesk());
    List()->SetDialogs(std::make_unique<AnsweringDialogs>());
    CDeckoraDoc* doc = m_app->m_pDoc;
    CMedia* first = doc->m_mediaList[0];
    first->SetTagTempo(120.0f);

    const struct {
        const char* what;
        Row way;
        std::function<void()> before;
    } cases[] = {
        {"mixer init position", {Way::Context, "mixer", 8042, Focus::Mixer}, {}},
        {"strip location", Key(kCtrl | Qt::Key_F1, 8500, Focus::Mixer), [&] { Table()->SelectStrip(1); }},
        {"list beat count", {Way::Menu, "M&edia", 8040}, {}},
        {"list beat match", {Way::Menu, "M&edia", 8041}, {}},
        {"list init position", {Way::Menu, "M&edia", 8042}, {}},
        {"list load info", {Way::Menu, "M&edia", 8048}, [&] { ASSERT_EQ(doc->SaveMediaInfo(first), 1); }},
    };
    for (const auto& c : cases) {
        if (c.before)
            c.before();
        doc->SetModifiedFlag(0); // as a save leaves it
        EXPECT_EQ(Run(c.way), "") << c.what;
        EXPECT_TRUE(doc->IsModified()) << c.what;
    }

    // The wave editor's own location key.
    EnsureBase();
    ASSERT_EQ(Run({Way::Menu, "M&edia", 8044}), "");
    auto* editor = dynamic_cast<QWidget*>(first->GetAttachedWindow());
    ASSERT_NE(editor, nullptr);
    doc->SetModifiedFlag(0);
    editor->activateWindow();
    QTest::keyClick(editor, Qt::Key_F1, kCtrl);
    EXPECT_TRUE(doc->IsModified()) << "editor location";
    // Its Bpm Save, paused on the frame, from its popup menu.
    FrameDeck();
    doc->SetModifiedFlag(0);
    EXPECT_EQ(Run({Way::Popup, "editor", 32085, Focus::Editor}), "") << "editor bpm save";
    EXPECT_TRUE(doc->IsModified()) << "editor bpm save";

    // Closing asks; No closes without saving.
    SetMix(Mix::Stopped);
    m_messages.clear();
    m_answers = {IDNO};
    Frame()->close();
    ASSERT_FALSE(m_messages.empty());
    EXPECT_NE(m_messages.front().find("Save changes"), std::string::npos) << m_messages.front();
}

TEST_F(CommandWaysInTest, ToolBarUpAndDownLeaveAPlayingMixAsItIs)
{
    ASSERT_NO_FATAL_FAILURE(StartDesk());
    CDeckoraDoc* doc = m_app->m_pDoc;
    std::vector<std::pair<CMedia*, int>> before;
    for (int i = 0; i < doc->GetSequence().GetSize(); ++i)
        before.emplace_back(doc->GetSequence().GetAt(i)->GetMedia(), doc->GetSequence().GetAt(i)->GetStart());
    for (int id : {8024, 8023}) {
        const Row up{Way::Button, "tool bar", id, Focus::Sequencer, Mix::Playing};
        EXPECT_EQ(Run(up), "button disabled") << id;
        ASSERT_TRUE(doc->IsMixPlaying());
        // Held, as the timer repeats it: still nothing.
        auto* button = qobject_cast<QAbstractButton*>(Frame()->GetToolBar()->widgetForAction(Frame()->FindCommand(id)));
        ASSERT_NE(button, nullptr);
        button->setDown(true);
        Pump(400);
        button->setDown(false);
        EXPECT_EQ(std::count(m_trace.begin(), m_trace.end(), id), 0) << id;
    }
    for (int i = 0; i < doc->GetSequence().GetSize(); ++i) {
        EXPECT_EQ(doc->GetSequence().GetAt(i)->GetMedia(), before[static_cast<std::size_t>(i)].first) << i;
        EXPECT_EQ(doc->GetSequence().GetAt(i)->GetStart(), before[static_cast<std::size_t>(i)].second) << i;
    }
    // Stopped, the same button moves the focused event down.
    EXPECT_EQ(Run({Way::Button, "tool bar", 8023, Focus::Sequencer}), "");
    EXPECT_NE(doc->GetSequence().GetAt(1)->GetMedia(), before[1].first);
    doc->SetModifiedFlag(0);
}

// Accelerator tables 132 (beat counting) and 242 (locations): keys typed into
// the dialog the Media menu opened act there.
TEST_F(CommandWaysInTest, KeysTypedIntoTheBeatCountingAndLocationsDialogsAct)
{
    ASSERT_NO_FATAL_FAILURE(StartDesk());
    CDeckoraDoc* doc = m_app->m_pDoc;
    double tempo = 0;
    auto beats = [](QDialog* d) { return static_cast<CBeatCountDlg*>(d); };
    auto rows = [](QDialog* d) -> CLocationRows& { return static_cast<CLocationsDlg*>(d)->Rows(); };
    const struct {
        const char* what;
        int command;
        std::vector<QKeyCombination> keys;
        std::function<void(QDialog*)> before;
        std::function<bool(QDialog*)> effect;
    } cases[] = {
        {"F1 takes the start", 8040, {Qt::Key_F1 | Qt::NoModifier}, {},
         [&](QDialog* d) { return beats(d)->GetStep() == 1; }},
        {"F2 takes the end", 8040, {Qt::Key_F1 | Qt::NoModifier, Qt::Key_F2 | Qt::NoModifier}, {},
         [&](QDialog* d) { return beats(d)->GetStep() == 2; }},
        {"Space taps", 8040, {Qt::Key_Space | Qt::NoModifier, Qt::Key_Space | Qt::NoModifier},
         [&](QDialog* d) { tempo = beats(d)->TapEdit()->GetBpm(); },
         [&](QDialog* d) { return beats(d)->TapEdit()->GetBpm() != tempo && beats(d)->TapEdit()->GetBpm() > 30; }},
        {"Ctrl+F2 saves the position", 8046, {kCtrl | Qt::Key_F2},
         [&](QDialog* d) { rows(d).SetRowTime(1, -1); },
         [&](QDialog* d) { return rows(d).GetRowTime(1) == Loaded()->GetPosition(); }},
        {"Shift+F1 goes there", 8046, {kShift | Qt::Key_F1},
         [&](QDialog* d) { rows(d).SetRowTime(0, 1500); },
         [&](QDialog*) { return std::abs(Loaded()->GetPosition() - 1500) < 200; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc->SeekMedia(Loaded(), 0, 700);
        ASSERT_TRUE(PumpUntil([&] { return Loaded()->GetPosition() >= 600; }, 3000));
        bool seen = false, acted = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (seen || !dialog || !dialog->isVisible())
                return;
            seen = true;
            poll.stop();
            if (c.before)
                c.before(dialog);
            for (QKeyCombination key : c.keys) {
                QTest::keyClick(dialog->windowHandle(), key.key(), key.keyboardModifiers());
                Pump(300); // taps need time between them
            }
            acted = PumpUntil([&] { return c.effect(dialog); }, 3000);
            dialog->reject();
        });
        poll.start(10);
        EXPECT_EQ(Run({Way::Menu, "M&edia", c.command}), "");
        EXPECT_TRUE(seen) << "no dialog";
        EXPECT_TRUE(acted);
    }
    doc->SetModifiedFlag(0);
}
