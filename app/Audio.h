#pragma once
#include "app/Media.h"

// A media played through a media graph on a sound device (kind 8): MIDI files and
// formats the deck engine does not take. Opening fails cleanly until the graph
// player exists.
class CAudio : public CMedia {
    SERIAL_DECLARE(CAudio)

public:
    CAudio();
    ~CAudio() override;

    void SetDefaults() override;
    void Load(Archive& ar) override;
    int OpenInfo(const std::string& path) override;
    int Open(void* card, int reserved) override;
};
