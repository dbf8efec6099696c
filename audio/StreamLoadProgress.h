#pragma once
#include <cstdint>

// Told how far a stream's LoadRange has read, so a caller can show progress.
class StreamLoadProgress {
public:
    virtual ~StreamLoadProgress() = default;
    virtual void OnLoadProgress(uint64_t bytesDone, uint64_t bytesTotal) = 0;
};
