#pragma once
// The two records a strip hands to the companion loop program, written byte for
// byte (little-endian, zero-filled): the frame record (identifier 1, 592 bytes
// then the frame's samples) and the song record (identifier 2, 544 bytes).
// Texts are UTF-8, cut at a character boundary. Pure; any thread.
#include <cstdint>
#include <string>
#include <vector>

class CCompanionRecord {
public:
    static constexpr std::uint64_t kFrameId = 1, kSongId = 2, kPlayedId = 3;
    static constexpr int kFrameHeader = 592, kSongSize = 544;
    static constexpr int kTitleBytes = 246;

    // The stream's wave format as the record carries it (18 bytes).
    struct WaveFormat {
        std::uint16_t formatTag = 1;
        std::uint16_t channels = 2;
        std::uint32_t samplesPerSec = 44100;
        std::uint32_t avgBytesPerSec = 176400;
        std::uint16_t blockAlign = 4;
        std::uint16_t bitsPerSample = 16;
        std::uint16_t extraSize = 0;
    };
    struct Frame {
        std::string title;
        std::string path;
        int positionMs = 0;       // the media's absolute position at sending
        int frameStartMs = 0;
        int streamedMs = 0;
        int streamLengthMs = 0;
        float tagTempo = 0;
        std::string frameLengthText;
        double pitch = 0;
        int volume = 0;
        int balance = 0;
        int loop = 0;
        WaveFormat format;
    };
    struct Song {
        std::string title;
        std::string path;
        int startMs = 0;
        float tagTempo = 0;
        int beatsPerPart = 16;
        int parts = 4;
        double pitch = 0;
        int saveParts = 1;
    };

    // The frame record with n sample bytes after the header (left zero without samples).
    static std::vector<std::uint8_t> BuildFrame(const Frame& frame, const std::uint8_t* samples, int bytes);
    static std::vector<std::uint8_t> BuildSong(const Song& song);

    // The beat field: the number the frame text's leading digits make when it is 0 to 16, else 0.
    static int FrameBeats(const std::string& frameLengthText);
    // The title field: at most 246 bytes of the title, then the position as hhmmsscc.
    static std::string TitleWithPosition(const std::string& title, int positionMs);
    // The first bytes of a UTF-8 text, at most max and never inside a character.
    static std::string CutUtf8(const std::string& text, std::size_t max);
};
