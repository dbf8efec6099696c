#pragma once
// A MIDI file rendered by FluidSynth with a General MIDI SoundFont (Debian's
// TimGM6mb by default) into 16-bit stereo PCM at 44100 Hz. Its length comes from
// our own reading of the file's tempo map, and the rendering stops there.
//
// Contract: the owner serialises all calls. FluidSynth runs no thread of its own
// here: the player advances with each block rendered.
#include <cstdint>
#include <string>

#include "platform/media/MidiTempoMap.h"
#include "platform/media/PcmSource.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

class MidiSynth : public PcmSource {
public:
    static constexpr int kRate = 44100;
    static constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    // The SoundFont every later open loads (tests point it elsewhere).
    static void setSoundFont(const std::string& path);
    static std::string soundFont();
    // True when the file begins as a MIDI file does.
    static bool isMidiFile(const std::string& path);

    MidiSynth() = default;
    ~MidiSynth() override;
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // Reads the tempo map only: the length, no synthesiser.
    bool openInfo(const std::string& path);
    // Ready to render; false for a malformed file or a SoundFont that will not load.
    bool open(const std::string& path);
    void close();

    int rate() const override { return kRate; }
    int channels() const override { return 2; }
    int64_t lengthMs() const override { return m_map.lengthMs(); }
    int read(int16_t* out, int frames) override;
    bool seekFrame(int64_t frame) override;

private:
    bool startPlayer(int64_t tick);
    void stopPlayer();

    MidiTempoMap m_map;
    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    _fluid_player_t* m_player = nullptr;
    int64_t m_frame = 0;
    int64_t m_totalFrames = 0;
};
