#pragma once
#include <string>

class QWidget;

// The desk's message box: the program's title, the text, the icon and buttons
// of the MB_* type; modal. Installed as the core's message-box presenter at
// start. UI thread only.
int RunMessageBoxDialog(const std::string& text, unsigned type, QWidget* parent);
