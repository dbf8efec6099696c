#pragma once
// The process's one espeak-ng instance. espeak-ng keeps global state, so one
// worker thread alone calls it: the worker starts the engine, lists its voices
// and synthesises the jobs it is given, in order, to memory (mono 16-bit PCM at
// kSampleRate). It also runs the watchers it is given about every 10 ms, for
// the voices whose sound is playing.
//
// Contract: any thread may call. voiceNames() and available() wait for the
// engine's start (once, some milliseconds); submit() and watch() never wait for
// synthesis. A job's functions and the watchers run on the worker thread and
// must not block for long: every voice shares this thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SpeechEngine {
public:
    static constexpr uint32_t kSampleRate = 22050;

    struct Job {
        std::string voice; // a listed name; empty: the engine's default voice
        std::string ssml;
        int rate = 0;  // words per minute
        int pitch = 0; // 0..100
        // Polled while synthesising; true stops the job, whose result is then dropped.
        std::function<bool()> cancelled;
        // The synthesised samples (none when synthesis failed), unless cancelled.
        std::function<void(std::vector<int16_t>&&)> done;
    };

    static SpeechEngine& instance();

    bool available();
    std::vector<std::string> voiceNames();
    bool hasVoice(const std::string& name);
    // The listed name of the voice an empty name stands for.
    std::string defaultVoiceName();

    void submit(Job job);
    // `poll` runs on the worker until it returns false.
    void watch(std::function<bool()> poll);

    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

private:
    SpeechEngine();
    ~SpeechEngine();

    void run();
    void start();
    void synthesise(Job& job);

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_started;
    bool m_ready = false;
    bool m_available = false;
    bool m_quit = false;
    std::vector<std::string> m_voices;
    std::string m_defaultVoice;
    std::deque<Job> m_jobs;
    std::vector<std::function<bool()>> m_newWatchers;
    std::thread m_worker;

    // Worker only.
    std::vector<std::function<bool()>> m_watchers;
    std::string m_loadedVoice;
    bool m_voiceLoaded = false;
};
