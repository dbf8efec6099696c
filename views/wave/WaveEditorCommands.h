#pragma once
// The wave editor's commands: its popup menu (checked and greyed for the present
// state), the keys that stand for its items, and what each item does to the
// display, All Wave, the scratch settings, the locations and the strip of the
// media's channel. Keys the selected strip takes (Enter, Backspace, Space) go
// there first. UI thread only.
class CWaveEditor;
class QKeyEvent;
class QMenu;

class CWaveEditorCommands {
public:
    explicit CWaveEditorCommands(CWaveEditor& editor);

    void Run(int id);
    // The menu over the editor (the caller owns it); a chosen item runs its command.
    QMenu* BuildMenu();
    // False when the key is not one of the editor's.
    bool OnKey(const QKeyEvent& event);

private:
    CWaveEditor& m_editor;
};
