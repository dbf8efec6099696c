// Rendering a ten-minute mix into a file: four MP3 tracks on four channels,
// each cross-faded into the next over 40 s of volume moves, all with the
// three-band equaliser on and one with an echo. "x_real_time" is minutes of
// mix rendered per minute of wall time (goal: WAV 20 or more, MP3 at 128 kbit/s
// 10 or more, on one core). Where the time goes: "decode_chain" reads every
// track's samples as the render does (decoder, resampler, equaliser, echo)
// without the mix; "encode" is the MP3 encoder alone on ten minutes of PCM;
// the rest of a render is the action engine, the sums and the writing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Action.h"
#include "app/DeckoraDoc.h"
#include "app/MixClock.h"
#include "app/Music.h"
#include "audio/EffectFactory.h"
#include "audio/Effects.h"
#include "audio/Mp3FileEncoder.h"
#include "audio/StagedOutputFile.h"
#include "platform/encoder/Mp3EncoderLibrary.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

constexpr int kRate = 44100;
constexpr int kMixMs = 600000;
constexpr int kTrackMs = 180000;
constexpr int kFadeMs = 40000;
constexpr int kTrackStarts[4] = {0, 140000, 280000, 420000};

class BenchClock : public CMixClock {
public:
    std::uint32_t Milliseconds() const override { return 1000000; }
};

// Music-like stereo: two tones a fifth apart over quiet noise.
std::vector<int16_t> TrackPcm(int frames, double base, uint32_t seed)
{
    std::vector<int16_t> pcm(2 * size_t(frames));
    for (int i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double t = double(i) / kRate;
        const double v = 6000 * std::sin(2 * M_PI * base * t) + 4000 * std::sin(2 * M_PI * base * 1.5 * t) +
                         double(int32_t(seed >> 16)) / 32;
        pcm[2 * size_t(i)] = int16_t(v);
        pcm[2 * size_t(i) + 1] = int16_t(-v);
    }
    return pcm;
}

void EncodeFile(const std::string& path, const std::vector<int16_t>& pcm)
{
    CStagedOutputFile out;
    CMp3FileEncoder encoder(1);
    Mp3EncoderConfig config;
    if (!out.Begin(path) || encoder.Load() != 0 || !encoder.Start(config, out.GetFd()))
        return;
    std::vector<int16_t> block(encoder.GetChunkValues() + 1);
    for (size_t at = 0; at < pcm.size(); at += encoder.GetChunkValues()) {
        const size_t n = std::min<size_t>(encoder.GetChunkValues(), pcm.size() - at);
        std::copy(pcm.begin() + long(at), pcm.begin() + long(at + n), block.begin());
        encoder.Encode(block.data(), uint32_t(n));
    }
    encoder.Finish();
    out.Commit();
}

// The four tracks, made once per run.
const QTemporaryDir& Tracks()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < 4; ++i)
            EncodeFile(dir.filePath(QString("track%1.mp3").arg(i)).toStdString(),
                       TrackPcm(kRate * (kTrackMs / 1000), 110.0 * (i + 2), 7u + uint32_t(i)));
    }
    return dir;
}

struct Mix {
    BenchClock clock;
    CDeckoraDoc doc;
    std::vector<CMusic*> tracks;

    Mix()
    {
        doc.SetMixClock(&clock);
        const double corners[3][2] = {{20, 500}, {200, 5000}, {2000, 20000}};
        for (int b = 0; b < 3; ++b) {
            doc.m_filters[3 + b].Set(0x1482, 2, corners[b][0], corners[b][1], 0, 0);
            doc.m_filters[3 + b].Design();
        }
        for (int i = 0; i < 4; ++i) {
            auto* m = new CMusic;
            m->SetFile(Tracks().filePath(QString("track%1.mp3").arg(i)).toStdString(), "t", kRate, kTrackMs, 0);
            m->SetMediaId(uint32_t(i + 1));
            m->SetChannel(i);
            m->SetBass(30);
            m->SetMid(-20);
            m->SetTreble(40);
            if (i == 1) {
                CEffects* echo = CreateEffect(CEffects::typeEcho);
                echo->m_slot = 1;
                echo->m_enabled = 1;
                m->AddEffect(echo);
            }
            doc.m_mediaList.push_back(m);
            tracks.push_back(m);
        }
        for (int i = 0; i < 4; ++i) {
            Add(CAction::kPlay, tracks[size_t(i)], kTrackStarts[i], kTrackMs, 0);
            if (i == 3)
                break;
            // The cross-fade into the next track: both move every 500 ms.
            const int from = kTrackStarts[i + 1];
            for (int t = 0; t <= kFadeMs; t += 500) {
                Add(CAction::kVol, tracks[size_t(i)], from + t, 0, -1000 * t / kFadeMs);
                Add(CAction::kVol, tracks[size_t(i) + 1], from + t, 0, -1000 + 1000 * t / kFadeMs);
            }
            Add(CAction::kStop, tracks[size_t(i)], from + kFadeMs, 0, 0);
        }
        // The sequence runs in its order: by start, so each next track plays
        // while the one before still fades out.
        std::stable_sort(pending.begin(), pending.end(),
                         [](const CAction& a, const CAction& b) { return a.GetStart() < b.GetStart(); });
        for (const CAction& action : pending)
            doc.m_sequence.InsertCopyAt(doc.m_sequence.GetSize(), &action);
    }
    ~Mix() { doc.DeleteContents(); }

    void Add(int type, CMedia* media, int start, int length, int value)
    {
        CAction action(static_cast<std::uint32_t>(type), media);
        action.SetStart(start);
        action.SetLength(length);
        action.SetParam(0, value);
        pending.push_back(action);
    }

    std::vector<CAction> pending;
};

void Render(benchmark::State& state, const char* name)
{
    Mix mix;
    const std::string out = QDir(Tracks().path()).filePath(name).toStdString();
    for (auto _ : state)
        if (mix.doc.SaveMix(out, 0, kMixMs, 0, 128, 0, 1, 1, 0, 0) != 1)
            state.SkipWithError("the render failed");
    state.counters["x_real_time"] =
        benchmark::Counter(kMixMs / 1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MixRenderWav(benchmark::State& state) { Render(state, "mix.wav"); }
void BM_MixRenderMp3(benchmark::State& state) { Render(state, "mix.mp3"); }

void BM_MixDecodeChain(benchmark::State& state)
{
    Mix mix;
    std::vector<int16_t> block(44 * 2);
    for (auto _ : state) {
        for (CMusic* m : mix.tracks) {
            m->SetOffline(1);
            m->SetDesigns(&mix.doc.m_filters[3], &mix.doc.m_filters[4], &mix.doc.m_filters[5], nullptr, nullptr,
                          nullptr);
            if (!m->Open(nullptr, 0))
                state.SkipWithError("a track would not open");
            m->Play();
            while (m->ReadMixSamples(block.data(), 44) == 44)
                benchmark::DoNotOptimize(block.data());
            m->Stop();
            m->Close();
        }
    }
    // Minutes of mix whose sources were read, per minute: the render's share.
    state.counters["x_real_time"] =
        benchmark::Counter(kMixMs / 1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MixEncode(benchmark::State& state)
{
    const std::vector<int16_t> pcm = TrackPcm(kRate * 60, 330.0, 3u);
    const std::string out = QDir(Tracks().path()).filePath("encode.mp3").toStdString();
    for (auto _ : state) {
        CStagedOutputFile file;
        CMp3FileEncoder encoder(1);
        Mp3EncoderConfig config;
        config.mode = 1;
        if (!file.Begin(out) || encoder.Load() != 0 || !encoder.Start(config, file.GetFd())) {
            state.SkipWithError("no encoder");
            break;
        }
        std::vector<int16_t> block(encoder.GetChunkValues() + 1);
        for (int minute = 0; minute < kMixMs / 60000; ++minute) {
            for (size_t at = 0; at + encoder.GetChunkValues() <= pcm.size(); at += encoder.GetChunkValues()) {
                std::copy(pcm.begin() + long(at), pcm.begin() + long(at + encoder.GetChunkValues()), block.begin());
                encoder.Encode(block.data(), encoder.GetChunkValues());
            }
        }
        encoder.Finish();
    }
    state.counters["x_real_time"] =
        benchmark::Counter(kMixMs / 1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_MixRenderWav)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_MixRenderMp3)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_MixDecodeChain)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_MixEncode)->Iterations(1)->Unit(benchmark::kSecond);
