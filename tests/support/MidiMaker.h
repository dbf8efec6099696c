#pragma once
// Standard MIDI files written byte by byte by the tests.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace midimaker {

inline void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(uint8_t(v >> s));
}

inline std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> b(id, id + 4);
    Put32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline std::vector<uint8_t> Header(int format, int tracks, int division)
{
    return Chunk("MThd", {0, uint8_t(format), uint8_t(tracks >> 8), uint8_t(tracks), uint8_t(division >> 8),
                          uint8_t(division)});
}

// A two-track file at 480 ticks per quarter note: 1000 ms at 120 BPM, then 500 ms
// at 240 BPM (1500 ms in all). A piano plays C4 and E4 in the first half of each
// part and rests in the second, so it sounds in [0, 500) and [1000, 1250) ms.
inline std::vector<uint8_t> TwoTempoSong()
{
    // A track name first: the file is over 100 bytes, as real songs are.
    const std::string name = "A test song in two tempos, for the player";
    std::vector<uint8_t> tempo = {0x00, 0xFF, 0x03, uint8_t(name.size())};
    tempo.insert(tempo.end(), name.begin(), name.end());
    tempo.insert(tempo.end(), {
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,       // 500000 us per quarter
        0x87, 0x40, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90, // at 960: 250000 us
        0x87, 0x40, 0xFF, 0x2F, 0x00,                   // end at 1920
    });
    std::vector<uint8_t> notes = {
        0x00, 0xC0, 0x00,             // piano
        0x00, 0x90, 60, 100, 0x00, 64, 100, // running status
        0x83, 0x60, 0x80, 60, 0, 0x00, 64, 0,   // off at 480
        0x83, 0x60, 0x90, 60, 100, 0x00, 64, 100, // on at 960
        0x83, 0x60, 0x80, 60, 0, 0x00, 64, 0,   // off at 1440
        0x83, 0x60, 0xFF, 0x2F, 0x00,         // end at 1920
    };
    std::vector<uint8_t> file = Header(1, 2, 480);
    for (const auto& track : {Chunk("MTrk", tempo), Chunk("MTrk", notes)})
        file.insert(file.end(), track.begin(), track.end());
    return file;
}

inline void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace midimaker
