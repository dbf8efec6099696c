#pragma once
#include <functional>
#include <string>

class QWidget;

// Lets the user pick an existing folder; the chosen path, or an empty text on cancel.
// User-interface thread only.
std::string BrowseForFolder(QWidget* owner, const std::string& title = {});

// Tests answer in place of the chooser (a modal chooser offscreen would wait
// forever); null removes the hook. Returns the previous one.
using FolderBrowserHook = std::function<std::string(const std::string& title)>;
FolderBrowserHook SetFolderBrowserHook(FolderBrowserHook hook);
