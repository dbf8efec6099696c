#pragma once
// One output sound card: its opened sound device (running at the primary format
// for the card's whole life) and the controls of the matching system mixer.
// Used on the user-interface thread; deck engines make their buffers on
// GetSoundOutput() and post their end-of-play message to GetWindow().
#include <memory>
#include <string>
#include <vector>

#include "audio/MixerControl.h"
#include "platform/mixer/SystemMixer.h"
#include "platform/sound/DeviceId.h"
#include "platform/sound/SoundFormat.h"
#include "platform/sound/SoundOutput.h"

class QObject;

class CSoundCard {
public:
    // The 13 mixer-control records, in their order.
    enum Control {
        kSpeakerVolume,
        kSpeakerBass,
        kSpeakerTreble,
        kMicVolume,
        kLineVolume,
        kCdVolume,
        kSynthVolume,
        kRecordLevel,
        kMicMute,
        kLineMute,
        kCdMute,
        kWaveMute,
        kSynthMute,
        kControlCount
    };

    struct RecordSource {
        std::string name;
        int item = 0;
    };

    explicit CSoundCard(int index);
    ~CSoundCard();
    CSoundCard(const CSoundCard&) = delete;
    CSoundCard& operator=(const CSoundCard&) = delete;

    int Open(QObject* window, int mixerId, int rate, int channels, int speakerConfig);
    // Binds a mixer to the card's controls (Open does this with the system mixer `mixerId`).
    void BindMixer(std::unique_ptr<SystemMixer> mixer, int mixerId);

    int GetCaps(SoundCaps* caps) const;
    std::string GetDeviceName() const { return m_deviceName; }
    void SetDeviceName(const std::string& name) { m_deviceName = name; }
    const DeviceId& GetDeviceGuid() const { return m_deviceGuid; }
    void SetDeviceGuid(const DeviceId& guid) { m_deviceGuid = guid; }

    int GetIndex() const { return m_index; }
    QObject* GetWindow() const { return m_window; }
    SoundOutput* GetSoundOutput() const { return m_output.get(); }
    // Underruns of every deck played on the card since it opened.
    uint64_t GetUnderruns() const { return m_output ? m_output->underruns() : 0; }
    const SoundFormat& GetPrimaryFormat() const { return m_primaryFormat; }
    int GetMixerId() const { return m_mixerId; }
    const std::string& GetMixerName() const { return m_mixerName; }
    int GetSpeakerChannels() const { return m_speakerChannels; }
    // 1 when the mixer has that control (the volume panel hides the others).
    int HasControl(Control c) const { return m_controls[c].m_valid; }
    const CMixerControl& GetControl(Control c) const { return m_controls[c]; }

    // Output level of the device itself: 0 or a negative error code; getters -1 without a device.
    int SetOutputVolume(int volume);
    int SetOutputPan(int pan);
    int GetOutputVolume(int* volume) const;
    int GetOutputPan(int* pan) const;

    // Levels, -100..0.
    int GetMasterVolume() const { return GetLevel(kSpeakerVolume); }
    int SetMasterVolume(int p) { return SetLevel(kSpeakerVolume, p); }
    int GetMicVolume() const { return GetLevel(kMicVolume); }
    int SetMicVolume(int p) { return SetLevel(kMicVolume, p); }
    int GetLineVolume() const { return GetLevel(kLineVolume); }
    int SetLineVolume(int p) { return SetLevel(kLineVolume, p); }
    int GetCdVolume() const { return GetLevel(kCdVolume); }
    int SetCdVolume(int p) { return SetLevel(kCdVolume, p); }
    int GetSynthVolume() const { return GetLevel(kSynthVolume); }
    int SetSynthVolume(int p) { return SetLevel(kSynthVolume, p); }
    int GetRecordVolume() const { return GetLevel(kRecordLevel); }
    int SetRecordVolume(int p) { return SetLevel(kRecordLevel, p); }
    // Tone, -100..100.
    int GetMasterBass() const { return GetTone(kSpeakerBass); }
    int SetMasterBass(int p) { return SetTone(kSpeakerBass, p); }
    int GetMasterTreble() const { return GetTone(kSpeakerTreble); }
    int SetMasterTreble(int p) { return SetTone(kSpeakerTreble, p); }
    // Mutes: the control's value, 1 = muted.
    int GetWaveMute() const { return GetMute(kWaveMute); }
    int SetWaveMute(int v) { return SetMute(kWaveMute, v); }
    int GetMicMute() const { return GetMute(kMicMute); }
    int SetMicMute(int v) { return SetMute(kMicMute, v); }
    int GetLineMute() const { return GetMute(kLineMute); }
    int SetLineMute(int v) { return SetMute(kLineMute, v); }
    int GetCdMute() const { return GetMute(kCdMute); }
    int SetCdMute(int v) { return SetMute(kCdMute, v); }
    int GetSynthMute() const { return GetMute(kSynthMute); }
    int SetSynthMute(int v) { return SetMute(kSynthMute, v); }

    int SelectRecordSource(int i);
    int GetRecordSourceCount() const { return static_cast<int>(m_sources.size()); }
    std::string GetRecordSourceName(int i) const;

private:
    int CreateDirectSound(QObject* window, int rate, int channels, int speakerConfig);
    int CreatePrimaryBuffer();
    void SetPrimaryFormat(int rate, int channels);
    int ApplyPrimaryFormat();
    int SetSpeakerConfig(int config);
    void LoadRecordSources();
    int GetLineControl(CMixerControl& record, MixerLineKind line, MixerControlKind kind);
    int QueryControl(CMixerControl& record, int lineId, MixerControlKind kind);
    void DropUnscaled(Control c);
    int GetControlValue(int id) const;
    // The control when the card's mixer has it, else null.
    const CMixerControl* ValidControl(Control c) const;
    // The control's raw value; 0 when it cannot be read.
    int ReadLevelValue(const CMixerControl& r) const;
    int SetControlValue(int id, int value);

    int GetLevel(Control c) const;
    int SetLevel(Control c, int percent);
    int GetTone(Control c) const;
    int SetTone(Control c, int percent);
    int GetMute(Control c) const;
    int SetMute(Control c, int value);

    int m_index;
    QObject* m_window = nullptr;
    std::unique_ptr<SoundOutput> m_output;
    DeviceId m_deviceGuid;
    std::string m_deviceName;
    std::unique_ptr<SystemMixer> m_mixer;
    int m_mixerId = -1;
    int m_mixerDestinations = 0;
    uint16_t m_mixerManufacturer = 0;
    std::string m_mixerName;
    int m_speakerChannels = 0;
    SoundFormat m_primaryFormat;
    int m_speakerConfig = 0;
    CMixerControl m_controls[kControlCount];
    std::vector<RecordSource> m_sources;
    int m_sourceSelector = -1;
};
