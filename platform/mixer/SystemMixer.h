#pragma once
// A system mixer: the hardware's volume, tone, mute and recording-source controls,
// reached by line (a destination or a source) and control kind.
//
// Contract: used from the user-interface thread; calls may talk to the driver but
// do not wait for audio. Values are 32-bit, one channel; a volume range starts
// at 0 (a backend subtracts its own minimum). A missing line or control is a
// plain false, never an error.
#include <cstdint>
#include <string>
#include <vector>

enum class MixerLineKind {
    Speakers,    // destination: what the card plays
    WaveIn,      // destination: what the card records
    WaveOut,     // source: the PCM we play
    CompactDisc,
    Microphone,
    Synthesizer,
    LineIn,
    Auxiliary,
};

// The source lines a mixer offers beside its two destinations, in order, each
// with the name of its ALSA element (the virtual mixer names its lines the same).
struct MixerSourceLine {
    MixerLineKind kind;
    const char* name;
};
inline constexpr MixerSourceLine kMixerSourceLines[] = {
    {MixerLineKind::WaveOut, "PCM"},       {MixerLineKind::CompactDisc, "CD"}, {MixerLineKind::Microphone, "Mic"},
    {MixerLineKind::Synthesizer, "Synth"}, {MixerLineKind::LineIn, "Line"},    {MixerLineKind::Auxiliary, "Aux"},
};

enum class MixerControlKind { Volume, Bass, Treble, Mute, Multiplexer, Mixer };

struct MixerLineInfo {
    int id = -1;
    int channels = 0;
    int controls = 0;
    int connections = 0; // sources of a destination
};

struct MixerControlInfo {
    uint32_t flags = 0;
    int id = -1;
    int32_t minimum = 0;
    int32_t maximum = 0;
    uint32_t steps = 0;
    uint32_t items = 0; // entries of a selector
};

struct MixerItem {
    std::string name;
    int lineId = -1;
};

class SystemMixer {
public:
    virtual ~SystemMixer() = default;

    virtual std::string name() const = 0;
    virtual int destinations() const = 0;
    virtual uint16_t manufacturer() const { return 0; }

    virtual bool findLine(MixerLineKind kind, MixerLineInfo& line) const = 0;
    virtual bool lineById(int lineId, MixerLineInfo& line) const = 0;
    // The i-th source connected to a destination line.
    virtual bool connection(int destinationId, int i, MixerLineInfo& line) const = 0;
    virtual bool findControl(int lineId, MixerControlKind kind, MixerControlInfo& control) const = 0;
    virtual bool firstControl(int lineId, MixerControlInfo& control) const = 0;

    virtual bool getValue(int controlId, int32_t& value) const = 0;
    virtual bool setValue(int controlId, int32_t value) = 0;

    // Recording-source selectors: item names with their lines, and one value per item (1 = selected).
    virtual bool items(int controlId, std::vector<MixerItem>& items) const = 0;
    virtual bool getItemValues(int controlId, std::vector<int32_t>& values) const = 0;
    virtual bool setItemValues(int controlId, const std::vector<int32_t>& values) = 0;
};
