#pragma once

struct CAppSettings;
class CDeckoraDoc;

// What the frame's command update rules look at: the document's mix state and
// the application's switches. Taken once per update pass.
struct CFrameState {
    bool hasDoc = false;
    int actions = 0;     // actions in the mix sequence
    int media = 0;       // media in the base
    bool mixPlaying = false;
    bool clockRunning = false;
    bool recording = false;
    bool masterFade = false;
    bool loop = false;
    const CAppSettings* settings = nullptr;

    static CFrameState Of(const CDeckoraDoc* doc, const CAppSettings& settings);
};

// A command's greyed and ticked states; checked -1 = the entry has no tick.
struct CFrameCommandState {
    bool enabled = true;
    int checked = -1;
};

// The update rules of the frame's own commands (mix transport, mixer switches,
// options, sequence files, tools). known is false for an id the rules do not
// cover (its owner decides). Without a document every covered command is greyed.
CFrameCommandState FrameCommandState(int id, const CFrameState& state, bool* known = nullptr);
