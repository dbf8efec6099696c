#pragma once
#include <QPoint>

#include <string>

class QMenu;
class QWidget;

// UI thread only.

// Opens a text file in the user's text viewer (the desktop's handler for the
// file; the path is passed as a file URL, never through a shell).
void OpenInNotepad(const std::string& path);

// Hands a checked link to the desktop's handler for it (the shell layer's opener).
bool OpenUrlInDesktop(const std::string& url);

// Pops up the menu at the screen point; from the keyboard (x = y = -1) at the
// window's client corner plus 5 pixels. Nothing while the media list drags
// rows. Returns where the menu was placed (a null point when it was not shown).
QPoint ShowContextMenu(QWidget* window, int x, int y, QMenu* menu);
