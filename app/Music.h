#pragma once
#include "app/Media.h"

// A media the program plays itself through its own deck engine (kind 1).
// Until the deck engine exists it can be catalogued, stored and loaded, but
// opening it fails cleanly (open flag 2).
class CMusic : public CMedia {
public:
    CMusic();
    ~CMusic() override;

    void SetDefaults() override;
    int OpenInfo(const std::string& path) override;
    int Open(void* output, int reserved) override;

    int IsOffline() const { return m_offline; }
    void SetOffline(int on) { m_offline = on; }
    int GetUseDirectShow() const { return m_useDirectShow; }
    void SetUseDirectShow(int on) { m_useDirectShow = on; }

protected:
    int m_useDirectShow = 0;
    int m_offline = 0;
    int m_savedVolume = 0;
    int m_savedBalance = 0;
};
