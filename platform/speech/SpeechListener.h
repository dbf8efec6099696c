#pragma once
// Told when a voice's sound starts and when it has ended (played out or stopped).
// Called on the speech worker thread, or on the thread that stops the voice;
// it must only note the fact (set a flag, post a message), never block.
class SpeechListener {
public:
    virtual ~SpeechListener() = default;
    virtual void speechStarted() = 0;
    virtual void speechDone() = 0;
};
