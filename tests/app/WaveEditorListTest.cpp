// Opening wave editors: the window made through the views' factory, the
// media loaded in full-buffer mode, the editors cascading down the main window.
#include "app/DeckoraDoc.h"
#include "app/MainWindow.h"
#include "app/WaveEditorWindow.h"

#include "ActionEngineFixture.h"
#include "FakeMainWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace engine_test;

namespace {

struct Made {
    CWindowRect rect;
    CMainWindow* parent = nullptr;
    CMedia* media = nullptr;
    bool deleted = false;
};

class FakeEditor : public CWaveEditorWindow {
public:
    FakeEditor(Made* made, bool refuse) : m_made(made), m_refuse(refuse) {}
    ~FakeEditor() override { m_made->deleted = true; }
    int Create(const CWindowRect& rect, CMainWindow* parent, CMedia* media) override
    {
        m_made->rect = rect;
        m_made->parent = parent;
        m_made->media = media;
        return m_refuse ? 0 : 1;
    }

private:
    Made* m_made;
    bool m_refuse;
};

class FakeFactory : public CWaveEditorFactory {
public:
    CWaveEditorWindow* NewWaveEditor() override
    {
        if (refuseObject)
            return nullptr;
        made.push_back(std::make_unique<Made>());
        auto* editor = new FakeEditor(made.back().get(), refuseCreate);
        editors.push_back(editor);
        return editor;
    }
    std::vector<std::unique_ptr<Made>> made;
    std::vector<FakeEditor*> editors; // the media's views; freed by the test
    bool refuseObject = false;
    bool refuseCreate = false;
};

class WaveEditorListTest : public EngineTest {
protected:
    WaveEditorListTest()
    {
        m_app->m_pMainFrame = &frame;
        m_app->m_pWaveEditorFactory = &factory;
    }
    ~WaveEditorListTest() override
    {
        for (CMedia* m : doc->m_mediaList)
            if (m)
                m->SetAttachedWindow(nullptr);
        for (size_t i = 0; i < factory.editors.size(); ++i)
            if (!factory.made[i]->deleted)
                delete factory.editors[i];
        m_app->m_pMainFrame = nullptr;
        m_app->m_pWaveEditorFactory = nullptr;
    }
    apptest::FakeMainWindow frame;
    FakeFactory factory;
};

} // namespace

// Width: the client's; height: a fifth of it; from 20 px in, five places down,
// the sixth editor at the first place again.
TEST_F(WaveEditorListTest, EditorsCascadeDownTheMainWindow)
{
    const int tops[] = {50, 190, 330, 470, 610, 50};
    for (int i = 0; i < 6; ++i) {
        TestMedia* m = AddMedia(i % 4);
        ASSERT_EQ(doc->OpenWaveEditor(m), 1) << i;
        const Made& made = *factory.made.back();
        EXPECT_EQ(made.rect.left, 30) << i;
        EXPECT_EQ(made.rect.right, 1010) << i;
        EXPECT_EQ(made.rect.top, tops[i]) << i;
        EXPECT_EQ(made.rect.bottom, tops[i] + 160) << i;
        EXPECT_EQ(made.parent, &frame);
        EXPECT_EQ(made.media, m);
        EXPECT_EQ(m->GetAttachedWindow(), factory.editors.back());
        EXPECT_EQ(m->IsFullBufferMode(), 1);
        EXPECT_EQ(m->GetOpenFlag() & 1, 1) << "loaded";
    }
    EXPECT_EQ(doc->m_waveEditorList.size(), 6u);

    // A small client area: at least 200 wide and 100 high.
    frame.client = {0, 0, 100, 100};
    ASSERT_EQ(doc->OpenWaveEditor(AddMedia()), 1);
    const Made& small = *factory.made.back();
    EXPECT_EQ(small.rect.right - 0, 200);
    EXPECT_EQ(small.rect.bottom - small.rect.top, 100);
    EXPECT_EQ(small.rect.top, 20 + 1 * 80);

    CMedia* first = doc->m_waveEditorList.front();
    doc->RemoveWaveEditorMedia(first);
    EXPECT_EQ(doc->m_waveEditorList.size(), 6u);
    EXPECT_EQ(std::count(doc->m_waveEditorList.begin(), doc->m_waveEditorList.end(), first), 0);
}

// A window that cannot be made: nothing kept, the deck back in the buffer mode
// it had, the load stays.
TEST_F(WaveEditorListTest, AWindowThatCannotBeMade)
{
    TestMedia* m = AddMedia();
    factory.refuseCreate = true;
    EXPECT_EQ(doc->OpenWaveEditor(m), 0);
    EXPECT_TRUE(factory.made.back()->deleted);
    EXPECT_EQ(m->GetAttachedWindow(), nullptr);
    EXPECT_EQ(m->IsFullBufferMode(), 0);
    EXPECT_EQ(m->GetOpenFlag() & 1, 1);
    EXPECT_TRUE(doc->m_waveEditorList.empty());

    factory.refuseCreate = false;
    factory.refuseObject = true;
    EXPECT_EQ(doc->OpenWaveEditor(m), 0);
    EXPECT_EQ(doc->OpenWaveEditor(nullptr), 0);
    factory.refuseObject = false;
    m_app->m_pWaveEditorFactory = nullptr;
    EXPECT_EQ(doc->OpenWaveEditor(m), 0);
    m_app->m_pWaveEditorFactory = &factory;
    m_app->m_pMainFrame = nullptr;
    EXPECT_EQ(doc->OpenWaveEditor(m), 0);
    EXPECT_TRUE(doc->m_waveEditorList.empty());
}
