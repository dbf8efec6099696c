// Cost of one action tick (run every 50 ms on the user-interface thread): a
// long pending list of which only a few actions are due, and sixteen playing
// media whose meters are refreshed. No views and no devices take part.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/Action.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MixClock.h"

namespace {

class BenchClock : public CMixClock {
public:
    std::uint32_t Milliseconds() const override { return now; }
    std::uint32_t now = 100000;
};

void BM_ActionTick(benchmark::State& state)
{
    const int pending = static_cast<int>(state.range(0));
    BenchClock clock;
    CDeckoraDoc doc;
    doc.SetMixClock(&clock);
    doc.AnchorClock(0);
    doc.m_clockRunning = 1;
    std::vector<CMedia*> media;
    for (int i = 0; i < 16; ++i) {
        auto* m = new CMedia;
        m->SetEnd(600000);
        m->SetChannel(i);
        m->Play();
        doc.m_mediaList.push_back(m);
        doc.m_channelSlots[i % 4] = m;
        doc.m_runningList.push_back(new CAction(CAction::kPlay, m));
        media.push_back(m);
    }
    // Future actions only: the walk stops at the first one.
    for (int i = 0; i < pending; ++i) {
        auto* a = new CAction(CAction::kVol, media[static_cast<size_t>(i % 16)]);
        a->SetStart(10000000 + i);
        doc.InsertPending(a);
    }
    for (auto _ : state) {
        // Four due volume changes per tick, as a cross-fade in progress makes.
        const int now = static_cast<int>(doc.GetMixTime());
        for (int i = 0; i < 4; ++i) {
            auto* a = new CAction(CAction::kVol, media[static_cast<size_t>(i)]);
            a->SetParam(0, -(i * 10));
            a->SetStart(now);
            doc.InsertPending(a);
        }
        clock.now += 50;
        benchmark::DoNotOptimize(doc.ActionTick(0));
    }
    doc.DeleteContents();
}

} // namespace

BENCHMARK(BM_ActionTick)->Arg(100)->Arg(1000);
