/*
 * Renders a MIDI file to PCM on the caller's thread. Opening first parses the file into a tempo
 * map, then builds FluidSynth settings, a synth with the SoundFont, and a player fed from the
 * parsed bytes. Reading pulls blocks from the synth and counts frames against a total taken from
 * the tempo map, so that total and not the player decides the end. Seeking replaces the player and
 * moves the new one to the matching tick.
 */
#include "platform/media/MidiSynth.h"

#include "platform/media/QuietMediaLibraries.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>

namespace {

// Guards the path, which all instances share; the one-owner rule for an instance's calls does not
// cover it.
std::mutex g_soundFontMutex;
std::string g_soundFont = MidiSynth::kDefaultSoundFont;

// Only SoundFont 2 files ("RIFF" ... "sfbk") go to FluidSynth: it hands anything
// else to a DLS loader that reports on stderr through its own channel.
bool isSoundFont2(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    char head[12] = {};
    file.read(head, sizeof head);
    // A short or missing file gives fewer than 12 bytes and fails here before anything is
    // compared.
    return file.gcount() == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

} // namespace

void MidiSynth::setSoundFont(const std::string& path)
{
    std::lock_guard<std::mutex> guard(g_soundFontMutex);
    g_soundFont = path;
}

std::string MidiSynth::soundFont()
{
    std::lock_guard<std::mutex> guard(g_soundFontMutex);
    return g_soundFont;
}

bool MidiSynth::isMidiFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    uint8_t head[12] = {};
    file.read(reinterpret_cast<char*>(head), sizeof head);
    return MidiTempoMap::looksLikeMidi(head, size_t(file.gcount()));
}

MidiSynth::~MidiSynth()
{
    close();
}

void MidiSynth::close()
{
    // The player goes before the synth it drives, and the synth before the settings it was made
    // from.
    stopPlayer();
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
    m_synth = nullptr;
    m_settings = nullptr;
    m_frame = m_totalFrames = 0;
}

bool MidiSynth::openInfo(const std::string& path)
{
    close();
    if (!m_map.load(path))
        return false;
    // Whole frames from whole milliseconds: 2000 ms gives 88200.
    m_totalFrames = m_map.lengthMs() * kRate / 1000;
    return true;
}

bool MidiSynth::open(const std::string& path)
{
    if (!openInfo(path))
        return false;
    silenceMediaLibraries();
    // A copy, so the font mutex is not held while the font loads.
    const std::string font = soundFont();
    if (font.empty() || !isSoundFont2(font)) {
        close();
        return false;
    }
    m_settings = new_fluid_settings();
    if (!m_settings) {
        close();
        return false;
    }
    // Rendered block by block on the caller's thread, the player timed by samples.
    fluid_settings_setnum(m_settings, "synth.sample-rate", kRate);
    fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
    // The player advances by samples rendered, not by wall time, so rendering ahead of playback
    // keeps the tempo.
    fluid_settings_setstr(m_settings, "player.timing-source", "sample");
    fluid_settings_setint(m_settings, "synth.lock-memory", 0);
    m_synth = new_fluid_synth(m_settings);
    // The tests run in order: a null synth never reaches the font load, and the player starts only
    // once the font is in.
    if (!m_synth || fluid_synth_sfload(m_synth, font.c_str(), 1) == FLUID_FAILED || !startPlayer(0)) {
        close();
        return false;
    }
    return true;
}

bool MidiSynth::startPlayer(int64_t tick)
{
    stopPlayer();
    m_player = new_fluid_player(m_synth);
    if (!m_player)
        return false;
    if (fluid_player_add_mem(m_player, m_map.smf().data(), m_map.smf().size()) != FLUID_OK
        || fluid_player_play(m_player) != FLUID_OK) {
        stopPlayer();
        return false;
    }
    // The seek takes an int, so a larger tick is capped.
    if (tick > 0)
        fluid_player_seek(m_player, int(std::min<int64_t>(tick, INT32_MAX)));
    return true;
}

void MidiSynth::stopPlayer()
{
    if (!m_player)
        return;
    fluid_player_stop(m_player);
    delete_fluid_player(m_player);
    m_player = nullptr;
}

int MidiSynth::read(int16_t* out, int frames)
{
    if (!m_synth || frames <= 0)
        return 0;
    // Capped to what is left: with 88200 frames in all and 88000 delivered, a request for 1024
    // gives 200, and the next gives 0.
    const int n = int(std::min<int64_t>(frames, std::max<int64_t>(0, m_totalFrames - m_frame)));
    if (n == 0)
        return 0;
    // Left starts at sample 0 and right at 1, both in steps of 2, which interleaves them. A failed
    // render becomes silence of 4 bytes a frame, and time still moves on.
    if (fluid_synth_write_s16(m_synth, n, out, 0, 2, out, 1, 2) != FLUID_OK)
        std::memset(out, 0, size_t(n) * 4);
    m_frame += n;
    return n;
}

bool MidiSynth::seekFrame(int64_t frame)
{
    if (!m_synth)
        return false;
    frame = std::clamp<int64_t>(frame, 0, m_totalFrames);
    // A fresh player from the start of the file, moved on: the notes sounding now
    // end, the programs and controllers of the new place are set again.
    fluid_synth_system_reset(m_synth);
    // Frame 44100 is 1000 ms, which is tick 960 at 480 ticks per quarter note and the default
    // tempo.
    if (!startPlayer(m_map.tickAt(double(frame) * 1000.0 / kRate)))
        return false;
    m_frame = frame;
    return true;
}
