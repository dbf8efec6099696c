/*
 * Checks how the views, the document and the application find one another: constructing a view
 * enters it in the application and attaches it to the document, and destroying it clears the
 * application's pointer. On these links rest the other behaviours tested here: update hints reach
 * the views, a context menu is held back while the media view drags, and the media list takes its
 * order from the rows of the view. The application and the document are therefore made before the
 * views.
 */
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "desk/DTableView.h"
#include "desk/QtTestApp.h"
#include "views/ActionView.h"
#include "views/DeckoraView.h"
#include "views/ShellHelpers.h"

#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct CountingView : CActionView {
    int updates = 0;
    // Starts at a value no test sends, so a hint that arrived can be told from none.
    long lastHint = -1;
    void OnUpdate(CDocumentView*, long hint, void*) override
    {
        ++updates;
        lastHint = hint;
    }
};

} // namespace

TEST(Views, RegisterWithTheApplicationAndHearTheDocument)
{
    QtTestApp();
    CDeckoraApp app;
    CDeckoraDoc doc;
    {
        // The inner block ends the views' lives while the application still exists, so the cleared
        // pointers can be checked afterwards.
        CountingView sequencer;
        CDeckoraView media;
        CDTableView table;
        EXPECT_EQ(static_cast<CActionView*>(&sequencer), app.m_pActionView);
        EXPECT_EQ(&media, app.m_pMediaView);
        EXPECT_EQ(&table, app.m_pTableView);
        EXPECT_EQ(sequencer.GetDocument(), &doc);
        doc.UpdateAllViews(nullptr, 22, nullptr);
        EXPECT_EQ(sequencer.updates, 1);
        EXPECT_EQ(sequencer.lastHint, 22);
        doc.UpdateAllViews(&sequencer, 5, nullptr); // the sender is not told
        EXPECT_EQ(sequencer.updates, 1);
        EXPECT_EQ(table.SetChannelCount(16), 1);
        EXPECT_EQ(table.SetChannelCount(17), 1); // clamped to 16
        EXPECT_EQ(table.GetChannelCount(), 16);
    }
    EXPECT_EQ(app.m_pActionView, nullptr);
    EXPECT_EQ(app.m_pMediaView, nullptr);
    EXPECT_EQ(app.m_pTableView, nullptr);
}

TEST(Views, ContextMenuFromTheKeyboardOpensNearTheClientCornerAndWaitsForDrags)
{
    QtTestApp();
    CDeckoraApp app;
    QWidget window;
    window.setGeometry(100, 200, 300, 200);
    window.show();
    QMenu menu;
    menu.addAction(QStringLiteral("Play"));
    const QPoint corner = window.mapToGlobal(QPoint(0, 0));
    // A position of -1,-1 stands for the keyboard; the menu then opens 5 pixels inside the client
    // corner.
    EXPECT_EQ(ShowContextMenu(&window, -1, -1, &menu), corner + QPoint(5, 5));
    menu.close();
    EXPECT_EQ(ShowContextMenu(&window, 40, 50, &menu), QPoint(40, 50));
    menu.close();
    CDeckoraView media;
    // The view is not passed on: ShowContextMenu() knows of it because its constructor registered
    // it. A null point means that no menu was opened.
    media.m_dragging = 1;
    EXPECT_EQ(ShowContextMenu(&window, 40, 50, &menu), QPoint());
}

namespace {

struct SortedList : CDeckoraView {
    std::vector<void*> rows;
    void* GetActionAt(int row) const override
    {
        return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row] : nullptr;
    }
};

} // namespace

TEST(Views, MediaOrderFollowsTheListRowsInPlace)
{
    QtTestApp();
    CDeckoraApp app;
    CDeckoraDoc doc;
    int a = 0, b = 0, c = 0;
    // Addresses of plain integers serve as media pointers. They may be compared but never
    // dereferenced.
    doc.m_mediaList = {reinterpret_cast<CMedia*>(&a), reinterpret_cast<CMedia*>(&b), reinterpret_cast<CMedia*>(&c)};
    SortedList list;
    list.rows = {&c, &a}; // the third row has no media
    doc.SyncMediaOrderFromView();
    ASSERT_EQ(doc.GetMediaCount(), 3);
    EXPECT_EQ(doc.m_mediaList[0], reinterpret_cast<CMedia*>(&c));
    EXPECT_EQ(doc.m_mediaList[1], reinterpret_cast<CMedia*>(&a));
    // The row without media leaves its slot untouched, so the c that stood third before stays
    // there.
    EXPECT_EQ(doc.m_mediaList[2], reinterpret_cast<CMedia*>(&c));
    doc.m_mediaList.clear(); // not real media: nothing to free
}
