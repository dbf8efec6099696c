/*
 * Provides the dock window, panel, painting and key handling that the skinned bars build on.
 * Controls are children of the inner panel, which passes their reports, tooltip requests and
 * window messages to the bar. A derived bar calls CreateBar, then ReadSection to choose its
 * section, and TakeBarRecord after that, since the record is looked up by the section's kind.
 * PaintBar draws from the same tables on each repaint. Rebuild repeats the reading after the
 * controls have been deleted.
 */
#include "desk/bars/SkinBar.h"

#include "app/DeckoraApp.h"
#include "desk/DTableView.h"
#include "desk/SkinConfig.h"
#include "desk/controls/SkinPainting.h"
#include "platform/win/WindowMessage.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int kToolTipMax = 79;
}

// The fixed-size panel inside the dock: owner of the bar's controls on its behalf.
class CSkinBar::Panel : public QWidget, public CSkinOwner {
public:
    // The panel is a Qt child of the bar, so its pointer to the bar stays valid for as long as the
    // panel receives events from it.
    explicit Panel(CSkinBar* bar) : QWidget(bar), m_bar(bar)
    {
        // Qt won't erase the panel before painting, so PaintBar and its overrides must cover the
        // whole rectangle or old pixels remain.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void OnControlNotify(unsigned message, int id, int value) override { m_bar->OnControlNotify(message, id, value); }
    void DeselectStrip(int n) override { m_bar->DeselectStrip(n); }
    QString GetToolTipText(int id) const override { return m_bar->GetToolTipText(id); }
    QSize sizeHint() const override { return m_bar->CalcFixedLayout(false, true); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_bar->PaintBar(painter);
    }

    // Window messages of the controls (a sent on/off report) belong to the bar.
    bool event(QEvent* e) override
    {
        // Sent on synchronously, so the event is still owned by the original sender and its result
        // is returned unchanged.
        if (WindowMessageEvent::Is(e))
            return QCoreApplication::sendEvent(m_bar, e);
        return QWidget::event(e);
    }

private:
    CSkinBar* m_bar;
};

CSkinBar::CSkinBar(QWidget* parent)
    : QDockWidget(parent)
    , m_panel(new Panel(this))
{
    setWidget(m_panel);
    WatchKeys(m_panel);
}

// The derived part of the object is already destroyed here, so a report sent by a dying control
// reaches this class's empty handler and not the override.
CSkinBar::~CSkinBar()
{
    // The controls go before the bar, while everything they may call still stands.
    DestroyControls();
}

void CSkinBar::OnControlNotify(unsigned, int, int)
{
}

void CSkinBar::DeselectStrip(int)
{
}

QString CSkinBar::GetToolTipText(int controlId) const
{
    return BarToolTipText(controlId).left(kToolTipMax);
}

// The control id is the index into the section's items, so this default suits bars whose ids
// follow the item order. An id outside the list gives an empty text.
QString CSkinBar::BarToolTipText(int controlId) const
{
    return controlId >= 0 && controlId < static_cast<int>(m_tooltips.size()) ? m_tooltips[controlId] : QString();
}

QSize CSkinBar::CalcFixedLayout(bool stretch, bool horizontal) const
{
    if (stretch)
        return horizontal ? QSize(32767, m_height) : QSize(m_width, 32767);
    return QSize(m_width, m_height);
}

// A description given through SetSkin wins over the application's. The result is null if neither
// exists, and callers test for that.
CSkinConfig* CSkinBar::GetSkin() const
{
    if (m_skin)
        return m_skin;
    CDeckoraApp* app = CDeckoraApp::Get();
    return app ? &app->GetSkin() : nullptr;
}

int CSkinBar::CreateBar(QWidget* parent, int id, const QString& caption)
{
    if (parent)
        setParent(parent);
    setObjectName(QString::number(id));
    setWindowTitle(caption);
    SetBarSize(m_width, m_height);
    return 1;
}

void CSkinBar::SetBarSize(int width, int height)
{
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    // A floating bar keeps its size: the panel does not stretch or shrink.
    m_panel->setFixedSize(m_width, m_height);
    m_panel->update();
}

// The kind is remembered even when no description is available, so a later Rebuild knows which
// section to read. Items without a tooltip still add an empty string; leaving them out would shift
// the texts of the items behind them.
int CSkinBar::ReadSection(SkinWindowKind kind)
{
    m_kind = kind;
    m_tooltips.clear();
    CSkinConfig* skin = GetSkin();
    if (!skin)
        return 0;
    const int found = skin->ReadWindowSection(kind);
    skin->LoadItemBitmaps(kind);
    for (const SkinItem& item : skin->GetTables(kind).items)
        m_tooltips.push_back(item.tooltip ? QString::fromLatin1(item.tooltip) : QString());
    return found;
}

// The default size is kept because Rebuild passes it in again. Item 1 is the bar's own record;
// when it is absent the defaults set the size and the colours stay as they were. A colour of -1
// likewise keeps the current one.
void CSkinBar::TakeBarRecord(int defaultWidth, int defaultHeight)
{
    m_defaultSize = QSize(defaultWidth, defaultHeight);
    const CSkinConfig* skin = GetSkin();
    const SkinItem* bar = skin && m_kind != SKIN_KIND_COUNT ? &skin->GetTables(m_kind).items[1] : nullptr;
    if (!bar || !bar->present) {
        SetBarSize(defaultWidth, defaultHeight);
        return;
    }
    if (bar->ct != -1)
        m_textColor = bar->ct;
    if (bar->cb != -1)
        m_backColor = bar->cb;
    SetBarSize(bar->w, bar->h);
}

// The background goes first and the section's items over it, texts last. Before a section has been
// read only the background is painted.
void CSkinBar::PaintBar(QPainter& painter)
{
    const QRect all = m_panel->rect();
    painter.fillRect(all, SkinColour(m_backColor, Qt::black));
    const CSkinConfig* skin = GetSkin();
    if (!skin || m_kind == SKIN_KIND_COUNT)
        return;
    const SkinWindowTables& t = skin->GetTables(m_kind);
    PaintSkinBitmaps(painter, t.bitmaps.data(), t.bitmapCount, t.pictures, all);
    PaintSkinBorders(painter, t.borders.data(), t.borderCount, 0, 0);
    PaintSkinTexts(painter, *skin, t.texts.data(), t.textCount, 0xFFFFFF, 0, 0);
}

// A bar that never read a section skips the reading, and one that never took its record keeps its
// size, because a default QSize is invalid.
int CSkinBar::Rebuild()
{
    DestroyControls();
    if (m_kind != SKIN_KIND_COUNT)
        ReadSection(m_kind);
    if (m_defaultSize.isValid())
        TakeBarRecord(m_defaultSize.width(), m_defaultSize.height());
    m_panel->update();
    return 1;
}

// findChildren returns a list of its own, so deleting doesn't disturb the loop. Only direct
// children are taken: each deletes its own descendants, and listing those too would delete them
// twice.
void CSkinBar::DestroyControls()
{
    const auto children = m_panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        delete child;
}

void CSkinBar::DeselectMixerStrip()
{
    CDeckoraApp* app = CDeckoraApp::Get();
    if (auto* table = app ? dynamic_cast<CDTableView*>(app->m_pTableView) : nullptr)
        table->SelectStrip(0);
}

// Installs the filter on the object and everything below it, so that a key typed into a nested
// child is seen as well.
void CSkinBar::WatchKeys(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children())
        WatchKeys(child);
}

bool CSkinBar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Controls added later are picked up here. The child may still be under construction at
        // this point, so only its QObject part may be used, as WatchKeys does; its own children
        // announce themselves later through the filter now installed.
        WatchKeys(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::KeyPress: {
        // A typed letter does nothing in a bar; digits, arrows and the rest reach the control.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Only plain ASCII letters are swallowed, with or without Shift: "a" and "A" stop here,
        // while "7" and Ctrl+A go on to the control.
        if (!command && text.size() == 1 && text[0].unicode() < 128 && text[0].isLetter())
            return true;
        break;
    }
    default:
        break;
    }
    return QDockWidget::eventFilter(watched, event);
}
