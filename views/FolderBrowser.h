#pragma once
#include <string>

class QWidget;

// Lets the user pick an existing folder; the chosen path, or an empty text on cancel.
// User-interface thread only.
std::string BrowseForFolder(QWidget* owner);
