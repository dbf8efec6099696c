// The media list over a base of 10,000 media: sorting (keys, renumbering and
// the document's new order included), the full reload, and painting a full-HD
// report view at the top and at the end of the list.
#include "BenchApp.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "views/DeckoraView.h"
#include "views/library/MediaListSort.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kMediaCount = 10000;

// A document of 10,000 file-less music media whose titles and authors repeat
// (about 400 authors), with tempos, so ties and the tempo tie-break both occur.
struct MediaListRig {
    MediaListRig()
    {
        BenchApp();
        doc = new CDeckoraDoc; // the application deletes it
        std::mt19937 random(7);
        std::uniform_int_distribution<int> letter('a', 'z');
        for (int i = 0; i < kMediaCount; ++i) {
            CMedia* m = CDeckoraDoc::CreateMedia(CMedia::kMusic);
            std::string title;
            for (int c = 0; c < 12; ++c)
                title += static_cast<char>(letter(random));
            m->SetTitle(title);
            m->SetAuthor("Author " + std::to_string(random() % 400));
            m->SetGenre("House");
            m->SetTagTempo(static_cast<float>(90 + random() % 60));
            m->SetLength(180000);
            m->SetEnd(180000);
            doc->InsertMedia(doc->GetMediaCount(), m);
        }
        view = std::make_unique<CDeckoraView>();
        view->resize(1920, 1080);
        doc->UpdateAllViews(nullptr, 0, nullptr);
    }
    ~MediaListRig()
    {
        view.reset();
        doc->DeleteContents();
    }

    // Back to the document's first order, shuffled again, so each sort starts unsorted.
    void Unsort(unsigned seed)
    {
        std::mt19937 random(seed);
        std::shuffle(doc->m_mediaList.begin(), doc->m_mediaList.end(), random);
        for (int i = 0; i < doc->GetMediaCount(); ++i)
            doc->m_mediaList[static_cast<std::size_t>(i)]->SetListIndex(i);
        doc->UpdateAllViews(nullptr, 0, nullptr);
    }

    CDeckoraApp app;
    CDeckoraDoc* doc = nullptr;
    std::unique_ptr<CDeckoraView> view;
};

void SortBy(benchmark::State& state, int command, int bpmIncrease)
{
    MediaListRig rig;
    rig.view->GetSort().m_bpmIncrease = bpmIncrease;
    unsigned seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        rig.Unsort(seed++);
        state.ResumeTiming();
        rig.view->OnSortCommand(command);
    }
}

void BM_MediaListSortByTitle(benchmark::State& state)
{
    SortBy(state, CMediaListSort::kName, 0);
}
BENCHMARK(BM_MediaListSortByTitle)->Unit(benchmark::kMillisecond);

void BM_MediaListSortByAuthorWithTempoTieBreak(benchmark::State& state)
{
    SortBy(state, CMediaListSort::kAuthor, 1);
}
BENCHMARK(BM_MediaListSortByAuthorWithTempoTieBreak)->Unit(benchmark::kMillisecond);

void BM_MediaListReload(benchmark::State& state)
{
    MediaListRig rig;
    for (auto _ : state)
        rig.view->OnUpdate(nullptr, 0, nullptr);
}
BENCHMARK(BM_MediaListReload)->Unit(benchmark::kMillisecond);

// One full paint of the report view's visible rows into an image (state.range(0): 1 = at the end).
void BM_MediaListRepaintFullHd(benchmark::State& state)
{
    MediaListRig rig;
    rig.view->SetViewMode(true);
    rig.view->show();
    QApplication::processEvents();
    QTreeView* report = rig.view->GetReportView();
    if (state.range(0))
        report->scrollToBottom();
    else
        report->scrollToTop();
    QApplication::processEvents();
    QImage image(rig.view->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        rig.view->render(&painter);
    }
}
BENCHMARK(BM_MediaListRepaintFullHd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
