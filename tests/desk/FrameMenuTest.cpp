/*
 * Runs the started desk through its commands and checks what they change in the settings, the
 * document and the bars. Most tests call Start, look a command up by number with FindCommand and
 * trigger its action, as a click would. File dialogs, the help page and the external editor are
 * replaced by static hooks that capture test locals, so a hook is set back to null once it has
 * been used. Descriptions written into temporary folders feed the reload and dialog tests.
 */
#include "desk/StartupFixture.h"

#include "app/Action.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/FrameMenu.h"
#include "desk/InterfaceDlg.h"
#include "desk/MainToolBar.h"
#include "desk/bars/CrossFaderBar.h"
#include "desk/bars/KeyBar.h"
#include "desk/bars/SettingsBar.h"
#include "views/DeckoraView.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QWindow>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// Walks the submenus recursively and also keeps the entries that open them. The result is a set,
// since one action may hang in more than one menu.
void CollectMenuActions(const QList<QAction*>& actions, std::set<QAction*>& into)
{
    for (QAction* a : actions) {
        into.insert(a);
        if (a->menu())
            CollectMenuActions(a->menu()->actions(), into);
    }
}

// Binary mode keeps the line ends as they are; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The source tree's description with the cross-fader bar's record made wider.
std::string EditedDescription(int width)
{
    std::string text = ReadFile(std::string(TAVELLO_TEST_DATA) + "/../../res/tlconfig.ini");
    const std::string record = ":CROSSFADER      0   0 360";
    // The match includes the column spacing, and the replacement keeps it for three-digit widths.
    // Without a match the text comes back unchanged, so a test asking for 420 would still see the
    // file's own width and fail.
    const size_t at = text.find(record);
    if (at != std::string::npos)
        text.replace(at, record.size(), ":CROSSFADER      0   0 " + std::to_string(width));
    return text;
}

} // namespace

TEST_F(StartupTest, EveryFrameCommandIsReachableByMenuToolBarOrKey)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    std::set<QAction*> inMenus;
    CollectMenuActions(frame->menuBar()->actions(), inMenus);
    const QList<QAction*> onBar = frame->GetToolBar()->actions();
    const int commands[] = {
        57600, 57601, 57603, 57604, 57664, 57665, 8000, 8001, 8002, 8003, 8004, 8005, 8007, 8008, 8010, 8011, 8015,
        8023, 8024, 8049, 8050, 8051, 8052, 8053, 8054, 8055, 8056, 8057, 8058, 8059, 8060, 8064, 8065, 8080, 8081,
        8082, 8090, 8091, 8112, 8113, 8114, 8115, 8116, 8200, 8201, 8202, 8203, 8210, 8211, 8212, 234, 236, 9441,
        32043, 32044, 32054, 32221, 32222, 32262, 32300, 32307, 32308, 59392, 59393,
    };
    for (const int id : commands) {
        QAction* action = frame->FindCommand(id);
        ASSERT_NE(action, nullptr) << id;
        // Any one of the three ways is enough, so a command with nothing but a shortcut passes.
        const bool reachable = inMenus.count(action) || onBar.contains(action) || !action->shortcut().isEmpty();
        EXPECT_TRUE(reachable) << id;
    }
    // The tool bar: its 26 buttons in order, then the channel combo.
    int buttons = 0;
    for (QAction* a : onBar)
        buttons += !a->isSeparator() && a->data().isValid();
    EXPECT_EQ(buttons, 26);
    EXPECT_EQ(frame->FindCommand(8049)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Space));
    // The keypad's +, - and * are told by the key event's keypad flag; the main keyboard's are not theirs.
    for (const auto& [key, id] : {std::pair{Qt::Key_Plus, 8055}, std::pair{Qt::Key_Minus, 8056},
                                  std::pair{Qt::Key_Asterisk, 8116}}) {
        QAction* action = frame->FindCommand(id);
        // A disabled action ignores its shortcut, so it is enabled first, whatever state the desk
        // is in.
        action->setEnabled(true);
        int runs = 0;
        const auto connection = QObject::connect(action, &QAction::triggered, [&runs] { ++runs; });
        for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
            QKeyEvent press(QEvent::KeyPress, key, mods);
            QCoreApplication::sendEvent(frame->windowHandle(), &press);
        }
        // The lambda writes to runs, which ends with this pass, so the connection has to go first.
        // One run from two presses means that just one of the two modifiers reached the command.
        QObject::disconnect(connection);
        EXPECT_EQ(runs, 1) << id;
    }
    EXPECT_EQ(CFrameMenu::PathOf(8202), QStringLiteral("&Window/&Mixer"));

    // The Media and Sequencer menus show the views' own commands as they open.
    for (const auto& [title, command] : {std::pair{QStringLiteral("M&edia"), m_app->m_pMediaView ? 8030 : 0},
                                         std::pair{QStringLiteral("Se&quencer"), 0}}) {
        QMenu* menu = nullptr;
        for (QAction* a : frame->menuBar()->actions())
            if (a->text() == title)
                menu = a->menu();
        ASSERT_NE(menu, nullptr);
        // Emitting the signal fills the menu without popping it up, so nobody has to close it.
        emit menu->aboutToShow();
        EXPECT_FALSE(menu->actions().isEmpty());
        // Without a media view the command is 0, and the menu need only have some entry.
        if (command) {
            auto* list = dynamic_cast<CDeckoraView*>(m_app->m_pMediaView);
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(menu->actions().contains(list->FindCommand(command)));
        }
    }
}

TEST_F(StartupTest, MixerListItemsTickOnlyTheChosenOneAndSwitchesFlip)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    // The stored value is the distance from the first item: 8202 - 8200 = 2.
    frame->FindCommand(8202)->trigger();
    EXPECT_EQ(m_app->m_settings.mixerList, 2);
    for (int id = 8200; id <= 8203; ++id)
        EXPECT_EQ(frame->FindCommand(id)->isChecked(), id == 8202) << id;
    const int tmode = m_app->m_settings.tmode;
    frame->FindCommand(8112)->trigger();
    EXPECT_EQ(m_app->m_settings.tmode, tmode ^ 1);
    // The tick is inverted: the item is checked while bit 0 of tmode is clear. The XOR above
    // allows a change in that bit alone.
    EXPECT_EQ(frame->FindCommand(8112)->isChecked(), (m_app->m_settings.tmode & 1) == 0);
    const int abm = m_app->m_settings.abm;
    frame->FindCommand(32307)->trigger();
    EXPECT_EQ(m_app->m_settings.abm, abm ^ 1);
    frame->FindCommand(8115)->trigger();
    EXPECT_EQ(m_app->m_pDoc->m_loop, 1);
    EXPECT_TRUE(frame->FindCommand(8115)->isChecked());
}

TEST_F(StartupTest, ChannelComboListsTwoToSixteenAndRebuildsTheMixerOnAChange)
{
    ASSERT_EQ(Start(), 1);
    auto* bar = dynamic_cast<CMainToolBar*>(Frame()->GetToolBar());
    ASSERT_NE(bar, nullptr);
    QComboBox* combo = bar->GetChannelCombo();
    ASSERT_EQ(combo->count(), 15);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("2ch"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("%1ch").arg(m_app->m_settings.channelCount));
    // Setting the index from code would not emit activated, which Qt sends only for a user's
    // choice, so the test emits it. The last row is 14, and the list starts at two channels: 14 +
    // 2 = 16.
    emit combo->activated(combo->count() - 1);
    EXPECT_EQ(m_app->m_settings.channelCount, 16);
    EXPECT_EQ(Table()->GetChannelCount(), 16);
    EXPECT_EQ(Frame()->GetCrossFaderBar()->GetChannelCount(), 16);
}

TEST_F(StartupTest, SequenceSavedAndOpenedAgainIsTheSame)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    AddSongsToBaseAndSequence(2);
    const int count = doc->GetSequence().GetSize();
    ASSERT_GT(count, 0);
    // Types and starts are copied as plain numbers, because ClearSequence empties the list before
    // the comparison.
    std::vector<std::pair<int, int>> before;
    for (int i = 0; i < count; ++i)
        before.emplace_back(doc->GetSequence().GetAt(i)->GetType(), doc->GetSequence().GetAt(i)->GetStart());

    const std::string path = m_config.file("mix.tsq");
    bool askedToSave = false;
    // Answers both dialogs with the same path. The flag is true after the save and false after the
    // open, which also proves that the second dialog was asked for.
    CMainFrame::SetFileDialogHookForTesting([&](bool save, const std::string&, const std::string&) {
        askedToSave = save;
        return path;
    });
    // Triggering a disabled action does nothing, so the command states have to be current before
    // the save.
    Frame()->UpdateCommandStates(); // as the frame's timer does: the base has media now
    Frame()->FindCommand(CMainFrame::ID_SAVE_SEQUENCE)->trigger();
    EXPECT_TRUE(askedToSave);
    doc->ClearSequence();
    ASSERT_EQ(doc->GetSequence().GetSize(), 0);
    Frame()->FindCommand(CMainFrame::ID_OPEN_SEQUENCE)->trigger();
    CMainFrame::SetFileDialogHookForTesting(nullptr);
    EXPECT_FALSE(askedToSave);
    ASSERT_EQ(doc->GetSequence().GetSize(), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(doc->GetSequence().GetAt(i)->GetType(), before[i].first);
        EXPECT_EQ(doc->GetSequence().GetAt(i)->GetStart(), before[i].second);
    }
    EXPECT_TRUE(m_messages.empty());
    doc->SetModifiedFlag(0);
}

TEST_F(StartupTest, ReloadRebuildsTheDescribedBarsAndLeavesTheKeyAndSettingsBars)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    const std::string skin = m_program.file("tlconfig.ini");
    std::ofstream(skin) << EditedDescription(420);
    const QSize keyBar = frame->GetKeyBar()->size();
    const QSize settingsBar = frame->GetSettingsBar()->size();
    // The reload command takes its description from this path, so it is set before the trigger.
    m_app->m_skinPath = skin;
    frame->FindCommand(CMainFrame::ID_RELOAD_INTERFACE)->trigger();
    EXPECT_EQ(frame->GetCrossFaderBar()->GetBarWidth(), 420);
    EXPECT_EQ(frame->GetKeyBar()->size(), keyBar);
    EXPECT_EQ(frame->GetSettingsBar()->size(), settingsBar);
    // A path that cannot be read falls back to the built-in description.
    frame->ReloadInterface(m_program.file("missing.ini"));
    EXPECT_EQ(frame->GetCrossFaderBar()->GetBarWidth(), 360);
}

TEST_F(StartupTest, InterfaceDialogListsBothFoldersSelectsByPrefixAndCancelKeepsAnApply)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    // Dark.INI gets listed, so the extension matches in either case, while notes.txt stays out.
    // The dialog is given TLCONFIG.ini and still selects Tlconfig.
    std::ofstream(m_program.file("Tlconfig.ini")) << EditedDescription(360);
    std::ofstream(m_program.file("Dark.INI")) << EditedDescription(400);
    std::ofstream(m_program.file("notes.txt")) << "x";
    const std::vector<std::string> folders = frame->GetInterfaceFolders();
    ASSERT_EQ(folders.size(), 2u);
    // The second folder may not exist yet, and an ofstream does not create folders.
    std::filesystem::create_directories(folders[1]);
    std::ofstream(folders[1] + "/mine.ini") << EditedDescription(440);
    std::vector<std::string> applied;
    CInterfaceDlg dlg(frame, folders, m_program.file("TLCONFIG.ini"), m_app->GetProfile().GetPath().string(),
                      [&](const std::string& path) {
                          applied.push_back(path);
                          frame->ReloadInterface(path);
                      });
    // Called directly instead of through exec, so the list is filled without a modal loop and the
    // test keeps control.
    dlg.OnInitDialog();
    QListWidget* list = dlg.GetList();
    std::vector<std::string> titles;
    for (int i = 0; i < list->count(); ++i)
        titles.push_back(list->item(i)->text().toStdString());
    // The settings file beside the user's descriptions is not one of them.
    EXPECT_EQ(titles, (std::vector<std::string>{"Dark", "Tlconfig", "mine"}));
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Tlconfig"));

    list->setCurrentRow(2);
    // The buttons carry their number as object name, which is how findChild gets at them.
    dlg.findChild<QPushButton*>(QString::number(CInterfaceDlg::IDC_APPLY))->click();
    // Cancelling after an Apply undoes nothing: the path and the width of 440 stay, and the
    // callback is not run again.
    dlg.reject();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0], folders[1] + "/mine.ini");
    EXPECT_EQ(m_app->m_skinPath, applied[0]);
    EXPECT_EQ(frame->GetCrossFaderBar()->GetBarWidth(), 440);

    // Edit hands the file to the desktop and reloads nothing.
    std::string opened;
    CInterfaceDlg::SetOpenHookForTesting([&](const std::string& path) { opened = path; });
    list->setCurrentRow(0);
    dlg.findChild<QPushButton*>(QString::number(CInterfaceDlg::IDC_EDIT))->click();
    CInterfaceDlg::SetOpenHookForTesting(nullptr);
    EXPECT_EQ(opened, m_program.file("Dark.INI"));
    EXPECT_EQ(applied.size(), 1u);
}

TEST_F(StartupTest, HelpOpensThePageBesideTheProgramAndSaveMixClampsItsRange)
{
    ASSERT_EQ(Start(), 1);
    std::string opened;
    CMainFrame::SetUrlOpenerForTesting([&](const std::string& path) {
        opened = path;
        return false; // a failure says nothing
    });
    Frame()->FindCommand(CMainFrame::ID_HELP)->trigger();
    CMainFrame::SetUrlOpenerForTesting(nullptr);
    EXPECT_EQ(opened, m_program.file("tavellohelppro.html"));
    EXPECT_TRUE(m_messages.empty());

    struct Case {
        int length, start, end, wantStart, wantEnd;
    } const cases[] = {
        {60000, 1000, 90000, 1000, 60000}, // end clamped to the length
        {60000, 50000, 40000, 0, 40000},   // start after end
        {60000, 70000, 90000, 0, 60000},   // both past the end
        {60000, 0, 60000, 0, 60000},
    };
    // ClampMixRange changes both values in place. In the third case the end comes down from 90000
    // to 60000, and the start of 70000, past that end, becomes 0, so the whole length is kept.
    for (const Case& c : cases) {
        int start = c.start, end = c.end;
        CMainFrame::ClampMixRange(c.length, &start, &end);
        EXPECT_EQ(start, c.wantStart);
        EXPECT_EQ(end, c.wantEnd);
    }
}

// A ticked lock is stored as m_unlocked 0. ApplyDocProperties sets the modified flag when the lock
// or the note differs from what the document holds, and otherwise leaves the flag as it was, so
// earlier edits still count as unsaved.
TEST_F(StartupTest, DocumentPropertiesMarkAChangeAndNeverClearTheModifiedFlag)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc& doc = *m_app->m_pDoc;
    doc.m_unlocked = 1;
    doc.m_headerTexts[4] = "note";
    doc.SetModifiedFlag(1);
    CMainFrame::ApplyDocProperties(doc, true, "note"); // lock ticked on an edited base
    EXPECT_EQ(doc.IsModified(), 1);
    EXPECT_EQ(doc.m_unlocked, 0);

    struct Case {
        bool ticked;
        const char* note;
        int modified;
    } const cases[] = {{true, "note", 0}, {false, "note", 1}, {true, "other", 1}};
    for (const Case& c : cases) {
        // Each case starts locked, with the same note and unmodified, so the first changes
        // nothing, the second unlocks and the third replaces the text.
        doc.m_unlocked = 0;
        doc.m_headerTexts[4] = "note";
        doc.SetModifiedFlag(0);
        CMainFrame::ApplyDocProperties(doc, c.ticked, c.note);
        EXPECT_EQ(doc.IsModified(), c.modified) << c.ticked << c.note;
        EXPECT_EQ(doc.m_headerTexts[4], c.note);
    }
    doc.SetModifiedFlag(0); // no save question at the close
}
