/*
 * Builds a set of lines and controls in two maps and answers queries from them. The constructor
 * lays out the playback side first and the recording side second, linking lines to their controls
 * and sources by id. A caller goes from a kind to a line id, from there to a control id, and reads
 * or writes a value with that. The recording selector stands apart: its state is one value per
 * input in m_selection, and the plain value calls refuse its id.
 */
#include "platform/mixer/VirtualMixer.h"

VirtualMixer::VirtualMixer(std::string name, const VirtualMixerLayout& layout) : m_name(std::move(name))
{
    const int32_t m = layout.maximum;
    const int speakers = addLine(MixerLineKind::Speakers, "Speakers");
    addControl(speakers, MixerControlKind::Volume, m, m);
    if (layout.tone) {
        addControl(speakers, MixerControlKind::Bass, m, m / 2);
        addControl(speakers, MixerControlKind::Treble, m, m / 2);
    }
    // Line-in and auxiliary are there only when the layout has them.
    auto present = [&layout](MixerLineKind kind) {
        return (kind != MixerLineKind::LineIn || layout.lineIn) && (kind != MixerLineKind::Auxiliary || layout.auxiliary);
    };
    for (const MixerSourceLine& s : kMixerSourceLines) {
        if (!present(s.kind))
            continue;
        const int id = addLine(s.kind, s.name);
        // Multiplying before dividing keeps the precision: a maximum of 65535 starts at 49151. The
        // product has to fit in 32 bits, which limits the maximum a layout may ask for.
        addControl(id, MixerControlKind::Volume, m, m * 3 / 4);
        addControl(id, MixerControlKind::Mute, 1, 0);
        m_lines[speakers].sources.push_back(id);
    }

    // Recording: the selector picks one of the inputs; each input has its own record level.
    const int waveIn = addLine(MixerLineKind::WaveIn, "Capture");
    // The id is kept because the item calls accept this control alone. In the default layout 15
    // controls precede it, so it is 1015.
    m_selector = addControl(waveIn, MixerControlKind::Multiplexer, 1, 0);
    for (const MixerSourceLine& s : kMixerSourceLines) {
        // The PCM line is what the program plays, not an input, so it gets no recording twin.
        if (!present(s.kind) || s.kind == MixerLineKind::WaveOut)
            continue;
        const int id = addLine(s.kind, s.name);
        addControl(id, MixerControlKind::Volume, m, m / 2);
        m_lines[waveIn].sources.push_back(id);
    }
    // Entry k belongs to the k-th source of the capture line, so this must follow the loop that
    // adds them. The first input, the compact disc, starts selected.
    m_selection.assign(m_lines[waveIn].sources.size(), 0);
    if (!m_selection.empty())
        m_selection[0] = 1;
    m_controls[m_selector].info.items = static_cast<uint32_t>(m_selection.size());
}

int VirtualMixer::addLine(MixerLineKind kind, std::string name)
{
    // Ids come from the map's size, starting at 1, so they stay unique only as long as no line is
    // removed.
    const int id = static_cast<int>(m_lines.size()) + 1;
    m_lines[id] = Line{kind, std::move(name), {}, {}};
    return id;
}

int VirtualMixer::addControl(int lineId, MixerControlKind kind, int32_t maximum, int32_t value)
{
    // The base of 1000 keeps control ids apart from the small line ids.
    const int id = 1000 + static_cast<int>(m_controls.size());
    Control c;
    c.kind = kind;
    c.info.id = id;
    c.info.maximum = maximum;
    c.info.steps = static_cast<uint32_t>(maximum);
    c.value = value;
    m_controls[id] = c;
    m_lines[lineId].controls.push_back(id);
    return id;
}

// An input such as the microphone exists twice, and the map is walked in ascending id order, so
// the default layout gives 4 and not its recording twin 10. The twins are reached through
// connection or items on the capture side.
int VirtualMixer::lineOf(MixerLineKind kind) const
{
    // The first line of a kind: the playback side for sources.
    for (const auto& [id, line] : m_lines)
        if (line.kind == kind)
            return id;
    return -1;
}

bool VirtualMixer::lineById(int lineId, MixerLineInfo& info) const
{
    auto it = m_lines.find(lineId);
    if (it == m_lines.end())
        return false;
    info.id = lineId;
    info.channels = 2;
    info.controls = static_cast<int>(it->second.controls.size());
    info.connections = static_cast<int>(it->second.sources.size());
    return true;
}

bool VirtualMixer::findLine(MixerLineKind kind, MixerLineInfo& info) const
{
    const int id = lineOf(kind);
    return id >= 0 && lineById(id, info);
}

bool VirtualMixer::connection(int destinationId, int i, MixerLineInfo& info) const
{
    auto it = m_lines.find(destinationId);
    // Source lines have an empty list, so any index fails for them.
    if (it == m_lines.end() || i < 0 || i >= static_cast<int>(it->second.sources.size()))
        return false;
    return lineById(it->second.sources[i], info);
}

bool VirtualMixer::findControl(int lineId, MixerControlKind kind, MixerControlInfo& control) const
{
    auto it = m_lines.find(lineId);
    if (it == m_lines.end())
        return false;
    for (int id : it->second.controls) {
        const Control& c = m_controls.at(id);
        if (c.kind == kind) {
            control = c.info;
            return true;
        }
    }
    return false;
}

// Controls keep the order in which they were added, so the speakers give their volume and the
// capture line its selector.
bool VirtualMixer::firstControl(int lineId, MixerControlInfo& control) const
{
    auto it = m_lines.find(lineId);
    if (it == m_lines.end() || it->second.controls.empty())
        return false;
    control = m_controls.at(it->second.controls.front()).info;
    return true;
}

bool VirtualMixer::getValue(int controlId, int32_t& value) const
{
    auto it = m_controls.find(controlId);
    if (it == m_controls.end() || controlId == m_selector)
        return false;
    value = it->second.value;
    return true;
}

bool VirtualMixer::setValue(int controlId, int32_t value)
{
    auto it = m_controls.find(controlId);
    // A value out of range is refused, not clamped, and the old one stays. A mute has a maximum of
    // 1 and so takes 0 or 1.
    if (it == m_controls.end() || controlId == m_selector || value < 0 || value > it->second.info.maximum)
        return false;
    it->second.value = value;
    return true;
}

bool VirtualMixer::items(int controlId, std::vector<MixerItem>& out) const
{
    if (controlId != m_selector)
        return false;
    out.clear();
    const int waveIn = lineOf(MixerLineKind::WaveIn);
    // Same order as m_selection, so item k and value k describe the same input.
    for (int id : m_lines.at(waveIn).sources)
        out.push_back({m_lines.at(id).name, id});
    return true;
}

bool VirtualMixer::getItemValues(int controlId, std::vector<int32_t>& values) const
{
    if (controlId != m_selector)
        return false;
    values = m_selection;
    return true;
}

bool VirtualMixer::setItemValues(int controlId, const std::vector<int32_t>& values)
{
    // A list of another length would break the pairing of values with inputs.
    if (controlId != m_selector || values.size() != m_selection.size())
        return false;
    m_selection = values;
    return true;
}
