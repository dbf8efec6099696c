/*
 * Carries out the editor's commands by number, and builds the menu and reads the keys that lead to
 * them. Each menu command carries its number as action data, and one connection feeds it to Run;
 * keys go to Run, to the desk's table or to the editor and its display. The object keeps only a
 * reference to the editor and asks it for the media, display and strip on each call. The scratch
 * settings come from CWaveWnd::Settings(), not from the editor.
 */
#include "views/wave/WaveEditorCommands.h"

#include "app/CommandTrace.h"
#include "app/Media.h"
#include "desk/DTableView.h"
#include "desk/controls/SkinWnd.h"
#include "desk/strip/ChannelStrip.h"
#include "views/wave/WaveEditor.h"
#include "views/wave/WaveWnd.h"

#include <QKeyEvent>
#include <QMenu>

namespace {

// The texts keep their tab and key name: Qt shows what follows the tab as the shortcut.
QAction* AddItem(QMenu* menu, const char* text, int id, bool enabled = true)
{
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setData(id);
    action->setEnabled(enabled);
    return action;
}

// An item with a check mark place, ticked when on.
QAction* AddCheck(QMenu* menu, const char* text, int id, bool on)
{
    // The tick shows the state at the time of building; the context menu is made anew for each
    // opening, so it needs no update.
    QAction* action = AddItem(menu, text, id);
    action->setCheckable(true);
    action->setChecked(on);
    return action;
}

} // namespace

// Runs while the editor itself is still being constructed, so it may only keep the reference.
CWaveEditorCommands::CWaveEditorCommands(CWaveEditor& editor)
    : m_editor(editor)
{
}

void CWaveEditorCommands::Run(int id)
{
    CMedia* media = m_editor.GetMedia();
    // Null before Create and after Detach. With a media there is a display too, since Create sets
    // both; that is why display goes untested below.
    if (!media)
        return;
    TraceCommand(id);
    CWaveWnd* display = m_editor.GetDisplay();
    CScratchSettings& s = CWaveWnd::Settings();
    // The ranges are runs of consecutive numbers, and for the scratch modes the offset is the
    // setting: 32091 is the second volume choice, volumeMode 1. SetDisplayMode, SetTool and
    // GoToLocation get the whole number instead.
    if (id == CWaveEditor::ID_ALL_WAVE)
        m_editor.ToggleAllWave();
    else if (id >= 32070 && id <= 32073)
        display->SetDisplayMode(id);
    else if (id == CWaveEditor::ID_TICK)
        display->ToggleTick();
    else if (id >= CWaveWnd::kToolScratch && id <= CWaveWnd::kToolLocation)
        display->SetTool(id);
    else if (id >= CWaveEditor::ID_VOLUME_FAST && id <= CWaveEditor::ID_VOLUME_FAST + 2)
        s.volumeMode = id - CWaveEditor::ID_VOLUME_FAST;
    else if (id >= CWaveEditor::ID_MOVE_FAST && id <= CWaveEditor::ID_MOVE_FAST + 2)
        s.moveMode = id - CWaveEditor::ID_MOVE_FAST;
    else if (id >= CWaveEditor::ID_DOWN_FAST && id <= CWaveEditor::ID_DOWN_FAST + 2)
        s.downMode = id - CWaveEditor::ID_DOWN_FAST;
    else if (id == CWaveEditor::ID_SCRATCH_STOP)
        s.stopSwitch = !s.stopSwitch;
    else if (id == CWaveWnd::ID_MARK)
        display->Mark();
    else if (id == CWaveWnd::ID_NORMALIZE || id == CWaveWnd::ID_DC_BIAS || id == CWaveWnd::ID_PROCESS ||
             id == CWaveWnd::ID_BPM_SAVE)
        display->RunFrameCommand(id);
    else if (id == CWaveWnd::ID_WAVE_SAVE)
        display->SaveFrame();
    else if (id == CWaveWnd::ID_EDIT_LOCATION)
        display->EditLocations();
    else if (id >= CWaveWnd::ID_GO_LOCATION && id < CWaveWnd::ID_GO_LOCATION + 10)
        display->GoToLocation(id);
    else if (id >= CWaveEditor::ID_STORE_LOCATION && id < CWaveEditor::ID_STORE_LOCATION + 10) {
        display->Locations().Store(id - CWaveEditor::ID_STORE_LOCATION, media->GetPosition());
        display->Refresh();
    }
    else if (id == CWaveEditor::ID_PLAY || id == CWaveEditor::ID_STOP || id == CWaveEditor::ID_FRAME) {
        // The strip that holds the media, not the selected one; null when no channel has the
        // media.
        CChannelStrip* strip = m_editor.MediaStrip();
        if (!strip)
            return;
        if (id == CWaveEditor::ID_PLAY)
            strip->Play();
        else if (id == CWaveEditor::ID_STOP)
            strip->StopOrClose(0);
        else
            strip->PlayFrame();
    }
}

QMenu* CWaveEditorCommands::BuildMenu()
{
    auto* menu = new QMenu(&m_editor);
    const CScratchSettings& s = CWaveWnd::Settings();
    const CWaveWnd* display = m_editor.GetDisplay();
    CMedia* media = m_editor.GetMedia();
    const bool paused = display->IsPausedOnFrame();
    const int tool = display->GetTool();
    const bool running = media && media->IsPlaying() && !media->IsPaused();
    AddCheck(menu, "&All Wave\tA", CWaveEditor::ID_ALL_WAVE, m_editor.IsAllWave());
    menu->addSeparator();
    // The order is that of the numbers 32070 to 32073 and of displayMode: entry 2, Stereo, sends
    // 32072.
    const char* modes[] = {"&Left", "&Right", "&Stereo", "&2 channels\t2"};
    for (int i = 0; i < 4; ++i)
        AddCheck(menu, modes[i], 32070 + i, s.displayMode == i);
    AddCheck(menu, "&Tick\tT", CWaveEditor::ID_TICK, display->IsTickOn());
    menu->addSeparator();
    AddCheck(menu, "&Scratch\tS", CWaveWnd::kToolScratch, tool == CWaveWnd::kToolScratch);
    AddCheck(menu, "&Location\tL", CWaveWnd::kToolLocation, tool == CWaveWnd::kToolLocation);
    AddCheck(menu, "&Selection\tI", CWaveWnd::kToolSelection, tool == CWaveWnd::kToolSelection);
    menu->addSeparator();
    AddCheck(menu, "&Play\tEnter", CWaveEditor::ID_PLAY, running);
    AddCheck(menu, "&Stop\tBackSpace", CWaveEditor::ID_STOP, !running && !paused);
    AddCheck(menu, "&Frame\tSpace", CWaveEditor::ID_FRAME, paused);
    menu->addSeparator();
    QMenu* scratch = menu->addMenu(QStringLiteral("S&cratch"));
    // The place in this list is the stored mode, as Run takes it back from the number: entry 2
    // sends 32092 and gives volumeMode 2. Reordering the texts would change what they set.
    const char* volumes[] = {"&Fast Volume Change", "&Slow Volume Change", "&No Volume Change"};
    for (int i = 0; i < 3; ++i)
        AddCheck(scratch, volumes[i], CWaveEditor::ID_VOLUME_FAST + i, s.volumeMode == i);
    scratch->addSeparator();
    const char* moves[] = {"&Fast Move", "&Medium Move", "&Slow Move"};
    for (int i = 0; i < 3; ++i)
        AddCheck(scratch, moves[i], CWaveEditor::ID_MOVE_FAST + i, s.moveMode == i);
    scratch->addSeparator();
    const char* downs[] = {"&Fast Down", "&Slow Down", "&No Down"};
    for (int i = 0; i < 3; ++i)
        AddCheck(scratch, downs[i], CWaveEditor::ID_DOWN_FAST + i, s.downMode == i);
    scratch->addSeparator();
    AddCheck(scratch, "&Stop", CWaveEditor::ID_SCRATCH_STOP, s.stopSwitch != 0);
    menu->addSeparator();
    AddItem(menu, "&Mark\tM", CWaveWnd::ID_MARK);
    AddItem(menu, "&Normalize\tN", CWaveWnd::ID_NORMALIZE, paused);
    AddItem(menu, "&Dc bias\tD", CWaveWnd::ID_DC_BIAS, paused);
    AddItem(menu, "&Process Effects \tP", CWaveWnd::ID_PROCESS, paused);
    AddItem(menu, "&Wave Save\tW", CWaveWnd::ID_WAVE_SAVE);
    AddItem(menu, "&Bpm Save\tB", CWaveWnd::ID_BPM_SAVE, paused && !display->HasSelection());
    AddItem(menu, "&Edit location\tE", CWaveWnd::ID_EDIT_LOCATION);
    // The triggered signal of a menu also reports its submenus, so this covers the scratch items.
    // The menu is the context, so the connection ends with it.
    QObject::connect(menu, &QMenu::triggered, menu, [this](QAction* a) { Run(a->data().toInt()); });
    return menu;
}

bool CWaveEditorCommands::OnKey(const QKeyEvent& event)
{
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Ten places, F1 being 0: Shift+F3 goes to place 2, Control+F3 stores there, and Shift wins
    // when both are held. A plain function key falls through to the strip.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10) {
        const int i = key - Qt::Key_F1;
        if (mods & Qt::ShiftModifier) {
            Run(CWaveWnd::ID_GO_LOCATION + i);
            return true;
        }
        if (mods & Qt::ControlModifier) {
            Run(CWaveEditor::ID_STORE_LOCATION + i);
            return true;
        }
    }
    // The selected strip first: Enter, Backspace and Space play, stop and loop the frame there.
    if (CDTableView* table = CWaveEditor::Table();
        table && table->ForwardKey(CSkinWnd::VirtualKey(&event), event.isAutoRepeat() ? 1 : 0, 0))
        return true;
    const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier));
    // A is caught before the range below, which would pass it to the display.
    if (key == Qt::Key_A && plain) {
        m_editor.ToggleAllWave();
        return true;
    }
    // Covers the digits, the letters and the signs between them in the code table. They count as
    // handled whatever the display does with them.
    if (key >= 0x30 && key <= 0x5A && plain) {
        m_editor.GetDisplay()->OnKey(key);
        return true;
    }
    return false;
}
