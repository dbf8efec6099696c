#pragma once
// Reads a Standard MIDI File (or one wrapped in a RIFF "RMID" file) far enough to
// know its tempo map: when each tick falls in ms, and how long the file plays.
// Every length and count is checked against the bytes there are; a malformed
// track ends where it stops making sense. Plain data work, no threads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MidiTempoMap {
public:
    static constexpr size_t kMaxFileBytes = 16u << 20;
    static constexpr uint32_t kDefaultTempo = 500000; // us per quarter note (120 BPM)

    // False when the file cannot be read or holds no well-formed header and track.
    bool load(const std::string& path);
    bool parse(const uint8_t* data, size_t size);

    // The Standard MIDI File bytes (unwrapped from a RIFF file).
    const std::vector<uint8_t>& smf() const { return m_smf; }
    int64_t lastTick() const { return m_lastTick; }
    int64_t lengthMs() const { return int64_t(msAt(m_lastTick)); }
    double msAt(int64_t tick) const;
    int64_t tickAt(double ms) const;

    // True when the bytes begin a Standard MIDI File or a RIFF "RMID" file.
    static bool looksLikeMidi(const uint8_t* data, size_t size);

private:
    struct Segment {
        int64_t tick;
        double ms;        // at tick
        double msPerTick; // from tick on
    };

    bool parseTrack(const uint8_t* p, size_t size, std::vector<std::pair<int64_t, uint32_t>>& tempos,
                    int64_t& endTick) const;
    void buildSegments(std::vector<std::pair<int64_t, uint32_t>>& tempos);

    std::vector<uint8_t> m_smf;
    std::vector<Segment> m_segments;
    int64_t m_lastTick = 0;
    int m_division = 0; // ticks per quarter note; 0 with a time-code division
    double m_smpteMsPerTick = 0;
};
