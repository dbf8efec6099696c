#pragma once
// The desk's dark look for the whole program: the Fusion style with a palette
// of the desk's colours, so frame, bars, menus and dialogs sit with the desk.
// Called once at start-up on the UI thread, before the skin's pictures are
// made (button pictures take the palette's button colour).

#include <QString>

// Sets the application's style and palette; nothing without a QApplication.
void ApplyDeskPalette();

// The style of the tool bars' buttons: a checked button lit in the state colour,
// far from the hover's faint lift, so an engaged toggle reads at a glance; a
// button with the property "record" lights red.
QString DeskToolButtonStyle();
