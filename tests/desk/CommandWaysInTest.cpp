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
#include "desk/strip/ChannelStrip.h"
#include "views/ActionView.h"
#include "views/DeckoraView.h"
#include "views/library/MediaListDialogs.h"
#include "app/MediaWnd.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

namespace {

enum class Way { Menu, Context, Button, Key };
enum class Focus { List, Sequencer, Mixer };
enum class Mix { Stopped, Playing };

struct Row {
    Way way;
    const char* where; // menu title, or the window of a context menu
    int command;
    Focus focus = Focus::List;
    Mix mix = Mix::Stopped;
    QKeyCombination key = {};
    bool twice = false; // a switch: run again to leave the desk as it was
    int at = -1;        // the list's row, sequencer's row or strip it acts on; -1 the usual one
};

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

QAction* FindById(QMenu* menu, int id)
{
    if (!menu)
        return nullptr;
    emit menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* inner = FindById(a->menu(), id))
                return inner;
        } else if (!a->isSeparator() && a->data().toInt() == id) {
            return a;
        }
    }
    return nullptr;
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

    // Three WAVs in the base and in the sequence, the first loaded on channel 0.
    void EnsureBase()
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
            if (media->IsPlaying() || media->IsPaused())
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
        } else {
            Table()->setFocus();
        }
        QCoreApplication::processEvents();
    }

    QMenu* MenuBarMenu(const char* title) const
    {
        for (QAction* a : Frame()->menuBar()->actions())
            if (a->text() == QLatin1String(title))
                return a->menu();
        return nullptr;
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
            // Beside the strip's name and time, whose own menus are 252 and 253.
            CChannelStrip* strip = Table()->GetStrip(index < 0 ? 0 : index);
            target = Table()->widget();
            at = strip->geometry().topLeft() + QPoint(strip->width() / 2, strip->height() - 4);
        }
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QCoreApplication::sendEvent(target, &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // Runs the row; an empty text when the command ran.
    std::string Run(const Row& r)
    {
        EnsureBase();
        SetMix(r.mix);
        SetFocus(r.focus, r.at);
        Frame()->UpdateCommandStates(); // as the frame's timer does
        m_trace.clear();
        switch (r.way) {
        case Way::Menu: {
            QAction* action = FindById(MenuBarMenu(r.where), r.command);
            if (!action)
                return "no entry";
            if (!action->isEnabled())
                return "entry disabled";
            action->trigger();
            break;
        }
        case Way::Context: {
            QMenu* popup = OpenContextMenu(r.where, r.at);
            if (!popup)
                return "no menu";
            QAction* action = FindById(popup, r.command);
            if (!action) {
                popup->close();
                return "no entry";
            }
            if (!action->isEnabled()) {
                popup->close();
                return "entry disabled";
            }
            action->trigger();
            popup->close();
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
        QObject::connect(&dismiss, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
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

    std::vector<int> m_trace;
};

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

    // Last: the commands that replace the base and close the desk.
    Append(rows, MenuRows("&File", {57600}));
    RunTable(rows);

    m_app->m_pDoc->SetModifiedFlag(0);
    RunTable(MenuRows("&File", {57665}));
    EXPECT_FALSE(Frame() && Frame()->isVisible());
}

TEST_F(CommandWaysInTest, EveryEditOfAMediasStoredValuesAsksToSaveOnClose)
{
    ASSERT_EQ(Start(), 1);
    Frame()->resize(1800, 1000);
    EnsureBase();
    List()->SetDialogs(std::make_unique<AnsweringDialogs>());
    SetCommandTraceForTesting([this](int command) { m_trace.push_back(command); });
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
    ASSERT_EQ(Start(), 1);
    Frame()->resize(1800, 1000);
    SetCommandTraceForTesting([this](int command) { m_trace.push_back(command); });
    EnsureBase();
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
