#pragma once
#include <atomic>

#include "platform/speech/SpeechListener.h"

// A voice's notification sink: the speaking flag, 1 from the start of a text
// until its sound has ended. The speech layer sets it from its worker thread;
// the user-interface thread reads it.
class CSpeechNotifySink : public SpeechListener {
public:
    int TextDataStarted()
    {
        m_speaking.store(1);
        return 0;
    }
    int TextDataDone()
    {
        m_speaking.store(0);
        return 0;
    }
    int IsSpeaking() const { return m_speaking.load(); }
    void SetSpeaking(int speaking) { m_speaking.store(speaking); }

    void speechStarted() override { TextDataStarted(); }
    void speechDone() override { TextDataDone(); }

private:
    std::atomic<int> m_speaking{0};
};
