#pragma once
#include <functional>
#include <string>

// One line on the standard error stream, "tavellopro: " and the text (its
// line breaks become spaces): what a run without a visible window, or without
// anyone watching it, has to say for itself. Any thread.
void WriteConsoleNote(const std::string& text);

// What the user must see where they acted: the console line above, and the
// same text on the desk's message line when a desk gave one (UI thread only).
void WriteUserNote(const std::string& text);
// The desk's message line; an empty function for none.
void SetUserNoteSink(std::function<void(const std::string&)> sink);
