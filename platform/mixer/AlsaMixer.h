#pragma once
// A system mixer over ALSA's simple mixer of one card ("hw:N"). Elements map to
// lines by their usual names: "Master" (with "Bass" and "Treble") is the speakers,
// "PCM" the wave output, "CD", "Mic", "Synth", "Line", "Aux" the sources, and the
// capture source enumeration the recording selector. Ranges start at ALSA's
// minimum; a switch that is on means not muted.
//
// Contract: as SystemMixer; opened, used and closed on one thread.
#include <alsa/asoundlib.h>

#include <map>
#include <memory>

#include "platform/mixer/SystemMixer.h"

class AlsaMixer : public SystemMixer {
public:
    // Null when the card's mixer cannot be opened.
    static std::unique_ptr<AlsaMixer> open(int card, std::string name);
    ~AlsaMixer() override;

    std::string name() const override { return m_name; }
    int destinations() const override { return 2; }
    bool findLine(MixerLineKind kind, MixerLineInfo& line) const override;
    bool lineById(int lineId, MixerLineInfo& line) const override;
    bool connection(int destinationId, int i, MixerLineInfo& line) const override;
    bool findControl(int lineId, MixerControlKind kind, MixerControlInfo& control) const override;
    bool firstControl(int lineId, MixerControlInfo& control) const override;
    bool getValue(int controlId, int32_t& value) const override;
    bool setValue(int controlId, int32_t value) override;
    bool items(int controlId, std::vector<MixerItem>& items) const override;
    bool getItemValues(int controlId, std::vector<int32_t>& values) const override;
    bool setItemValues(int controlId, const std::vector<int32_t>& values) override;

private:
    enum class Access { PlaybackVolume, PlaybackSwitch, CaptureVolume, CaptureEnum };
    struct Control {
        snd_mixer_elem_t* elem;
        Access access;
        MixerControlKind kind;
        long minimum;
        long maximum;
    };
    struct Line {
        std::vector<int> controls;
        std::vector<int> sources;
    };
    AlsaMixer(snd_mixer_t* handle, std::string name);
    void build();
    snd_mixer_elem_t* element(const char* name) const;
    int addControl(int lineId, snd_mixer_elem_t* elem, Access access, MixerControlKind kind);
    bool controlInfo(int id, MixerControlInfo& info) const;

    snd_mixer_t* m_handle;
    std::string m_name;
    std::map<int, Line> m_lines;
    std::map<MixerLineKind, int> m_lineOfKind;
    std::map<int, Control> m_controls;
};
