#pragma once

class CMedia;

// What the function keys and the key bar ask of one channel strip. The strip
// decides what its pitch keys, cue and play/pause buttons do. UI thread only.
class CKeyStrip {
public:
    virtual ~CKeyStrip() = default;
    // Pitch key 0..3 with code 0 (pressed: bend by its percentage) or another
    // code (released: the bend back to 0).
    virtual void PitchKey(int index, int code) = 0;
    // The cue button: code 2 releases it, any other code presses it.
    virtual void Cue(int code) = 0;
    virtual void PlayPause() = 0;
    // The strip's media, or null.
    virtual CMedia* GetKeyMedia() const = 0;
    // Moves the strip's volume fader without posting anything.
    virtual void SetVolumeFader(int volume) = 0;
};
