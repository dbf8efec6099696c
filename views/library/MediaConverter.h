#pragma once
#include <functional>
#include <string>

class CDeckoraView;
class CMusic;
class CProgressDlg;

// Command 32045: the selected music media rendered into WAV or MP3 files in a
// chosen folder (dialog 227), one after the other under a progress window with
// Cancel. A media that plays is stopped first; one not loaded is loaded and
// stays loaded. An output that would be its own source is refused, never
// written. UI thread only.
class CMediaConverter {
public:
    // What a render is given: the output path, through the processing chain or
    // not, MP3 or WAV, the MP3 bit rate, the range in ms, the progress window;
    // 1 written, 0 failed, -1 cancelled (the deck engine's own conversion by default).
    using Renderer = std::function<int(CMusic& music, const std::string& output, int throughChain, int mp3,
                                       int bitRate, int startMs, int endMs, CProgressDlg* progress)>;

    explicit CMediaConverter(CDeckoraView& view);

    // The output of a source path: the folder joined with the source's file
    // name, its extension (after the last dot of the name) replaced.
    static std::string OutputName(const std::string& folder, const std::string& source, int mp3);
    // 1 when both paths name the same file (links and "." resolved).
    static int IsSameFile(const std::string& a, const std::string& b);

    // Asks for the folder and format, then converts the selected music media.
    void OnConvert();
    // The walk once the choices are made.
    void Convert(const std::string& folder, int mp3, int bitRate, int directMode);
    // 1 when the focused media is music and no mix plays.
    int CanConvert() const;

    // Tests render through their own function.
    void SetRenderer(Renderer renderer) { m_render = std::move(renderer); }

private:
    CDeckoraView& m_view;
    Renderer m_render;
};
