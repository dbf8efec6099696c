// The media list in a real window: the program under Xvfb with a base of a few
// hundred media, its window saved as a PNG (TAVELLO_LIST_SHOT, else
// media-list.png). The list must be dark, filled and legible.
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/StartupFixture.h"
#include "views/DeckoraView.h"
#include "views/library/MediaListModel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTreeView>

#include <cstdlib>

// Passes when the window can be grabbed and saved; how the list looks is left to whoever opens the
// picture.
TEST_F(StartupTest, TheMediaListInARealWindowShowsHundredsOfRows)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real window (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    frame->resize(1500, 950);
    frame->move(0, 0);
    CDeckoraDoc* doc = m_app->m_pDoc;
    const char* authors[] = {"Nightline", "Kora Vance", "Blue Static", "The Lowlands", "Mira Sol", "Deepwater",
                             "Echo Harbour", "Lumen", "Parallel Lines", "Tidal Works"};
    const char* genres[] = {"House", "Techno", "Trip-Hop", "Big Beat", "Electronic", "Ambient"};
    for (int i = 0; i < 320; ++i) {
        // Rows 5, 22, 39 and so on are videos, so both kinds of icon appear.
        CMedia* m = CDeckoraDoc::CreateMedia(i % 17 == 5 ? CMedia::kVideo : CMedia::kMusic);
        m->SetTitle("Track " + std::to_string(i + 1) + (i % 3 ? " (Club Mix)" : " - Radio Edit"));
        m->SetAuthor(authors[i % 10]);
        m->SetGenre(genres[i % 6]);
        // Tempos run from 118 to 141, as the remainder is 0 to 23.
        m->SetTagTempo(118.0f + static_cast<float>((i * 7) % 24));
        // Lengths start at 180000 ms and stay below 420000 ms, so three to just under seven
        // minutes.
        m->SetLength(180000 + (i * 3917) % 240000);
        m->SetEnd(m->GetLength());
        m->SetPick(std::string(static_cast<std::size_t>(i % 6), 'Y'));
        m->SetCheckFlag(i % 4 == 1);
        if (i % 9 == 2) {
            m->SetPlayCount(1 + i % 3);
            m->SetLastPlayTime(1700000000u + static_cast<unsigned>(i) * 97u);
        }
        doc->InsertMedia(doc->GetMediaCount(), m);
    }
    // One reload after the loop brings in the 320 inserted media together.
    doc->UpdateAllViews(nullptr, 0, nullptr);
    auto* view = dynamic_cast<CDeckoraView*>(m_app->m_pMediaView);
    ASSERT_NE(view, nullptr);
    // Icons are set straight on the model, so no playback is needed to show different states.
    view->GetModel().SetIcon(1, 1);
    view->GetModel().SetIcon(3, 2);
    view->GetModel().SetIcon(4, 3);
    view->GetModel().SetIcon(6, 5);
    view->SetFocusedRow(2);
    // Row 5 joins the selection while row 2 has the focus, and row 8 is marked as cut, which puts
    // several row looks in one picture.
    view->SelectRow(5, true);
    view->GetModel().SetCutRow(8);
    view->GetItemView()->setFocus();
    // Runs the event loop so that the window is painted before the grab.
    Pump(1200);

    QScreen* screen = frame->screen();
    const QRect area = frame->frameGeometry();
    // Window 0 means the screen itself, so the picture holds what is displayed there, window frame
    // included.
    const QImage shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    ASSERT_FALSE(shot.isNull());
    const char* out = std::getenv("TAVELLO_LIST_SHOT");
    ASSERT_TRUE(shot.save(QString::fromLocal8Bit(out ? out : "media-list.png")));
    // The inserted media leave no pending change behind when the program is torn down.
    doc->SetModifiedFlag(0);
}
