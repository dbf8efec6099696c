#pragma once
// The arithmetic of scratching a frame with the mouse: the play rate follows
// the mouse's speed, turns restart at a quarter of the sample rate, the rate
// decays while the mouse rests and a stop comes after a long rest. Times are
// handed in (ms), so tests drive it with their own clock. No window, no engine:
// the wave display applies what each step returns. UI thread only.
#include <cstdint>

// The application-wide scratch settings (not saved).
struct CScratchSettings {
    int volumeMode = 2; // 0 fast (-300), 1 slow (-100), 2 none
    int downMode = 2;   // 0 fast, 1 slow, 2 none
    int moveMode = 1;   // 0 fast, 1 medium, 2 slow
    int stopSwitch = 0;
    int displayMode = 3;

    int MinStepMs() const { return moveMode == 0 ? 10 : moveMode == 1 ? 20 : 30; }
    // 0 when the rate does not decay.
    int DownPeriodMs() const { return downMode == 0 ? 200 : downMode == 1 ? 400 : 0; }
    int StopPeriodMs() const { return downMode == 0 ? 1000 : downMode == 1 ? 3000 : 500; }
};

class CScratchControl {
public:
    static constexpr int kMinRate = 100;
    static constexpr int kMaxRate = 100000;

    // What one mouse step asks of the deck.
    struct Step {
        bool taken = false;          // false: the move was too small or too early
        bool returnToAnchor = false; // the mouse crossed the anchor from left to right
        bool setRate = false;
        int rate = 0;
        int direction = 1;
        bool setVolume = false;
        int volume = 0;
    };

    // Button down at x (the anchor) and y, with the media's volume to come back to.
    void Begin(int x, int y, std::uint32_t now, int savedVolume);
    // A mouse move; `frequency` is the deck's present output frequency.
    Step Move(int x, int y, std::uint32_t now, const CScratchSettings& settings, int sampleRate, int width,
              int height, int frequency);
    // The down timer: the decayed rate, or 0 when it stays.
    int DownTick(std::uint32_t now, const CScratchSettings& settings, int sampleRate);
    // The stop timer: true when a stop is due (the step time restarts).
    bool StopTick(std::uint32_t now, const CScratchSettings& settings);

    int GetRate() const { return m_rate; }

private:
    int m_anchorX = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_rate = 0;
    int m_lastDirection = 1;
    int m_savedVolume = 0;
    std::uint32_t m_stepTime = 0;
};
