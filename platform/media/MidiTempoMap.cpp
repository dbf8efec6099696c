/*
 * Turns the bytes of a MIDI file into a list of tempo segments, each with its starting tick, its
 * starting time and the ms per tick from there on. Loading reads the file, parsing unwraps a RIFF
 * container, checks the header and walks the tracks for tempo changes and their last ticks, and
 * the segments are then built by adding up time from one change to the next. The two lookups, tick
 * to ms and back, search that list and interpolate; they rely on it being sorted and starting at
 * tick 0.
 */
#include "platform/media/MidiTempoMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// MIDI chunks store numbers with the high byte first; the RIFF wrapper stores them with the low
// byte first, hence the two readers.
uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// A variable-length quantity of at most four bytes; false when it runs off the end.
bool readVarLen(const uint8_t*& p, const uint8_t* end, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= end)
            return false;
        const uint8_t b = *p++;
        // Seven bits a byte, the top bit meaning that more follow: 0x81 0x48 gives 1 * 128 + 72 =
        // 200.
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    // A fourth byte that still asks for more makes the number malformed.
    return false;
}

} // namespace

bool MidiTempoMap::looksLikeMidi(const uint8_t* data, size_t size)
{
    if (size >= 4 && std::memcmp(data, "MThd", 4) == 0)
        return true;
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "RMID", 4) == 0;
}

bool MidiTempoMap::load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::vector<uint8_t> bytes;
    // One byte over the limit, so a file that is too large shows itself by filling it.
    bytes.resize(kMaxFileBytes + 1);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    const size_t got = size_t(file.gcount());
    if (got > kMaxFileBytes)
        return false;
    return parse(bytes.data(), got);
}

bool MidiTempoMap::parse(const uint8_t* data, size_t size)
{
    // Cleared before any check: after a failed parse the lookups return 0 and the length is 0.
    m_smf.clear();
    m_segments.clear();
    m_lastTick = 0;
    if (!data || !looksLikeMidi(data, size))
        return false;
    // A RIFF file carries the MIDI file in its "data" chunk.
    if (std::memcmp(data, "RIFF", 4) == 0) {
        // The chunks begin after "RIFF", the size and "RMID", 12 bytes in all.
        size_t at = 12;
        bool found = false;
        while (at + 8 <= size) {
            const uint32_t length = le32(data + at + 4);
            if (std::memcmp(data + at, "data", 4) == 0) {
                if (length > size - at - 8)
                    return false;
                // From here data and size mean the inner file, so the offsets below hold for both
                // forms.
                data += at + 8;
                size = length;
                found = true;
                break;
            }
            // RIFF chunks are padded to an even length: a body of 5 bytes takes 8 + 5 + 1 = 14.
            at += 8 + size_t(length) + (length & 1);
        }
        if (!found || size < 4 || std::memcmp(data, "MThd", 4) != 0)
            return false;
    }
    if (size < 14)
        return false;
    const uint32_t headerLength = be32(data + 4);
    // A header longer than 6 bytes is accepted, and its extra bytes are skipped when the tracks
    // are looked for.
    if (headerLength < 6 || headerLength > size - 8)
        return false;
    const int tracks = data[10] << 8 | data[11];
    const int division = data[12] << 8 | data[13];
    if (division & 0x8000) {
        // The high byte is the frame rate negated: 0xE7 is -25, so with 40 ticks per frame there
        // are 1000 ticks a second, 1 ms each.
        const int framesPerSecond = -int(int8_t(data[12]));
        const int ticksPerFrame = data[13];
        if (framesPerSecond <= 0 || ticksPerFrame <= 0)
            return false;
        // Zero tells buildSegments to use the fixed time-code step and ignore tempo events.
        m_division = 0;
        // 29 stands for 29.97 frames per second (drop frame).
        const double fps = framesPerSecond == 29 ? 29.97 : double(framesPerSecond);
        m_smpteMsPerTick = 1000.0 / (fps * ticksPerFrame);
    } else {
        if (division == 0)
            return false;
        m_division = division;
    }

    std::vector<std::pair<int64_t, uint32_t>> tempos;
    size_t at = 8 + headerLength;
    int found = 0;
    while (found < tracks && at + 8 <= size) {
        const uint32_t length = be32(data + at + 4);
        // A chunk that claims more than the file holds is cut to what is there, so a truncated
        // last track still counts.
        const size_t available = std::min<size_t>(length, size - at - 8);
        if (std::memcmp(data + at, "MTrk", 4) == 0) {
            int64_t endTick = 0;
            // The result is not needed: a track that breaks off leaves the tempos and the end tick
            // gathered up to the break.
            parseTrack(data + at + 8, available, tempos, endTick);
            m_lastTick = std::max(m_lastTick, endTick);
            ++found;
        }
        // Chunks other than tracks are stepped over without being counted.
        at += 8 + available;
    }
    if (found == 0)
        return false;
    buildSegments(tempos);
    m_smf.assign(data, data + size);
    return true;
}

// Moves endTick on after each complete event, so it is meaningful even when the result is false.
// Tempo events from all tracks go into the one list.
bool MidiTempoMap::parseTrack(const uint8_t* p, size_t size, std::vector<std::pair<int64_t, uint32_t>>& tempos,
                              int64_t& endTick) const
{
    const uint8_t* end = p + size;
    int64_t tick = 0;
    uint8_t running = 0;
    while (p < end) {
        uint32_t delta = 0;
        if (!readVarLen(p, end, delta) || p >= end)
            return false;
        tick += delta;
        uint8_t status = *p;
        // A byte without the top bit is already data: the last channel status applies again and p
        // stays put. After 90 3C 40, the bytes 3C 00 following the next delta are another 0x90
        // event.
        if (status & 0x80)
            ++p;
        else if (running)
            status = running;
        else
            return false;
        if (status == 0xFF) {
            // Meta and system exclusive events end running status, so the next event must bring
            // its own status byte.
            running = 0;
            if (p >= end)
                return false;
            const uint8_t type = *p++;
            uint32_t length = 0;
            if (!readVarLen(p, end, length) || length > size_t(end - p))
                return false;
            // Three bytes of microseconds per quarter note: 07 A1 20 is 500000.
            if (type == 0x51 && length == 3)
                tempos.emplace_back(tick, uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            p += length;
            endTick = tick;
            if (type == 0x2F)
                return true;
        } else if (status == 0xF0 || status == 0xF7) {
            running = 0;
            uint32_t length = 0;
            if (!readVarLen(p, end, length) || length > size_t(end - p))
                return false;
            p += length;
            endTick = tick;
        } else if (status >= 0x80 && status < 0xF0) {
            running = status;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            const size_t bytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (bytes > size_t(end - p))
                return false;
            p += bytes;
            endTick = tick;
        } else {
            return false; // system messages have no place in a file
        }
    }
    return true;
}

void MidiTempoMap::buildSegments(std::vector<std::pair<int64_t, uint32_t>>& tempos)
{
    m_segments.clear();
    if (m_division == 0) {
        m_segments.push_back({0, 0.0, m_smpteMsPerTick});
        return;
    }
    // Tracks were read one after another, so their tempos must be merged by tick. The stable sort
    // keeps file order within a tick, and the later one then wins below.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A zero tempo falls back to the default, which also keeps tickAt from dividing by zero.
    auto msPerTick = [this](uint32_t tempo) { return double(tempo == 0 ? kDefaultTempo : tempo) / 1000.0 / m_division; };
    m_segments.push_back({0, 0.0, msPerTick(kDefaultTempo)});
    for (const auto& [tick, tempo] : tempos) {
        Segment& last = m_segments.back();
        // At 480 ticks per quarter note, a change at tick 960 after the default tempo starts at
        // 960 * 500 / 480 = 1000 ms.
        const double ms = last.ms + double(tick - last.tick) * last.msPerTick;
        if (tick == last.tick)
            last.msPerTick = msPerTick(tempo);
        else
            m_segments.push_back({tick, ms, msPerTick(tempo)});
    }
}

double MidiTempoMap::msAt(int64_t tick) const
{
    if (m_segments.empty() || tick <= 0)
        return 0.0;
    // Finds the first segment that starts after the tick; the one before it holds the tick. It
    // exists because the first starts at 0 and the tick is above 0.
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), tick,
                               [](int64_t t, const Segment& s) { return t < s.tick; });
    const Segment& s = *std::prev(it);
    return s.ms + double(tick - s.tick) * s.msPerTick;
}

int64_t MidiTempoMap::tickAt(double ms) const
{
    if (m_segments.empty() || ms <= 0)
        return 0;
    // The same search by time, which works because segment times rise along with their ticks.
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), ms,
                               [](double t, const Segment& s) { return t < s.ms; });
    const Segment& s = *std::prev(it);
    // The tick sounding at ms; a hair of slack for the rounding of the division.
    return s.tick + int64_t(std::floor((ms - s.ms) / s.msPerTick + 1e-9));
}
