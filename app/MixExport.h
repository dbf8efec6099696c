#pragma once
#include "app/MessageBox.h"

#include <cstdint>
#include <string>
#include <vector>

class CDeckoraDoc;
class CMp3FileEncoder;
class CProgressWindow;
class CWaveStream;

// The mix sequence rendered into a WAV or MP3 file without playing it, with an
// optional cue sheet: the work behind CDeckoraDoc::SaveMix. The document is in
// render mode throughout: step by step (about a millisecond each) the renderer
// sets the frozen clock, runs the action tick so the sequence plays exactly as
// it would live, reads every running media's 44100 Hz stereo samples and sums
// them into 16-bit PCM. User-interface thread; the progress window lets events
// run between steps, which is how its Cancel is reached.
class CMixExport {
public:
    static constexpr int kRate = 44100;
    static constexpr int kWavStepFrames = 44;
    static constexpr uint32_t kWavBlockValues = 450560; // 901120 bytes
    static constexpr int kMaxSources = 16;
    static constexpr int kCueSheetLongestMs = 4440000;  // 74 minutes
    static constexpr int kCueSheetMostTracks = 99;

    explicit CMixExport(CDeckoraDoc& doc) : m_doc(doc) {}

    // encoder: 0 Blade, 1 Lame; stereoMode 0 stereo, 1 joint stereo, 2 dual
    // channels; quality and VBR are kept by the dialog and not used. 1 when the
    // file was rendered. A render that fails or is cancelled leaves no file of
    // its own: a file that stood at the path is replaced only by a finished one.
    int SaveMix(const std::string& path, int startMs, int endMs, int mono, int bitRate, int cueSheet, int encoder,
                int stereoMode, int quality, int vbr);

    // The render itself into a WAV file (wave) or an MP3 file (mp3, whose
    // library is loaded, writing to mp3File); 1 or 0.
    int RenderMix(int startMs, int endMs, int mono, int frameBytes, uint64_t totalBytes, CProgressWindow* progress,
                  CWaveStream* wave, CMp3FileEncoder* mp3, int mp3File, int bitRate, int encoder, int stereoMode,
                  int quality, int vbr);

private:
    // Reads one step of every source and sums it into out (frames x channels values).
    void MixStep(int16_t* out, int frames, int mono);
    // A warning unless told otherwise (a success gets the information icon).
    void ShowMessage(int stringId, const std::string& argument = {}, unsigned icon = MB_ICONEXCLAMATION) const;

    CDeckoraDoc& m_doc;
    // One source's step and the step's sums, made once per render.
    std::vector<int16_t> m_source;
    std::vector<int32_t> m_sums;
};
