// Media ids stay unique and found whatever the order of inserts, removals,
// reinsertion of a removed media, reordering and opening a saved base.
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/MessageBox.h"
#include "app/Music.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Media whose title, size and time give one id, as copies of one file do.
CMedia* Twin()
{
    auto* music = new CMusic;
    music->SetTitle("Same");
    music->SetStreamSize(1000);
    return music;
}

void ExpectEveryIdUniqueAndFound(CDeckoraDoc& doc)
{
    std::set<std::uint32_t> ids;
    for (CMedia* media : doc.m_mediaList) {
        ASSERT_NE(media, nullptr);
        EXPECT_TRUE(ids.insert(media->GetMediaId()).second) << "id " << media->GetMediaId() << " twice";
        EXPECT_EQ(doc.FindMediaById(media->GetMediaId()), media);
    }
}

enum class Step { Insert, InsertFront, RemoveFirst, RemoveLast, ReinsertRemoved, Reverse, SaveAndOpen };

struct Walk {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Walk& walk, std::ostream* os)
{
    *os << walk.name;
}

class MediaIdIndex : public ::testing::TestWithParam<Walk> {
protected:
    MediaIdIndex()
    {
        SetMessageBoxHook([](const std::string&, unsigned) { return static_cast<int>(IDOK); });
        app.m_settings.channelCount = 4;
        doc.m_loadSlotsOnOpen = 0;
        doc.OnNewDocument();
    }
    ~MediaIdIndex() override
    {
        doc.DeleteContents();
        for (CMedia* media : removed)
            delete media;
        SetMessageBoxHook(nullptr);
    }

    void Run(Step step)
    {
        switch (step) {
        case Step::Insert:
            doc.InsertMedia(doc.GetMediaCount(), Twin());
            break;
        case Step::InsertFront:
            doc.InsertMedia(0, Twin());
            break;
        case Step::RemoveFirst:
        case Step::RemoveLast: {
            const int at = step == Step::RemoveFirst ? 0 : doc.GetMediaCount() - 1;
            CMedia* media = doc.m_mediaList[static_cast<std::size_t>(at)];
            const std::uint32_t id = media->GetMediaId();
            doc.RemoveMediaAt(at);
            removed.push_back(media);
            EXPECT_EQ(doc.FindMediaById(id), nullptr);
            break;
        }
        case Step::ReinsertRemoved:
            if (!removed.empty()) {
                doc.InsertMedia(1, removed.back());
                removed.pop_back();
            }
            break;
        case Step::Reverse:
            // The list's own reorder (a sort or a cut and paste) permutes the rows.
            std::reverse(doc.m_mediaList.begin(), doc.m_mediaList.end());
            break;
        case Step::SaveAndOpen: {
            const std::string path = (dir.path() / "base.tvl").string();
            ASSERT_EQ(doc.OnSaveDocument(path), 1);
            ASSERT_EQ(doc.OnOpenDocument(path), 1);
            break;
        }
        }
    }

    CDeckoraApp app;
    CDeckoraDoc doc;
    TempDir dir;
    std::vector<CMedia*> removed;
};

TEST_P(MediaIdIndex, KeepsEveryIdUniqueAndFound)
{
    for (Step step : GetParam().steps) {
        Run(step);
        ExpectEveryIdUniqueAndFound(doc);
    }
}

const Walk kWalks[] = {
    {"TwinsInserted", {Step::Insert, Step::Insert, Step::Insert, Step::InsertFront, Step::Insert}},
    {"RemovedAndInsertedAgain",
     {Step::Insert, Step::Insert, Step::Insert, Step::RemoveFirst, Step::Insert, Step::RemoveLast,
      Step::ReinsertRemoved, Step::Insert}},
    {"ReorderedThenChanged", {Step::Insert, Step::Insert, Step::Insert, Step::Reverse, Step::RemoveFirst, Step::Insert}},
    {"OpenedThenChanged",
     {Step::Insert, Step::Insert, Step::InsertFront, Step::SaveAndOpen, Step::Insert, Step::RemoveLast,
      Step::ReinsertRemoved, Step::SaveAndOpen}},
};

INSTANTIATE_TEST_SUITE_P(Walks, MediaIdIndex, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

// Hundreds of media with one title and size take ids side by side, which share
// probe runs of the index: removing them from the middle of the list, in a
// shuffled order, must leave every other id found and the removed ones gone.
using MediaIdChurn = MediaIdIndex;
TEST_F(MediaIdChurn, MediaRemovedFromTheMiddleLeaveTheOthersFound)
{
    for (int i = 0; i < 400; ++i)
        doc.InsertMedia(doc.GetMediaCount(), Twin());
    ExpectEveryIdUniqueAndFound(doc);
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const int at = static_cast<int>(random() % static_cast<unsigned>(doc.GetMediaCount()));
        CMedia* media = doc.m_mediaList[static_cast<std::size_t>(at)];
        const std::uint32_t id = media->GetMediaId();
        doc.RemoveMediaAt(at);
        removed.push_back(media);
        ASSERT_EQ(doc.FindMediaById(id), nullptr) << "round " << round;
        if (round % 3 == 0)
            doc.InsertMedia(doc.GetMediaCount(), Twin());
        if (round % 50 == 0)
            ExpectEveryIdUniqueAndFound(doc);
    }
    ExpectEveryIdUniqueAndFound(doc);
}

// A base written elsewhere may name one id twice: the first media in the list
// answers, and after it goes, the other.
TEST(MediaIdIndexShared, TheFirstOfTwoMediaWithOneIdAnswersThenTheOther)
{
    CDeckoraDoc doc;
    auto* first = new CMusic;
    auto* second = new CMusic;
    first->SetMediaId(42);
    second->SetMediaId(42);
    doc.m_mediaList = {first, second};
    EXPECT_EQ(doc.FindMediaById(42), first);
    doc.RemoveMediaAt(0);
    delete first;
    EXPECT_EQ(doc.FindMediaById(42), second);
    doc.DeleteContents();
}

} // namespace
