#pragma once
#include "app/Media.h"

// A media played in one of the video windows (kind 2). Opening fails cleanly until
// the video windows exist.
class CVideo : public CMedia {
    SERIAL_DECLARE(CVideo)

public:
    CVideo();
    ~CVideo() override;

    void SetDefaults() override;
    void Load(Archive& ar) override;
    int OpenInfo(const std::string& path) override;
    int Open(void* window, int reserved) override;
    int IsRunning() override { return CMedia::IsPlaying(); }
    int IsPlayingPaused() override { return CMedia::IsPaused(); }
    int IsIdle() override { return CMedia::IsPlaying() ? 0 : 1; }
};
