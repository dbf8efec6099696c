/*
 * Builds a cue sheet as text from the Play actions of a sequence and stores it with an atomic
 * replace. PathFor names the file, MakeText fills it and Write saves it; they share no state, so
 * the caller carries path and text from one to the next.
 */
#include "app/CueSheet.h"

#include "app/Action.h"
#include "app/MixSequence.h"
#include "audio/FileKinds.h"
#include "platform/win/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

std::string FormatCueTime(int ms)
{
    // A negative time counts as 0. Example: 61500 ms is 1 minute, 1 second and 500 * 75 / 1000 =
    // 37 frames, "01:01:37".
    ms = std::max(0, ms);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", ms / 60000, ms / 1000 % 60, ms % 1000 * 75 / 1000);
    return text;
}

std::string CCueSheet::PathFor(const std::string& outputPath)
{
    const std::string::size_type slash = outputPath.find_last_of("/\\");
    const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string::size_type dot = outputPath.rfind('.');
    // A dot in a folder name is no extension: "/mix.v2/set" becomes "/mix.v2/set.cue".
    if (dot == std::string::npos || dot < nameStart)
        return outputPath + ".cue";
    return outputPath.substr(0, dot) + ".cue";
}

std::string CCueSheet::MakeText(const std::string& outputPath, const CMixSequence& sequence, int startMs, int endMs)
{
    std::string text = "FILE \"" + outputPath + (IsWavFile(outputPath) ? "\" WAVE\r\n" : "\" MP3\r\n");
    int track = 0;
    for (int i = 0; i < sequence.GetSize(); ++i) {
        const CAction* action = sequence.GetAt(i);
        if (!action || action->GetType() != CAction::kPlay || action->GetLength() < kShortestTrackMs)
            continue;
        // Only what sounds in the file, counted from the file's start; a track
        // already playing when the render begins starts the file.
        const long long start = action->GetStart();
        // A track that only touches an edge is left out: with a render from 10000, one from 5000
        // lasting 5000 ends at 10000 and is skipped.
        if (start >= endMs || start + action->GetLength() <= startMs)
            continue;
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %2d AUDIO\r\n", ++track);
        text += line;
        // With a render from 10000, a track that began at 5000 and still plays gets index 0
        // instead of a negative time.
        text += "    INDEX 01 " + FormatCueTime(int(std::max<long long>(0, start - startMs))) + "\r\n";
    }
    return text;
}

int CCueSheet::Write(const std::string& cuePath, const std::string& text)
{
    // The routine of the other saves: whole or not at all, nothing left behind by a kill.
    using std::filesystem::perms;
    return AtomicFile::Replace(cuePath, text,
                               perms::owner_read | perms::owner_write | perms::group_read | perms::others_read)
        ? 1
        : 0;
}
