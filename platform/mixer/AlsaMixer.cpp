/*
 * Presents one sound card's simple mixer elements as numbered lines with numbered controls.
 * Opening loads the card and builds three tables once: lines by id, line ids by kind, and controls
 * by id. The lookups walk from a kind to a line, and from there to its controls or sources; the
 * value calls go from a control id straight to the ALSA element. Element pointers in the tables
 * belong to the mixer handle, so they are good only until the destructor closes it.
 */
#include "platform/mixer/AlsaMixer.h"

#include <string>

namespace {

// Line ids: one per kind; recording sources get 100 + their selector item.
constexpr int kSourceLineBase = 100;

} // namespace

std::unique_ptr<AlsaMixer> AlsaMixer::open(int card, std::string name)
{
    snd_mixer_t* handle = nullptr;
    if (snd_mixer_open(&handle, 0) < 0)
        return nullptr;
    // Card 0 becomes "hw:0".
    const std::string hw = "hw:" + std::to_string(card);
    if (snd_mixer_attach(handle, hw.c_str()) < 0 || snd_mixer_selem_register(handle, nullptr, nullptr) < 0
        || snd_mixer_load(handle) < 0) {
        // No AlsaMixer owns the handle yet, so a failure from here back must close it by hand.
        snd_mixer_close(handle);
        return nullptr;
    }
    std::unique_ptr<AlsaMixer> mixer(new AlsaMixer(handle, std::move(name)));
    mixer->build();
    return mixer;
}

AlsaMixer::AlsaMixer(snd_mixer_t* handle, std::string name) : m_handle(handle), m_name(std::move(name)) {}

AlsaMixer::~AlsaMixer()
{
    snd_mixer_close(m_handle);
}

// Finds an element by its exact name at index 0, so further elements of the same name are not
// seen. Null when the card has none, which build takes as a line or control to leave out.
snd_mixer_elem_t* AlsaMixer::element(const char* name) const
{
    snd_mixer_selem_id_t* sid;
    snd_mixer_selem_id_alloca(&sid);
    snd_mixer_selem_id_set_index(sid, 0);
    snd_mixer_selem_id_set_name(sid, name);
    return snd_mixer_find_selem(m_handle, sid);
}

// Records a control under its line and keeps the raw ALSA range, which the value calls need to
// shift values to start at 0. The starting range 0 to 1 stands as it is for a switch. The line
// must already exist in m_lines.
int AlsaMixer::addControl(int lineId, snd_mixer_elem_t* elem, Access access, MixerControlKind kind)
{
    Control c{elem, access, kind, 0, 1};
    if (access == Access::PlaybackVolume)
        snd_mixer_selem_get_playback_volume_range(elem, &c.minimum, &c.maximum);
    else if (access == Access::CaptureVolume)
        snd_mixer_selem_get_capture_volume_range(elem, &c.minimum, &c.maximum);
    else if (access == Access::CaptureEnum)
        c.maximum = 0;
    const int id = lineId * 16 + static_cast<int>(m_lines[lineId].controls.size());
    m_controls[id] = c;
    m_lines[lineId].controls.push_back(id);
    return id;
}

// Numbers the lines found, counting from 1 without gaps, so an id depends on what the card offers:
// with Master and two playback sources they are 1, 2 and 3, and the recording line is 4. These ids
// must stay below kSourceLineBase, where the recording sources begin.
void AlsaMixer::build()
{
    int next = 1;
    if (snd_mixer_elem_t* master = element("Master")) {
        const int id = next++;
        m_lineOfKind[MixerLineKind::Speakers] = id;
        // Indexing the map creates the empty line, so it can be found even if no control is added.
        m_lines[id];
        if (snd_mixer_selem_has_playback_volume(master))
            addControl(id, master, Access::PlaybackVolume, MixerControlKind::Volume);
        if (snd_mixer_elem_t* bass = element("Bass"); bass && snd_mixer_selem_has_playback_volume(bass))
            addControl(id, bass, Access::PlaybackVolume, MixerControlKind::Bass);
        if (snd_mixer_elem_t* treble = element("Treble"); treble && snd_mixer_selem_has_playback_volume(treble))
            addControl(id, treble, Access::PlaybackVolume, MixerControlKind::Treble);
    }
    // Playback lines: volume and mute where the element has them.
    for (const MixerSourceLine& s : kMixerSourceLines) {
        snd_mixer_elem_t* e = element(s.name);
        if (!e || (!snd_mixer_selem_has_playback_volume(e) && !snd_mixer_selem_has_playback_switch(e)))
            continue;
        const int id = next++;
        m_lineOfKind[s.kind] = id;
        m_lines[id];
        if (snd_mixer_selem_has_playback_volume(e))
            addControl(id, e, Access::PlaybackVolume, MixerControlKind::Volume);
        if (snd_mixer_selem_has_playback_switch(e))
            addControl(id, e, Access::PlaybackSwitch, MixerControlKind::Mute);
    }

    // Recording: the first capture enumeration is the source selector.
    snd_mixer_elem_t* selector = nullptr;
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(m_handle); e && !selector; e = snd_mixer_elem_next(e))
        if (snd_mixer_selem_is_active(e) && snd_mixer_selem_is_enum_capture(e))
            selector = e;
    // Without a selector the card gets no recording line, and looking for that kind fails.
    if (!selector)
        return;
    const int waveIn = next++;
    m_lineOfKind[MixerLineKind::WaveIn] = waveIn;
    m_lines[waveIn];
    addControl(waveIn, selector, Access::CaptureEnum, MixerControlKind::Multiplexer);
    snd_mixer_elem_t* capture = element("Capture");
    const int count = snd_mixer_selem_get_enum_items(selector);
    for (int i = 0; i < count; ++i) {
        // The zeroed buffer and the size one short keep the text terminated.
        char text[64] = {};
        snd_mixer_selem_get_enum_item_name(selector, i, sizeof text - 1, text);
        const int id = kSourceLineBase + i;
        m_lines[id];
        m_lines[waveIn].sources.push_back(id);
        // The source's own capture level when it has one, else the card's capture level.
        snd_mixer_elem_t* level = element(text);
        // Several sources may fall back to the same "Capture" element. Each then has its own
        // control id, but setting one changes the level of the others too.
        if (!level || !snd_mixer_selem_has_capture_volume(level))
            level = capture && snd_mixer_selem_has_capture_volume(capture) ? capture : nullptr;
        if (level)
            addControl(id, level, Access::CaptureVolume, MixerControlKind::Volume);
    }
}

bool AlsaMixer::lineById(int lineId, MixerLineInfo& info) const
{
    auto it = m_lines.find(lineId);
    if (it == m_lines.end())
        return false;
    info.id = lineId;
    // A fixed figure, not asked of the element.
    info.channels = 2;
    info.controls = static_cast<int>(it->second.controls.size());
    info.connections = static_cast<int>(it->second.sources.size());
    return true;
}

bool AlsaMixer::findLine(MixerLineKind kind, MixerLineInfo& info) const
{
    auto it = m_lineOfKind.find(kind);
    return it != m_lineOfKind.end() && lineById(it->second, info);
}

bool AlsaMixer::connection(int destinationId, int i, MixerLineInfo& info) const
{
    auto it = m_lines.find(destinationId);
    if (it == m_lines.end() || i < 0 || i >= static_cast<int>(it->second.sources.size()))
        return false;
    return lineById(it->second.sources[i], info);
}

// Describes a control with its range moved to start at 0: a raw range of 5 to 36 is shown as 0 to
// 31 with 31 steps. The id must come from a line's control list, as at() throws for an unknown
// one.
bool AlsaMixer::controlInfo(int id, MixerControlInfo& info) const
{
    const Control& c = m_controls.at(id);
    info = MixerControlInfo{};
    info.id = id;
    info.minimum = 0;
    info.maximum = static_cast<int32_t>(c.maximum - c.minimum);
    info.steps = static_cast<uint32_t>(info.maximum);
    if (c.access == Access::CaptureEnum) {
        // A selector is described by its item count, with each item's value being 0 or 1; steps
        // stays 0 from the stored range.
        info.maximum = 1;
        info.items = static_cast<uint32_t>(std::max(0, snd_mixer_selem_get_enum_items(c.elem)));
    }
    return true;
}

bool AlsaMixer::findControl(int lineId, MixerControlKind kind, MixerControlInfo& control) const
{
    auto it = m_lines.find(lineId);
    if (it == m_lines.end())
        return false;
    for (int id : it->second.controls)
        if (m_controls.at(id).kind == kind)
            return controlInfo(id, control);
    return false;
}

// Follows the order in which build added the controls: volume comes before mute, and the recording
// line gives its selector.
bool AlsaMixer::firstControl(int lineId, MixerControlInfo& control) const
{
    auto it = m_lines.find(lineId);
    return it != m_lines.end() && !it->second.controls.empty() && controlInfo(it->second.controls.front(), control);
}

bool AlsaMixer::getValue(int controlId, int32_t& value) const
{
    auto it = m_controls.find(controlId);
    if (it == m_controls.end())
        return false;
    const Control& c = it->second;
    long v = 0;
    int sw = 0;
    switch (c.access) {
    // The front left channel speaks for the whole control, although setValue writes all channels.
    // With a raw minimum of 5, a raw level of 20 is returned as 15.
    case Access::PlaybackVolume:
        if (snd_mixer_selem_get_playback_volume(c.elem, SND_MIXER_SCHN_FRONT_LEFT, &v) < 0)
            return false;
        value = static_cast<int32_t>(v - c.minimum);
        return true;
    case Access::CaptureVolume:
        if (snd_mixer_selem_get_capture_volume(c.elem, SND_MIXER_SCHN_FRONT_LEFT, &v) < 0)
            return false;
        value = static_cast<int32_t>(v - c.minimum);
        return true;
    case Access::PlaybackSwitch:
        if (snd_mixer_selem_get_playback_switch(c.elem, SND_MIXER_SCHN_FRONT_LEFT, &sw) < 0)
            return false;
        value = sw ? 0 : 1; // switched on = playing = not muted
        return true;
    // A selector has one value per item, so it goes through getItemValues and setItemValues
    // instead.
    case Access::CaptureEnum:
        return false;
    }
    return false;
}

bool AlsaMixer::setValue(int controlId, int32_t value)
{
    auto it = m_controls.find(controlId);
    if (it == m_controls.end())
        return false;
    const Control& c = it->second;
    switch (c.access) {
    case Access::PlaybackVolume:
        // Values outside the shown range are refused, not clamped. With a raw range of 5 to 36, 15
        // is written as 20 and 32 fails.
        return value >= 0 && value <= c.maximum - c.minimum
            && snd_mixer_selem_set_playback_volume_all(c.elem, c.minimum + value) >= 0;
    case Access::CaptureVolume:
        return value >= 0 && value <= c.maximum - c.minimum
            && snd_mixer_selem_set_capture_volume_all(c.elem, c.minimum + value) >= 0;
    case Access::PlaybackSwitch:
        // Inverted as in getValue: any nonzero value mutes by switching playback off.
        return snd_mixer_selem_set_playback_switch_all(c.elem, value ? 0 : 1) >= 0;
    case Access::CaptureEnum:
        return false;
    }
    return false;
}

bool AlsaMixer::items(int controlId, std::vector<MixerItem>& out) const
{
    auto it = m_controls.find(controlId);
    if (it == m_controls.end() || it->second.access != Access::CaptureEnum)
        return false;
    out.clear();
    const int count = snd_mixer_selem_get_enum_items(it->second.elem);
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        snd_mixer_selem_get_enum_item_name(it->second.elem, i, sizeof text - 1, text);
        // The second field is the id of the source's line, which lineById accepts.
        out.push_back({text, kSourceLineBase + i});
    }
    return true;
}

bool AlsaMixer::getItemValues(int controlId, std::vector<int32_t>& values) const
{
    auto it = m_controls.find(controlId);
    if (it == m_controls.end() || it->second.access != Access::CaptureEnum)
        return false;
    unsigned int selected = 0;
    if (snd_mixer_selem_get_enum_item(it->second.elem, SND_MIXER_SCHN_FRONT_LEFT, &selected) < 0)
        return false;
    // One entry per item, with a 1 at the selected one: item 1 of three gives 0, 1, 0. A selection
    // beyond the count leaves all at 0.
    values.assign(std::max(0, snd_mixer_selem_get_enum_items(it->second.elem)), 0);
    if (selected < values.size())
        values[selected] = 1;
    return true;
}

// Selects the item at the first nonzero entry and ignores later ones, since the selector holds one
// choice: 0, 0, 1 picks item 2. With no nonzero entry it returns false and leaves the selection
// alone.
bool AlsaMixer::setItemValues(int controlId, const std::vector<int32_t>& values)
{
    auto it = m_controls.find(controlId);
    if (it == m_controls.end() || it->second.access != Access::CaptureEnum)
        return false;
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i]) {
            bool ok = true;
            for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
                if (snd_mixer_selem_has_capture_channel(it->second.elem, static_cast<snd_mixer_selem_channel_id_t>(ch)))
                    ok = snd_mixer_selem_set_enum_item(it->second.elem, static_cast<snd_mixer_selem_channel_id_t>(ch),
                                                       static_cast<unsigned>(i)) >= 0 && ok;
            }
            return ok;
        }
    }
    return false;
}
