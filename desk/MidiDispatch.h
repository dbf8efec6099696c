#pragma once
#include <QObject>

#include <cstdint>
#include <memory>

class CDeckoraApp;
class CMidiDeskTarget;
struct CMidiRecord;

// Turns the MIDI input's records into desk moves: by the built-in scheme
// (notes play channels, controllers 1, 7 and 10 move volumes and the
// cross-fader bar, the bend bends a channel) or, when a mapping file was read,
// by its tables (buttons and controls of the cross-fader's sides A and B).
// Media operations go to the document at the current mix time, so a recording
// mix keeps them. The owner of the MIDI input: it receives the posted records.
// Shares the frame's last MIDI channel and time (bend throttle, double press,
// the channel-0 rule). UI thread only.
class CMidiDispatch : public QObject {
public:
    enum { kNoChannel = 255, kDoublePressMs = 700, kBendThrottleMs = 10 };

    CMidiDispatch(CDeckoraApp& app, std::unique_ptr<CMidiDeskTarget> target, std::uint8_t& lastChannel,
                  std::uint32_t& lastTime, QObject* parent = nullptr);
    // Closes the application's MIDI input: nothing is posted to a dispatch that is gone.
    ~CMidiDispatch() override;

    void OnMidiInput(const CMidiRecord* record);

    void MidiNote(int n, int value, std::uint32_t time);
    void MidiVolume(int channel, int volume, int v);
    void MidiSelectedVolume(int v);
    void MidiCrossFaderControl(int channel, int v);
    void MidiPitchBend(int channel, int value, std::uint32_t time);
    void MidiSelectedPitchBend(int value, std::uint32_t time);

    // The fader volume of a 7-bit value: -1000 for 0, else -446.46 .. 0.
    static double ScaledValue(int v);

    CMidiDeskTarget& GetTarget() const { return *m_target; }

protected:
    bool event(QEvent* event) override;

private:
    void OnMappedInput(const CMidiRecord& r);
    int ChannelFromMidi(int midiChannel) const;
    void ChannelVolume(int channel, int volume, int v);
    void BendChannel(int channel, int value, std::uint32_t time);

    CDeckoraApp& m_app;
    std::unique_ptr<CMidiDeskTarget> m_target;
    std::uint8_t& m_lastChannel;
    std::uint32_t& m_lastTime;
};
