// The sequencer over a long night's recording of 5,000 actions: the full
// reload, and one action-engine tick writing "Time past" for 16 running events
// into a shown view (each a new second, so every cell is reported changed).
#include "BenchApp.h"
#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "views/ActionView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kActionCount = 5000;
constexpr int kRunning = 16;

// 50 media, each played and then moved, faded and stopped over the night.
struct SequencerRig {
    SequencerRig()
    {
        BenchApp();
        doc = new CDeckoraDoc; // the application deletes it
        for (int i = 0; i < 50; ++i) {
            CMedia* m = CDeckoraDoc::CreateMedia(CMedia::kMusic);
            m->SetTitle("Track " + std::to_string(i));
            m->SetLength(240000);
            m->SetEnd(240000);
            doc->InsertMedia(doc->GetMediaCount(), m);
        }
        const int types[] = {CAction::kPlay, CAction::kVol, CAction::kBass, CAction::kPitch, CAction::kStop};
        for (int i = 0; i < kActionCount; ++i) {
            CAction action(static_cast<std::uint32_t>(types[i % 5]), doc->m_mediaList[static_cast<std::size_t>(i / 100)]);
            action.SetStart(i * 7000);
            action.SetLength(i % 5 == 0 ? 240000 : 0);
            doc->m_sequence.AddSorted(&action, 0);
        }
        view = std::make_unique<CActionView>();
        view->resize(1920, 1080);
        doc->UpdateAllViews(nullptr, 0, nullptr);
    }
    ~SequencerRig()
    {
        view.reset();
        doc->DeleteContents();
    }

    CDeckoraApp app;
    CDeckoraDoc* doc = nullptr;
    std::unique_ptr<CActionView> view;
};

void BM_SequencerReload5000(benchmark::State& state)
{
    SequencerRig rig;
    for (auto _ : state)
        rig.view->ReloadRows();
}
BENCHMARK(BM_SequencerReload5000)->Unit(benchmark::kMillisecond);

void BM_SequencerTimePastTick16(benchmark::State& state)
{
    SequencerRig rig;
    rig.view->show();
    QApplication::processEvents();
    int ms = 0;
    for (auto _ : state) {
        ms += 1000;
        for (int i = 0; i < kRunning; ++i)
            rig.view->SetElapsedText(i * 5, ms + i);
    }
}
BENCHMARK(BM_SequencerTimePastTick16)->Unit(benchmark::kMicrosecond);

} // namespace
