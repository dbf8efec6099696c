// The floating bars and the frame's first place on the screen: both are
// computed once the window stands where the window manager put it, since
// nothing before that is the real geometry.
#include "desk/MainFrame.h"

#include "app/DeckoraApp.h"
#include "desk/BarPlacement.h"
#include "desk/DTableView.h"
#include "desk/bars/CrossFaderBar.h"
#include "desk/bars/EqualizerBar.h"
#include "desk/bars/VolumeBar.h"
#include "desk/strip/ChannelStrip.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

namespace {

QRect AvailableArea(const QWidget* window)
{
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QRect CMainFrame::DefaultPlacement()
{
    return AvailableArea(nullptr);
}

void CMainFrame::FloatBar(QWidget* bar, int)
{
    auto* dock = qobject_cast<QDockWidget*>(bar);
    if (!dock)
        return;
    // Floating now; placed once the frame is shown (PlaceFloatingBars).
    dock->setFloating(true);
    dock->resize(dock->sizeHint().expandedTo(QSize(300, 96)));
}

std::vector<QRect> CMainFrame::VisibleStripAreas() const
{
    std::vector<QRect> areas;
    const auto* table = m_pApp ? dynamic_cast<const CDTableView*>(m_pApp->m_pTableView) : nullptr;
    if (!table || !table->isVisible())
        return areas;
    const QWidget* port = table->viewport();
    const QRect shown(port->mapToGlobal(QPoint(0, 0)), port->size());
    for (int i = 0; i < table->GetChannelCount(); ++i)
        if (const CChannelStrip* strip = table->GetStrip(i)) {
            const QRect r = QRect(strip->mapToGlobal(QPoint(0, 0)), strip->size()).intersected(shown);
            if (!r.isEmpty())
                areas.push_back(r);
        }
    return areas;
}

QPoint CMainFrame::WantedBarSpot(const QWidget* bar, const QSize& size) const
{
    const QRect client(mapToGlobal(QPoint(0, 0)), this->size());
    const int x = client.left() + (client.width() - size.width()) / 2;
    if (bar == m_pCrossFaderBar && isMaximized())
        return {x, client.top() + client.height() * 4 / 5};
    int offset = -30;
    if (bar == m_pVolumeBar)
        offset = 30;
    else if (bar == m_pEqualizerBar)
        offset = 60;
    return {x, client.bottom() + 1 - size.height() + offset};
}

void CMainFrame::PlaceBar(QWidget* bar, const std::vector<const QWidget*>& others)
{
    auto* dock = qobject_cast<QDockWidget*>(bar);
    if (!dock || !dock->isFloating())
        return;
    const QRect client(mapToGlobal(QPoint(0, 0)), size());
    const QRect available = AvailableArea(this);
    CBarPlacement placement(available.isValid() ? client.intersected(available) : client);
    for (const QRect& strip : VisibleStripAreas())
        placement.Avoid(strip);
    for (const QWidget* other : others)
        if (other && other != bar && other->isVisible())
            placement.Avoid(other->frameGeometry());
    const QSize size = dock->frameGeometry().size().expandedTo(dock->size());
    const QPoint spot = placement.Place(size, WantedBarSpot(bar, size));
    dock->move(spot);
    m_barSpots[bar] = spot;
    KeepBarAbove(dock);
}

void CMainFrame::KeepBarAbove(QWidget* bar)
{
    if (!bar || !bar->isVisible())
        return;
    // Owned by the frame's window, the window manager keeps it above the frame
    // (ShowInitialLayout maps the bars after the frame for that).
    QWindow* own = windowHandle();
    QWindow* window = bar->windowHandle();
    if (own && window && window->transientParent() != own)
        window->setTransientParent(own);
    bar->raise();
}

void CMainFrame::RaiseFloatingBars()
{
    for (QWidget* bar : {static_cast<QWidget*>(m_pCrossFaderBar), static_cast<QWidget*>(m_pVolumeBar),
                         static_cast<QWidget*>(m_pEqualizerBar)})
        if (auto* dock = qobject_cast<QDockWidget*>(bar); dock && dock->isFloating())
            KeepBarAbove(dock);
}

void CMainFrame::PlaceFloatingBars(bool all)
{
    m_barsPending = false;
    if (!isVisible())
        return;
    FitToAvailableArea();
    if (m_fitToScreen && m_fitTries < 30) {
        // The window manager has not told its frame yet: look again shortly.
        ++m_fitTries;
        QTimer::singleShot(100, this, [this] {
            if (m_fitToScreen)
                PlaceFloatingBars(false);
        });
    }
    // In a fixed order, the cross-fader first: each bar keeps off the strips,
    // the bars the user moved (they stay) and the bars placed before it.
    std::vector<QWidget*> moving;
    std::vector<const QWidget*> placed;
    for (QWidget* bar : {static_cast<QWidget*>(m_pCrossFaderBar), static_cast<QWidget*>(m_pVolumeBar),
                         static_cast<QWidget*>(m_pEqualizerBar)}) {
        if (!bar || !bar->isVisible())
            continue;
        const auto spot = m_barSpots.find(bar);
        if (all || spot == m_barSpots.end() || spot->second == bar->pos())
            moving.push_back(bar);
        else
            placed.push_back(bar);
    }
    for (QWidget* bar : moving) {
        PlaceBar(bar, placed);
        placed.push_back(bar);
    }
}

void CMainFrame::SchedulePlaceBars()
{
    if (m_barsPending || !m_barsPlaced)
        return;
    m_barsPending = true;
    QTimer::singleShot(0, this, [this] { PlaceFloatingBars(false); });
}

void CMainFrame::FitToAvailableArea()
{
    // The first start takes the available area; the window manager's frame is
    // only known once shown, so the window is made to fit inside it then.
    if (m_fitToScreen && (isMaximized() || isFullScreen()))
        m_fitToScreen = false;
    if (!m_fitToScreen)
        return;
    const QRect available = AvailableArea(this);
    const QRect outer = frameGeometry();
    if (!available.isValid() || outer == geometry())
        return; // no frame known yet
    m_fitToScreen = false;
    if (available.contains(outer))
        return;
    const QMargins margins(geometry().left() - outer.left(), geometry().top() - outer.top(),
                           outer.right() - geometry().right(), outer.bottom() - geometry().bottom());
    setGeometry(available.marginsRemoved(margins));
}
