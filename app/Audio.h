#pragma once
#include "app/Media.h"
#include "audio/DShowPlayer.h"

class CSoundCard;

// A media played through the media graph on a sound card (kind 8): MIDI files and
// station streams, and whatever the document gives this kind. No equaliser, gain,
// key shift or effects. The graph's end comes back as WM_USER+28 to the card's
// window, whose handler calls ProcessEvents. UI thread only.
class CAudio : public CMedia {
    SERIAL_DECLARE(CAudio)

public:
    static constexpr uint8_t kFormatMidi = 50;
    static constexpr uint8_t kFormatOther = 70;

    CAudio();
    ~CAudio() override;

    void SetDefaults() override;
    void Load(Archive& ar) override;
    int OpenInfo(const std::string& path) override;
    void CloseInfo() override;
    int Open(void* card, int reserved) override;
    void Close() override;
    int Play() override;
    void Stop() override;
    void Pause() override;
    void Unload() override;
    int Seek(int ms) override;
    void MovePosition(int deltaMs) override;
    int SwitchOutput(void* card) override;
    int GetPosition() override;
    int GetAbsolutePosition() override;
    int GetLevel(int* sample, int* position) override;
    void SetPitch(double percent, int updateTempo, int rawClock) override;
    int SetPitchBend(double bend) override;
    void ApplyVolume() override;
    void SetOutputVolume(int v) override;
    int GetOutputVolume() override;
    void ApplyBalance() override;
    void Mute() override;
    int ProcessEvents() override;
    int IsIdle() override { return CMedia::IsPlaying() ? 0 : 1; }
    void SetGain(int) override {}
    void SetKeyShift(int) override {}
    void SetBass(int) override {}
    void SetTreble(int) override {}
    void SetMid(int) override {}
    void SetKillBass(int) override {}
    void SetKillTreble(int) override {}
    void SetKillMid(int) override {}

    // The play position from the start point: the media's own, and the player's.
    void SetPosition(int ms);
    // The player's length while open, the stored one otherwise.
    int GetLength();
    CSoundCard* GetOutputCard() const { return m_output; }
    CDShowPlayer& GetPlayer() { return m_player; }

private:
    CSoundCard* m_output = nullptr;
    CDShowPlayer m_player;
};
