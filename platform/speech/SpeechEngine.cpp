/*
 * Turns SSML jobs into PCM samples on one background thread. Callers append jobs and watchers to
 * queues under m_lock and signal m_wake; run() takes them out and works on them with the lock
 * released. During espeak_Synth the samples come back through OnSamples into g_target, from where
 * synthesise() hands them to the job's done function. start() runs once on the worker before any
 * job and publishes its results with m_ready, which the query methods wait for.
 */
#include "platform/speech/SpeechEngine.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <chrono>

#include "platform/speech/SpeechLimits.h"

namespace {

// What the synthesis callback fills: touched by the worker thread only.
struct SynthesisTarget {
    const SpeechEngine::Job* job = nullptr;
    std::vector<int16_t> pcm;
};
SynthesisTarget g_target;

// Called by espeak-ng during espeak_Synth, once per chunk of samples; a call may carry none.
// Returning 1 stops the synthesis, 0 lets it go on, so a cancelled job ends at its next chunk.
int OnSamples(short* samples, int count, espeak_EVENT*)
{
    if (!g_target.job)
        return 1;
    if (samples && count > 0)
        g_target.pcm.insert(g_target.pcm.end(), samples, samples + count);
    return g_target.job->cancelled && g_target.job->cancelled() ? 1 : 0;
}

} // namespace

SpeechEngine& SpeechEngine::instance()
{
    static SpeechEngine engine;
    return engine;
}

SpeechEngine::SpeechEngine()
{
    // Started in the body because m_watchers, m_loadedVoice and m_voiceLoaded are declared after
    // m_worker and must be constructed before run() uses them.
    m_worker = std::thread(&SpeechEngine::run, this);
}

SpeechEngine::~SpeechEngine()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep. The batch in hand is finished first; jobs still queued are dropped without a
        // call to done.
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

bool SpeechEngine::available()
{
    std::unique_lock<std::mutex> lock(m_lock);
    // m_ready is also set when the start failed, so this wait ends either way.
    m_started.wait(lock, [this] { return m_ready; });
    return m_available;
}

std::vector<std::string> SpeechEngine::voiceNames()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_started.wait(lock, [this] { return m_ready; });
    return m_voices;
}

bool SpeechEngine::hasVoice(const std::string& name)
{
    const std::vector<std::string> names = voiceNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string SpeechEngine::defaultVoiceName()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_started.wait(lock, [this] { return m_ready; });
    return m_defaultVoice;
}

void SpeechEngine::submit(Job job)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void SpeechEngine::watch(std::function<bool()> poll)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_newWatchers.push_back(std::move(poll));
    }
    m_wake.notify_all();
}

void SpeechEngine::start()
{
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    bool ok = espeak_ng_Initialize(&context) == ENS_OK;
    espeak_ng_ClearErrorContext(&context);
    // Synchronous output makes espeak_Synth return only after the last samples were delivered,
    // which synthesise() relies on. Another sample rate counts as a failed start, since callers
    // play the samples at kSampleRate.
    ok = ok && espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) == ENS_OK
        && espeak_ng_GetSampleRate() == int(kSampleRate);
    std::vector<std::string> names;
    std::string defaultVoice;
    if (ok) {
        espeak_SetSynthCallback(&OnSamples);
        if (const espeak_VOICE** voices = espeak_ListVoices(nullptr))
            for (; *voices; ++voices)
                if ((*voices)->name)
                    names.emplace_back((*voices)->name);
        // An empty job voice means this one; loading it here reveals the name it is listed under.
        if (espeak_SetVoiceByName(ESPEAKNG_DEFAULT_VOICE) == EE_OK)
            if (const espeak_VOICE* current = espeak_GetCurrentVoice(); current && current->name)
                defaultVoice = current->name;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_available = ok;
    m_voices = std::move(names);
    m_defaultVoice = std::move(defaultVoice);
    m_ready = true;
    m_started.notify_all();
}

void SpeechEngine::run()
{
    start();
    for (;;) {
        std::unique_lock<std::mutex> lock(m_lock);
        auto due = [this] { return m_quit || !m_jobs.empty() || !m_newWatchers.empty(); };
        // Without watchers the worker sleeps until signalled; with some it wakes at least every 10
        // ms to poll them.
        if (m_watchers.empty())
            m_wake.wait(lock, due);
        else
            m_wake.wait_for(lock, std::chrono::milliseconds(10), due);
        if (m_quit)
            break;
        std::deque<Job> jobs;
        // Emptying the queue in one swap keeps the lock short and lets job functions and watchers
        // call submit() or watch() without deadlock.
        jobs.swap(m_jobs);
        for (auto& w : m_newWatchers)
            m_watchers.push_back(std::move(w));
        m_newWatchers.clear();
        lock.unlock();

        for (Job& job : jobs) {
            if (job.cancelled && job.cancelled())
                continue;
            synthesise(job);
        }
        m_watchers.erase(std::remove_if(m_watchers.begin(), m_watchers.end(), [](auto& poll) { return !poll(); }),
                         m_watchers.end());
    }
    m_watchers.clear();
    if (m_available)
        espeak_ng_Terminate();
}

void SpeechEngine::synthesise(Job& job)
{
    g_target.pcm.clear();
    if (m_available) {
        const std::string voice = job.voice.empty() ? std::string(ESPEAKNG_DEFAULT_VOICE) : job.voice;
        // Voice loading is skipped when the name is unchanged. After a failed load m_voiceLoaded
        // is false, so the next job tries again.
        if (!m_voiceLoaded || voice != m_loadedVoice) {
            m_voiceLoaded = espeak_SetVoiceByName(voice.c_str()) == EE_OK;
            m_loadedVoice = voice;
        }
        if (m_voiceLoaded) {
            // Out-of-range settings are pulled to the nearest limit: a rate left at 0 is spoken at
            // 80 words per minute.
            espeak_SetParameter(espeakRATE, std::clamp(job.rate, kSpeechMinRate, kSpeechMaxRate), 0);
            espeak_SetParameter(espeakPITCH, std::clamp(job.pitch, kSpeechMinPitch, kSpeechMaxPitch), 0);
            espeak_SetParameter(espeakVOLUME, 100, 0);
            g_target.job = &job;
            // The size passed includes the terminating zero, hence the + 1.
            if (espeak_Synth(job.ssml.c_str(), job.ssml.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakSSML,
                             nullptr, nullptr)
                != EE_OK)
                g_target.pcm.clear();
            g_target.job = nullptr;
        }
    }
    std::vector<int16_t> pcm;
    pcm.swap(g_target.pcm);
    // A job stopped midway has only part of its samples, so it must not reach done. A failed one
    // does, with an empty vector.
    if (job.cancelled && job.cancelled())
        return;
    if (job.done)
        job.done(std::move(pcm));
}
