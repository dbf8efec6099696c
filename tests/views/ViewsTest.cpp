#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/ShellHelpers.h"
#include "desk/DTableView.h"
#include "desk/QtTestApp.h"
#include "views/ActionView.h"
#include "views/DeckoraView.h"

#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct CountingView : CActionView {
    int updates = 0;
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
        EXPECT_EQ(table.SetChannelCount(17), 0);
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
    EXPECT_EQ(ShowContextMenu(&window, -1, -1, &menu), corner + QPoint(5, 5));
    menu.close();
    EXPECT_EQ(ShowContextMenu(&window, 40, 50, &menu), QPoint(40, 50));
    menu.close();
    CDeckoraView media;
    media.m_dragging = 1;
    EXPECT_EQ(ShowContextMenu(&window, 40, 50, &menu), QPoint());
}
