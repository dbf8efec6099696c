#pragma once
#include <string>

// One line on the standard error stream, "tavellopro: " and the text (its
// line breaks become spaces): what a run without a visible window, or without
// anyone watching it, has to say for itself. Any thread.
void WriteConsoleNote(const std::string& text);
