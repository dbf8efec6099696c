#pragma once
#include <string>

class CMixSequence;

// "mm:ss:ff" of a time: minutes (not limited to 59), seconds and whole
// 1/75-second frames, as a cue sheet counts them.
std::string FormatCueTime(int ms);

// The cue sheet of a rendered mix, for burning the file as an audio CD: one
// track for each Play of the sequence that lasts 4 s or more and sounds within
// the rendered stretch, indexed from the file's start. Lines end in CR LF.
class CCueSheet {
public:
    static constexpr int kShortestTrackMs = 4000;

    // The output's name with the extension of its file name replaced by ".cue"
    // (or ".cue" added when it has none).
    static std::string PathFor(const std::string& outputPath);
    // The text for the output file, rendered from startMs to endMs.
    static std::string MakeText(const std::string& outputPath, const CMixSequence& sequence, int startMs, int endMs);
    // Writes the text; 0 when the file cannot be written.
    static int Write(const std::string& cuePath, const std::string& text);
};
