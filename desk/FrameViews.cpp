/*
 * Lays out the client area as two nested splitters: an outer horizontal one with the rows in
 * column 0 and the sequencer in column 1, and inside it a vertical one for the mixer table and the
 * media list. No pointer to a view is kept; the getters search the splitters, so a deleted row is
 * gone from the next lookup. Closing the sequencer only sets its width to 0, while rows are really
 * created and deleted.
 */
#include "desk/FrameViews.h"

#include "desk/DTableView.h"
#include "views/ActionView.h"
#include "views/DeckoraView.h"
#include "desk/DeskLibraryDialogs.h"

#include <QApplication>
#include <QSplitter>

#include <algorithm>

CFrameViews::CFrameViews(QWidget* frame)
    : m_outer(new QSplitter(Qt::Horizontal, frame))
    , m_rows(new QSplitter(Qt::Vertical, m_outer))
{
    m_outer->setObjectName(QStringLiteral("59648"));
    m_rows->setObjectName(QStringLiteral("CViewSplitter"));
    m_rows->addWidget(new CDTableView(m_rows));
    m_outer->addWidget(m_rows);
    m_outer->addWidget(new CActionView(m_outer));
    m_outer->setCollapsible(1, true);
    // QSplitter spreads its real width in proportion to these sizes, so only the ratio counts: all
    // to the rows, none to the sequencer. The max keeps the first size at 1 or more for a frame
    // without a width.
    m_outer->setSizes({std::max(frame->width(), 2) - 1, 0});
}

CDeckoraView* CFrameViews::GetMediaView() const
{
    for (int i = 0; i < m_rows->count(); ++i)
        if (auto* view = qobject_cast<CDeckoraView*>(m_rows->widget(i)))
            return view;
    return nullptr;
}

CActionView* CFrameViews::GetSequencerView() const
{
    return m_outer->count() > 1 ? qobject_cast<CActionView*>(m_outer->widget(1)) : nullptr;
}

bool CFrameViews::IsSequencerShown() const
{
    const QList<int> sizes = m_outer->sizes();
    // A sliver of up to 5 pixels counts as closed, so the toggle opens it.
    return GetSequencerView() && sizes.size() > 1 && sizes[1] > 5;
}

CDocumentView* CFrameViews::GetActiveView()
{
    // The focus may sit on a child deep inside a view, so the parents are climbed until one is a
    // view.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* view = dynamic_cast<CDocumentView*>(w))
            return view;
    return nullptr;
}

void CFrameViews::ToggleMediaBase()
{
    CDeckoraView* media = GetMediaView();
    if (!media && m_rows->count() == 1) {
        auto* view = new CDeckoraView(m_rows);
        view->SetDialogs(std::make_unique<CDeskLibraryDialogs>());
        m_rows->addWidget(view);
        const int h = std::max(m_rows->height(), 300);
        m_rows->setSizes({h * 2 / 3, h - h * 2 / 3});
        view->OnInitialUpdate();
    } else if (media && m_rows->count() >= 2) {
        // A lone media list is the last row: the mixer comes back first (command 8080).
        delete media;
    }
}

void CFrameViews::ToggleSequencer()
{
    if (!GetSequencerView())
        return;
    const int w = std::max(m_outer->width(), 300);
    if (!IsSequencerShown())
        m_outer->setSizes({w * 2 / 3, w - w * 2 / 3});
    else
        m_outer->setSizes({w, 0});
}

void CFrameViews::ShowMixer()
{
    if (m_rows->count() != 1 || qobject_cast<CDTableView*>(m_rows->widget(0)))
        return;
    auto* view = new CDTableView(m_rows);
    m_rows->addWidget(view);
    const int h = std::max(m_rows->height(), 300);
    m_rows->setSizes({h / 3, h - h / 3});
    view->OnInitialUpdate();
}

void CFrameViews::Split()
{
    const int w = m_outer->width();
    m_outer->setSizes({w / 2, w - w / 2});
}

void CFrameViews::FullSize(CDocumentView* active)
{
    if (!active)
        return;
    CActionView* sequencerView = GetSequencerView();
    const bool sequencer = sequencerView && active == static_cast<CDocumentView*>(sequencerView);
    const int h = m_outer->height();
    if (!sequencer && m_rows->count() == 2) {
        CDeckoraView* media = GetMediaView();
        // For a height of 800 the first row gets 200 when the media list is active and 600
        // otherwise; the second takes the rest.
        const int top = media && active == static_cast<CDocumentView*>(media) ? h / 4 : h * 3 / 4;
        m_rows->setSizes({top, h - top});
    }
    const int w = m_outer->width();
    m_outer->setSizes(sequencer ? QList<int>{1, w - 1} : QList<int>{w, 0});
}

void CFrameViews::PlaceMaximized(bool sequencer)
{
    const int w = m_outer->width();
    m_outer->setSizes(sequencer ? QList<int>{w * 4 / 5, w - w * 4 / 5} : QList<int>{w, 0});
    if (m_rows->count() == 2) {
        const int h = m_rows->height();
        m_rows->setSizes({h * 3 / 4, h - h * 3 / 4});
    }
}

void CFrameViews::RemoveCollapsedRow()
{
    const QList<int> sizes = m_rows->sizes();
    if (m_rows->count() == 2)
        for (int i = 0; i < 2; ++i)
            if (sizes[i] == 0) {
                // Deleting the widget takes it out of the splitter and shifts the indexes, so the
                // loop must stop here; one row is left.
                delete m_rows->widget(i);
                break;
            }
}
