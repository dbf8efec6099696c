#pragma once
#include "app/Media.h"

class CVideoOutput;

// A media played in one of the video windows (kind 2): the window owns the
// player, the media forwards its operations to it. Without a window the
// transport calls do nothing. No equaliser, gain, key shift or effects. UI
// thread only.
class CVideo : public CMedia {
    SERIAL_DECLARE(CVideo)

public:
    static constexpr uint8_t kFormatVideo = 100;

    CVideo();
    ~CVideo() override;

    void SetDefaults() override;
    void Load(Archive& ar) override;
    int OpenInfo(const std::string& path) override;
    void CloseInfo() override {}
    int Open(void* window, int reserved) override;
    void Close() override;
    int Play() override;
    void Stop() override;
    void Pause() override;
    void Unload() override;
    int Seek(int ms) override;
    void MovePosition(int deltaMs) override;
    int SwitchOutput(void* window) override;
    int GetPosition() override;
    int GetAbsolutePosition() override;
    int GetLevel(int* sample, int* position) override;
    void SetPitch(double percent, int updateTempo, int rawClock) override;
    int SetPitchBend(double bend) override;
    void ApplyVolume() override;
    void ApplyBalance() override;
    void Mute() override;
    int ProcessEvents() override;
    int IsRunning() override { return CMedia::IsPlaying(); }
    int IsPlayingPaused() override { return CMedia::IsPaused(); }
    int IsIdle() override { return CMedia::IsPlaying() ? 0 : 1; }
    void SetGain(int) override {}
    void SetKeyShift(int) override {}
    void SetBass(int) override {}
    void SetTreble(int) override {}
    void SetMid(int) override {}
    void SetKillBass(int) override {}
    void SetKillTreble(int) override {}
    void SetKillMid(int) override {}

    CVideoOutput* GetWindow() const { return m_window; }

private:
    CVideoOutput* m_window = nullptr;
};
