#pragma once
// A system mixer held in memory, with every line and control of a usual sound
// card, for tests and machines without sound hardware. A layout leaves lines out
// or changes the range. Contract: as SystemMixer; one thread at a time.
#include <map>

#include "platform/mixer/SystemMixer.h"

struct VirtualMixerLayout {
    bool lineIn = true;
    bool auxiliary = true;
    bool tone = true;       // bass and treble on the speakers
    int32_t maximum = 65535; // of every volume and tone control
};

class VirtualMixer : public SystemMixer {
public:
    explicit VirtualMixer(std::string name, const VirtualMixerLayout& layout = {});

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

    // For tests: the line id of a kind, -1 when left out.
    int lineOf(MixerLineKind kind) const;

private:
    struct Line {
        MixerLineKind kind;
        std::string name;
        std::vector<int> controls; // ids, in order
        std::vector<int> sources;  // line ids, for destinations
    };
    struct Control {
        MixerControlKind kind;
        MixerControlInfo info;
        int32_t value = 0;
    };
    int addLine(MixerLineKind kind, std::string name);
    int addControl(int lineId, MixerControlKind kind, int32_t maximum, int32_t value);

    std::string m_name;
    std::map<int, Line> m_lines;
    std::map<int, Control> m_controls;
    std::vector<int32_t> m_selection; // one per recording source
    int m_selector = -1;
};
