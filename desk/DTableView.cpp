/*
 * Runs the desk's scrolling table: it reads the skin's layout, sizes and scales a canvas, and
 * creates the title, counter and channel strips on it. The order is fixed: skin metrics and strip
 * count give the table size, which places the children, and the fitted scale is then applied to
 * all of them. Document hints arrive in OnUpdate and become assign, clear, close or redraw calls
 * on single strips. Mouse, drops and strip requests enter through the canvas and are handed to the
 * table, which holds the selection and the drag.
 */
#include "desk/DTableView.h"
#include "platform/win/DroppedFiles.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/MainWindow.h"
#include "app/Media.h"
#include "app/MediaWnd.h"
#include "audio/TimeEdit.h"
#include "desk/DeskKeys.h"
#include "desk/SkinConfig.h"
#include "desk/controls/DigitDisplay.h"
#include "desk/controls/SkinPainting.h"
#include "desk/controls/SkinScale.h"
#include "desk/controls/SkinWnd.h"
#include "desk/controls/TitleLabel.h"
#include "desk/pictures/BuiltInPictures.h"
#include "desk/strip/StripHost.h"
#include "platform/win/WindowMessage.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

int CDTableView::s_pausedMeters = 0;

namespace {

// The value 30 in each of the three colour bytes, 0x1E1E1E, a dark grey that reads the same in
// either byte order.
constexpr int kRgb30 = 30 | 30 << 8 | 30 << 16;
constexpr int kWhite = 0xFFFFFF;
constexpr const char* kCounterPattern = "00:00:00.0";
// Control ids are the item's index plus one, which GetToolTipText undoes to find the item again.
constexpr int kTitleId = SKIN_DJNAME + 1;
constexpr int kCounterId = SKIN_COUNTER + 1;

} // namespace

// The surface the strips, title and counter sit on, in table coordinates: it
// paints the background, frames and screws and takes the mouse and drops that
// reach no strip control.
class CDTableView::Canvas : public QWidget, public CSkinOwner, public CStripHost {
public:
    explicit Canvas(CDTableView* view) : QWidget(view), m_view(view)
    {
        // Qt does not clear the background of an opaque widget, so PaintCanvas has to cover the
        // whole area it is given.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAcceptDrops(true);
    }

    void OnControlNotify(unsigned message, int id, int value) override { m_view->OnControlNotify(message, id, value); }
    // Ids from 1 to SKIN_MIXER_COUNT map to items 0 upward. Any other id, a missing skin or an
    // item without a tip gives an empty string.
    QString GetToolTipText(int id) const override
    {
        const CSkinConfig* skin = m_view->Skin();
        const int k = id - 1;
        if (!skin || k < 0 || k >= SKIN_MIXER_COUNT)
            return {};
        const char* tip = skin->GetTables(SKIN_KIND_MIXER).items[k].tooltip;
        return tip ? QString::fromLatin1(tip) : QString();
    }

    // What the strips ask of their host.
    void SelectStrip(int number) override { m_view->SelectStrip(number); }
    void StepSelection(int step) override { m_view->StepSelection(step); }
    // The match mode is reset before the drag starts, so a press on a strip ends it.
    void OnStripPressed(int slot) override
    {
        m_view->m_matchMode = 0;
        m_view->BeginStripDrag(slot);
    }
    // The event's own position is relative to the strip, so the drag gets global points. The
    // canvas's own move and release handlers do the same, and both sources can share DragMove and
    // DragRelease.
    void OnStripMouse(int, QMouseEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            m_view->DragMove(event->globalPosition().toPoint(), event->modifiers());
        else if (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::LeftButton)
            m_view->DragRelease(event->globalPosition().toPoint(), event->modifiers());
    }
    void ResetStripDisplay(int slot) override { m_view->ResetStripDisplay(slot); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        m_view->PaintCanvas(painter, event->rect());
    }
    // Unlike move and release, the press is passed on in canvas coordinates.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_view->DragPress(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_view->DragMove(event->globalPosition().toPoint(), event->modifiers());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_view->DragRelease(event->globalPosition().toPoint(), event->modifiers());
    }
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Qt sends the later moves and the drop only to a widget that accepted the enter, so a drag
    // without local files is turned away here.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!DroppedLocalFiles(event->mimeData()).empty())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (!DroppedLocalFiles(event->mimeData()).empty())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const std::vector<std::string> paths = DroppedLocalFiles(event->mimeData());
        if (paths.empty())
            return;
        event->acceptProposedAction();
        m_view->DropFiles(paths, event->position().toPoint());
    }

private:
    CDTableView* m_view;
};

CDTableView::CDTableView(QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("CDTableView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // The table sets the canvas size itself in UpdateTableSize; with a resizable widget the scroll
    // area would stretch it to the viewport.
    setWidgetResizable(false);
    m_canvas = new Canvas(this);
    CSkinScale::Set(m_canvas, 1.0);
    setWidget(m_canvas);
    if (CDeckoraApp* app = CDeckoraApp::Get())
        app->m_pTableView = this;
    // The layout comes before the children, which take their rectangles, colours and count from
    // it. Both need the canvas, which is why it is made first.
    LoadLayout(false);
    CreateChildren();
    AddAccelerators();
}

void CDTableView::AddAccelerators()
{
    // The number pad and Shift/Ctrl + F1..F10 act while the focus is in the desk;
    // leaving the desk for another view drops the selection.
    new CDeskKeys(this, [this](int command) { OnCommand(command); }, [this] { SelectStrip(0); });
}

CDTableView::~CDTableView()
{
    // The application's pointer is cleared only if it still names this table, so a table
    // registered later keeps its place.
    if (CDeckoraApp* app = CDeckoraApp::Get(); app && app->m_pTableView == this)
        app->m_pTableView = nullptr;
    // The strips go here, while the canvas they were created on still exists.
    DestroyStrips();
}

// The view's own document comes first, then the application's. Both can be missing, so callers
// test the result.
CDeckoraDoc* CDTableView::Doc() const
{
    if (CDeckoraDoc* doc = GetDocument())
        return doc;
    const CDeckoraApp* app = CDeckoraApp::Get();
    return app ? app->m_pDoc : nullptr;
}

CSkinConfig* CDTableView::Skin() const
{
    CDeckoraApp* app = CDeckoraApp::Get();
    return app ? &app->GetSkin() : nullptr;
}

void CDTableView::Canvas::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint global = event->globalPos();
    QPoint local = event->pos();
    // A menu asked for by key has no useful mouse point, so it opens 5 pixels inside the visible
    // corner. Mapping to the canvas brings in the scroll offset: scrolled 200 pixels right, the
    // local x is 205.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        local = mapFrom(m_view, m_view->viewport()->pos() + QPoint(5, 5));
        global = mapToGlobal(local);
    }
    if (QMenu* menu = m_view->PrepareContextMenu(local))
        menu->popup(global);
}

// ---- Layout ------------------------------------------------------------------------------

void CDTableView::LoadLayout(bool tablesAlreadyRead)
{
    // Passing true skips the reading and uses the tables the skin already holds. The metrics,
    // count and size below are worked out either way.
    if (CSkinConfig* skin = Skin(); skin && !tablesAlreadyRead) {
        skin->ReadWindowSection(SKIN_KIND_MIXER);
        skin->LoadItemBitmaps(SKIN_KIND_MIXER);
        // The strips take their controls from %CHANNEL: read here, before they are made.
        skin->ReadWindowSection(SKIN_KIND_CHANNEL);
        skin->LoadItemBitmaps(SKIN_KIND_CHANNEL);
    }
    ApplySkinMetrics();
    // The document's channel count wins, then the saved setting; 4 serves when there is neither
    // document nor application.
    int count = 4;
    if (const CDeckoraDoc* doc = Doc())
        count = doc->GetChannelCount();
    else if (const CDeckoraApp* app = CDeckoraApp::Get())
        count = app->m_settings.channelCount;
    m_layout.SetStripCount(count);
    UpdateTableSize();
}

// Copies the mixer section into members, from the built-in items if there is no skin. A colour of
// -1 means none was given, and the text and panel colours then take a default.
void CDTableView::ApplySkinMetrics()
{
    const CSkinConfig* skin = Skin();
    const SkinItem* items = skin ? skin->GetTables(SKIN_KIND_MIXER).items.data() : kSkinMixerItems;
    const SkinItem& mixer = items[SKIN_MIXER];
    const SkinItem& channel = items[SKIN_MIXER_CHANNEL];
    const SkinItem& title = items[SKIN_DJNAME];
    const SkinItem& counter = items[SKIN_COUNTER];
    m_layout.SetStripGeometry(channel.x, channel.y, channel.w, channel.h);
    // The mixer item's width and height serve as the gaps between strips, not as a size.
    m_layout.SetGaps(mixer.w, mixer.h);
    // Bit 0 of the option is the switch, here for the screws and below for the strip frames:
    // option 3 turns it on, option 2 does not.
    m_screws = mixer.option & 1;
    m_border = channel.option & 1;
    m_mixerText = mixer.ct != -1 ? mixer.ct : kWhite;
    m_mixerBack = mixer.cb != -1 ? mixer.cb : kRgb30;
    m_stripText = channel.ct != -1 ? channel.ct : kWhite;
    m_stripBack = channel.cb != -1 ? channel.cb : kRgb30;
    m_counterText = counter.ct != -1 ? counter.ct : kWhite;
    m_counterBack = counter.cb == -1 ? -1 : kRgb30;
    // The title falls back to the mixer's text colour, so m_mixerText has to be set above.
    m_titleText = title.ct != -1 ? title.ct : m_mixerText;
    m_titleBack = title.cb == -1 ? -1 : m_mixerBack;
    m_hasTitle = title.present != 0;
    m_hasCounter = counter.present != 0;
    m_titleRect = QRect(title.x, title.y, title.w, title.h);
    m_counterRect = QRect(counter.x, counter.y, counter.w, counter.h);
}

void CDTableView::UpdateTableSize()
{
    // An absent title or counter goes in as null, which keeps its rectangle out of the sum.
    m_tableSize = m_layout.ComputeTableSize(m_hasTitle ? &m_titleRect : nullptr, m_hasCounter ? &m_counterRect : nullptr);
    // The canvas takes the larger of scaled table and viewport in each direction: a scaled table
    // of 1200 x 900 in a viewport of 1300 x 700 gives 1300 x 900. This way the background fills
    // the view when the table is smaller.
    m_canvas->resize(CSkinScale::Rect(QRect(QPoint(0, 0), m_tableSize), m_layout.GetScale()).size().expandedTo(viewport()->size()));
    horizontalScrollBar()->setSingleStep(std::max(1, m_layout.GetStripWidth() / 4));
    verticalScrollBar()->setSingleStep(std::max(1, m_layout.GetStripHeight() / 4));
}

double CDTableView::FitScale() const
{
    // Until the view has a size of its own (shown), the desk stays at the description's.
    if (!testAttribute(Qt::WA_WState_Visible) || size().isEmpty())
        return m_layout.GetScale();
    return m_layout.FitScale(size(), verticalScrollBar()->sizeHint().width(), m_tableSize);
}

// A change below 0.001 counts as none: the children are left alone, but the canvas size is still
// renewed because the viewport may have changed.
void CDTableView::ApplyScale(double factor)
{
    if (std::abs(factor - m_layout.GetScale()) < 1e-3) {
        UpdateTableSize();
        return;
    }
    m_layout.SetScale(factor);
    // The layout and the canvas must both carry the new factor before the children are told to
    // rescale.
    CSkinScale::Set(m_canvas, factor);
    UpdateTableSize();
    for (CSkinWnd* window : m_canvas->findChildren<CSkinWnd*>())
        window->Rescale();
    m_canvas->update();
}

// Measuring comes first because the title and counter are created with the measured rectangles.
// The first failure ends the work with 0.
int CDTableView::CreateChildren()
{
    MeasureTitleAndCounter();
    if (!CreateTitleAndCounter())
        return 0;
    return CreateStrips();
}

void CDTableView::MeasureTitleAndCounter()
{
    const CSkinConfig* skin = Skin();
    const SkinItem* items = skin ? skin->GetTables(SKIN_KIND_MIXER).items.data() : kSkinMixerItems;
    // A font number outside 0 to 6 falls back to font 0, and without a skin font the default font
    // is measured. The width gets a quarter added and is cut to whole pixels: an average of 7
    // gives 8.
    auto metrics = [&](int font, int* charWidth, int* charHeight) {
        const QFont* f = skin ? skin->GetSkinFont(font >= 0 && font <= 6 ? font : 0, nullptr, 0) : nullptr;
        const QFontMetrics fm(f ? *f : QFont());
        *charWidth = static_cast<int>(1.25 * fm.averageCharWidth());
        *charHeight = fm.height();
    };
    int cw = 0, ch = 0;
    if (m_hasTitle) {
        metrics(items[SKIN_DJNAME].font, &cw, &ch);
        const CDeckoraApp* app = CDeckoraApp::Get();
        const int length = app ? static_cast<int>(QString::fromStdString(app->GetDjName()).size()) : 0;
        m_titleRect.setSize(QSize(length * cw, ch));
    }
    if (m_hasCounter) {
        metrics(items[SKIN_COUNTER].font, &cw, &ch);
        // Eight full cells and three half cells: a cell of 10 gives 80 + 15 = 95.
        // CreateTitleAndCounter gets the cell back from this width, 95 * 2 / 19 = 10, so the two
        // formulas must change together.
        const int width = 8 * cw + 3 * (cw / 2);
        m_counterRect.setSize(QSize(width, ch));
        // An x of 0 in the skin asks for a centred counter. This uses m_tableSize, so LoadLayout
        // must have run before.
        if (items[SKIN_COUNTER].x == 0)
            m_counterRect.moveLeft(CTableLayout::CentredX(m_tableSize.width(), width));
    }
}

// Each control is stored in its member before Create, so after a failure it is still owned there
// and DestroyMixerItems frees it.
int CDTableView::CreateTitleAndCounter()
{
    const CSkinConfig* skin = Skin();
    const SkinItem* items = skin ? skin->GetTables(SKIN_KIND_MIXER).items.data() : kSkinMixerItems;
    auto fontOf = [&](int font, int* width) -> const QFont* {
        return skin ? skin->GetSkinFont(font >= 0 && font <= 6 ? font : 0, width, 0) : nullptr;
    };
    if (m_hasTitle) {
        m_title = new CTitleLabel;
        m_title->SetFont(fontOf(items[SKIN_DJNAME].font, nullptr));
        m_title->SetColors(m_titleText, m_titleBack, 0);
        if (!m_title->Create(items[SKIN_DJNAME].style, m_titleRect, m_canvas, kTitleId))
            return 0;
        RefreshDjName();
    }
    if (m_hasCounter) {
        const QFont* font = fontOf(items[SKIN_COUNTER].font, nullptr);
        const int cellWidth = m_counterRect.width() * 2 / 19; // 8 full and 3 half cells
        // The cell is kept at 1 pixel or more, even if a very small font makes the division come
        // out as 0.
        m_counter = new CDigitDisplay(font, std::max(cellWidth, 1), QString::fromLatin1(kCounterPattern));
        m_counter->SetColors(m_counterText, m_counterBack, 0);
        if (!m_counter->Create(items[SKIN_COUNTER].style, m_counterRect, m_canvas, kCounterId))
            return 0;
        m_counter->SetText(QString::fromLatin1(kCounterPattern));
    }
    return 1;
}

// The pointers must be nulled, as RefreshDjName, ShowCounterTime and PaintCanvas test them to see
// whether the item exists.
void CDTableView::DestroyMixerItems()
{
    delete m_title;
    m_title = nullptr;
    delete m_counter;
    m_counter = nullptr;
}

QWidget* CDTableView::GetMixerItem(int k) const
{
    if (k == SKIN_DJNAME)
        return m_title;
    if (k == SKIN_COUNTER)
        return m_counter;
    return nullptr;
}

// Shows at most the first 14 characters of the name and does nothing without a title.
void CDTableView::RefreshDjName()
{
    const CDeckoraApp* app = CDeckoraApp::Get();
    if (m_title && app)
        m_title->SetText(QString::fromStdString(app->GetDjName()).left(14));
}

// The count is first brought into range, so a request for 1 gives 2 strips. An unchanged count
// returns 1 at once and keeps the strips and their state; any other count replaces all of them.
int CDTableView::SetChannelCount(int count)
{
    count = std::clamp(count, 2, CTableLayout::kMaxStrips);
    if (count == m_layout.GetStripCount())
        return 1;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    DestroyStrips();
    m_layout.SetStripCount(count);
    // FitScale works from m_tableSize, so the size for the new count has to be known before the
    // scale is fitted.
    UpdateTableSize();
    ApplyScale(FitScale());
    const int made = CreateStrips();
    m_canvas->update();
    return made;
}

// Everything made from the old skin goes before the new tables are read. If a child cannot be
// created it returns 0 and skips the scaling and reload.
int CDTableView::RebuildFromSkin()
{
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    DestroyStrips();
    DestroyMixerItems();
    LoadLayout(false);
    if (!CreateChildren())
        return 0;
    ApplyScale(FitScale());
    // Closing works through the strips' media, so this has to wait until CreateStrips has made and
    // filled them.
    ReloadStrips();
    m_canvas->update();
    return 1;
}

void CDTableView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    ApplyScale(FitScale());
}

void CDTableView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // FitScale keeps the old factor until the view is visible, so the first real fit happens here.
    ApplyScale(FitScale());
}

// ---- Painting ----------------------------------------------------------------------------

void CDTableView::PaintCanvas(QPainter& painter, const QRect& area)
{
    const QRect all = m_canvas->rect();
    painter.fillRect(area, SkinColour(m_mixerBack, QColor::fromRgb(DeskColour::kPanel)));
    if (const CSkinConfig* skin = Skin()) {
        // The section's pictures stand in description units.
        const double f = m_layout.GetScale();
        // The painter is scaled only for the skin's pictures; the restore below puts it back to
        // canvas pixels for the strips, frames and screws.
        painter.save();
        painter.scale(f, f);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const SkinWindowTables& t = skin->GetTables(SKIN_KIND_MIXER);
        // The canvas size is turned back into description units and rounded: 1200 pixels at a
        // factor of 1.5 give 800.
        PaintSkinBitmaps(painter, t.bitmaps.data(), t.bitmapCount, t.pictures,
                         QRect(0, 0, static_cast<int>(all.width() / f + 0.5), static_cast<int>(all.height() / f + 0.5)));
        painter.restore();
    }
    for (int i = 0; i < m_layout.GetStripCount(); ++i) {
        if (!HasStripWindow(i))
            painter.fillRect(m_layout.StripRect(i), SkinColour(m_stripBack, QColor::fromRgb(DeskColour::kStrip)));
        if (m_border) {
            painter.setPen(SkinColour(m_mixerText, QColor::fromRgb(DeskColour::kStripBorder)));
            painter.setBrush(Qt::NoBrush);
            // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's
            // size, so it is shrunk by one to stay within the frame.
            painter.drawRect(m_layout.StripFrame(i).adjusted(0, 0, -1, -1));
        }
    }
    if (m_screws) {
        const CSkinConfig* skin = Skin();
        const CSkinBitmap* screw = skin ? skin->GetBitmapOff(BM_SCREW) : nullptr;
        if (screw) {
            const int r = all.width(), b = all.height();
            // Two of the top screws stand beside the counter: with the counter at x 400 and 95
            // wide they are drawn at 380 and 499.
            const int cx = m_counter ? m_counter->x() : 0;
            const int cw = m_counter ? m_counter->width() : 0;
            for (const QPoint& p : {QPoint(2, 2), QPoint(r - 22, 2), QPoint(cx - 20, 2), QPoint(cx + cw + 4, 2),
                                    QPoint(2, b - 22), QPoint(r - 22, b - 22)})
                screw->Draw(painter, p.x(), p.y());
        }
    }
}

// ---- Per-channel access ------------------------------------------------------------------

int CDTableView::StripIndex(int slot) const
{
    // Checks the number only; a slot in range may still have no strip.
    return slot >= 0 && slot < m_layout.GetStripCount() ? slot : -1;
}

void CDTableView::ResetStrips()
{
    for (int i = 0; i < m_layout.GetStripCount(); ++i)
        ClearStrip(i);
}

void CDTableView::ShowStripMedia(CMedia* media, int slot)
{
    if (const int i = StripIndex(slot); i >= 0)
        StripApplyLocked(i, media);
}

// Null media clears the strip, so callers can pass on whatever the document holds for a channel.
void CDTableView::AssignStripMedia(CMedia* media, int slot)
{
    if (const int i = StripIndex(slot); i >= 0) {
        if (media)
            StripAssign(i, media);
        else
            StripClear(i);
    }
}

void CDTableView::ClearStrip(int i)
{
    if (StripIndex(i) >= 0)
        StripClear(i);
}

// Acts only when bit 0 of the open flag is set. The close action runs before the display is reset,
// and the strip is not cleared here.
void CDTableView::CloseStripMedia(int i)
{
    CMedia* media = GetStripMedia(i);
    CDeckoraDoc* doc = Doc();
    if (!media || !doc)
        return;
    if (media->GetOpenFlag() & 1) {
        doc->RunCloseAction(nullptr, media);
        ResetStripDisplay(i);
    }
}

// Puts the strip back to its start: modes left, levels and cue at 0, position 0. The media stays
// assigned, and a window attached to it is notified after its cue has moved.
void CDTableView::ResetStripDisplay(int i)
{
    if (StripIndex(i) < 0)
        return;
    StripLeaveModes(i);
    StripShowLevels(i, 0, 0);
    if (CMedia* media = GetStripMedia(i)) {
        media->SetCuePosition(0);
        if (CMediaWnd* window = media->GetAttachedWindow())
            window->OnMediaNotify(0, CMedia::kNotifyProcessed);
    }
    StripShowPosition(i, 0);
}

// Does not stop at the first match, so media on two strips leaves both. Without the null test a
// null pointer would match each empty strip.
void CDTableView::ClearStripsOfMedia(CMedia* media)
{
    for (int i = 0; i < m_layout.GetStripCount(); ++i)
        if (media && GetStripMedia(i) == media)
            ClearStrip(i);
}

// Returns the lowest matching slot, or -1 for null media or media that is on no strip.
int CDTableView::FindStripOfMedia(const CMedia* media) const
{
    for (int i = 0; i < m_layout.GetStripCount(); ++i)
        if (media && GetStripMedia(i) == media)
            return i;
    return -1;
}

void CDTableView::RefreshStrips()
{
    const CDeckoraDoc* doc = Doc();
    for (int i = 0; i < m_layout.GetStripCount(); ++i) {
        CMedia* media = doc ? doc->GetChannelMedia(i) : nullptr;
        if (media)
            AssignStripMedia(media, i);
        else
            ClearStrip(i);
    }
}

// All strips are closed before any is refreshed: once the document's media has been assigned, the
// old media can no longer be reached through the strips.
void CDTableView::ReloadStrips()
{
    for (int i = 0; i < m_layout.GetStripCount(); ++i)
        CloseStripMedia(i);
    RefreshStrips();
}

// Posted rather than called, so event() looks up the channel's media when the message arrives, not
// now.
void CDTableView::PostSlotFilled(int slot)
{
    PostWindowMessage(this, CDeckoraDoc::kMsgSlotFilled, static_cast<std::uintptr_t>(slot), 0);
}

// With an end at 180000 ms and a warning of 10000, position 170000 gives 0 and 170001 gives 1.
// Media that loops, is not playing or ends before the warning time gives 0 throughout.
int CDTableView::EndIsNear(CMedia* media, int positionMs, int warningMs)
{
    if (!media || media->IsLooping() || !media->IsPlaying() || media->GetEndPos() < warningMs)
        return 0;
    return media->GetEndPos() < positionMs + warningMs ? 1 : 0;
}

void CDTableView::ShowStripLevels(int i, int left, int right)
{
    if (StripIndex(i) >= 0)
        StripShowLevels(i, left, right);
}

// This can start the warning but does not stop it; moving the position through SetStripPosition
// does that.
void CDTableView::ShowStripPosition(int i, int positionMs)
{
    if (StripIndex(i) < 0)
        return;
    StripShowPosition(i, positionMs);
    const CDeckoraApp* app = CDeckoraApp::Get();
    const int warning = app ? app->m_settings.warning : 10000;
    if (EndIsNear(GetStripMedia(i), positionMs, warning))
        StripWarn(i, true);
}

// The levels are shown even on an empty strip, while the time needs media.
void CDTableView::UpdateStripPlayTime(int slot, int timeMs, int level, int sample)
{
    const int i = StripIndex(slot);
    if (i < 0)
        return;
    StripShowLevels(i, level, sample);
    if (!GetStripMedia(i))
        return;
    ShowStripPosition(i, timeMs);
}

void CDTableView::UpdateStripPlayTimeForMedia(int slot, int timeMs, int cursor)
{
    const int i = StripIndex(slot);
    CMedia* media = GetStripMedia(i);
    if (i < 0)
        return;
    // Reversed media turns the sign round: a cursor of 5 is shown as -5 on both sides. The media
    // may still be null here, which counts as forward.
    const int direction = media && media->IsReversed() ? -1 : 1;
    StripShowLevels(i, cursor * direction, cursor * direction);
    if (!media)
        return;
    ShowStripPosition(i, timeMs);
}

void CDTableView::ShowCounterTime(std::uint32_t ms)
{
    if (m_counter)
        m_counter->SetText(QString::fromStdString(CTimeEdit(static_cast<int>(ms)).GetTenthsText()));
}

void CDTableView::ShowFrozenTime()
{
    if (const CDeckoraDoc* doc = Doc())
        ShowCounterTime(doc->m_frozenClock);
}

// ---- Document hints ----------------------------------------------------------------------

void CDTableView::OnUpdate(CDocumentView*, long hint, void* object)
{
    CDeckoraDoc* doc = Doc();
    // Cast before the hint is known, so it is a real media pointer only in the media cases. Other
    // hints pack a plain number into it, a time or a channel, and it must not be followed there.
    auto* media = static_cast<CMedia*>(object);
    switch (hint) {
    case CDeckoraDoc::kHintReload:
        // A reload that names an object is skipped; only a null object refreshes the whole table.
        if (object)
            break;
        RefreshStrips();
        ShowFrozenTime();
        if (const CDeckoraApp* app = CDeckoraApp::Get(); app && app->m_pMainFrame)
            app->m_pMainFrame->ShowMediaTotal();
        break;
    case CDeckoraDoc::kHintSelectAtTime:
        ShowCounterTime(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(object)));
        break;
    case CDeckoraDoc::kHintMixReset:
        for (int i = 0; i < m_layout.GetStripCount(); ++i)
            ResetStripDisplay(i);
        ShowFrozenTime();
        break;
    case CDeckoraDoc::kHintMixStopped:
        ShowFrozenTime();
        break;
    case CDeckoraDoc::kHintMediaDeleted:
    case CDeckoraDoc::kHintMediaHidden:
        if (media)
            ClearStripsOfMedia(media);
        break;
    case CDeckoraDoc::kHintMediaAdded:
        if (media && doc) {
            const int channel = doc->GetMediaChannel(media);
            // The strip's former media is closed first, since the assignment below takes away the
            // table's way to it.
            CloseStripMedia(channel);
            AssignStripMedia(media, channel);
        }
        break;
    case CDeckoraDoc::kHintMediaEdited:
        if (const int i = FindStripOfMedia(media); i >= 0)
            AssignStripMedia(media, i);
        break;
    case CDeckoraDoc::kHintMediaChanged:
        if (media && doc)
            AssignStripMedia(media, doc->GetMediaChannel(media));
        break;
    case CDeckoraDoc::kHintClearChannel:
        // The pointer holds the channel number itself; ClearStrip ignores one that is out of
        // range.
        ClearStrip(static_cast<int>(reinterpret_cast<std::intptr_t>(object)));
        break;
    case CDeckoraDoc::kHintSlotsChanged:
        ReloadStrips();
        break;
    case CDeckoraDoc::kHintEffectsChanged:
        if (const int i = FindStripOfMedia(media); i >= 0)
            StripAssign(i, media);
        break;
    case CDeckoraDoc::kHintMediaAppended:
        // The reload depends on the mixer-change setting; without an application to ask, it goes
        // ahead.
        if (const CDeckoraApp* app = CDeckoraApp::Get(); !app || app->m_settings.IsMixerChangeOn())
            ReloadStrips();
        break;
    default:
        break;
    }
}

bool CDTableView::event(QEvent* e)
{
    if (WindowMessageEvent::Is(e)) {
        auto* message = static_cast<WindowMessageEvent*>(e);
        if (message->message() == CDeckoraDoc::kMsgSlotFilled) {
            const CDeckoraDoc* doc = Doc();
            const int slot = static_cast<int>(message->wParam());
            // The slot is checked against the document's channels before it is used as an index
            // there; AssignStripMedia then checks it against the strips on the desk, which may be
            // fewer.
            if (doc && slot >= 0 && slot < CDeckoraDoc::kChannelSlots)
                AssignStripMedia(doc->GetChannelMedia(slot), slot);
            return true;
        }
    }
    return QScrollArea::event(e);
}

// ---- Selection, keys and the wheel -------------------------------------------------------

void CDTableView::SelectStrip(int n)
{
    // Strips are numbered from 1 here: 3 selects index 2 and 0 selects none. A negative number is
    // ignored, and one beyond the last strip leaves nothing selected.
    if (n < 0 || n - 1 == m_selected)
        return;
    // Only the old strip's highlight changes here; the new one gets no highlight call, unlike in
    // StepSelection.
    if (m_selected >= 0)
        StripHighlight(m_selected, -1);
    m_selected = n - 1 < m_layout.GetStripCount() ? n - 1 : -1;
}

void CDTableView::StepSelection(int delta)
{
    const int count = m_layout.GetStripCount();
    int next = 0;
    // With nothing selected, any step lands on the first strip. Otherwise the ends join up: with 4
    // strips, +1 from index 3 gives 0 and -1 from index 0 gives 3.
    if (m_selected >= 0) {
        next = m_selected + delta;
        if (next < 0)
            next = count - 1;
        else if (next >= count)
            next = 0;
        StripHighlight(m_selected, -1);
    }
    // Set before the focus moves, so a SelectStrip call for this same strip during StripFocus
    // returns at once.
    m_selected = next;
    StripHighlight(next, 0);
    StripFocus(next);
}

int CDTableView::ForwardKey(int virtualKey, int, int)
{
    if (m_selected < 0)
        return 0;
    return StripOnKey(m_selected, virtualKey);
}

// An ignored key goes on to the parent widget, so keys the selected strip does not use are not
// swallowed.
void CDTableView::keyPressEvent(QKeyEvent* event)
{
    if (ForwardKey(CSkinWnd::VirtualKey(event), event->isAutoRepeat() ? 1 : 0, 0))
        event->accept();
    else
        event->ignore();
}

bool CDTableView::focusNextPrevChild(bool next)
{
    // Tab moves the focus on; it never scrolls the desk.
    return QWidget::focusNextPrevChild(next);
}

void CDTableView::focusOutEvent(QFocusEvent* event)
{
    QScrollArea::focusOutEvent(event);
}

void CDTableView::wheelEvent(QWheelEvent* event)
{
    const QPoint p = m_canvas->mapFrom(this, event->position().toPoint());
    const int i = m_layout.HitTest(p, true);
    if (i >= 0)
        StripWheel(i, CSkinWnd::KeyFlags(event->buttons(), event->modifiers()), event->angleDelta().y(),
                   event->globalPosition().toPoint());
    // Accepted even when no strip is under the pointer, so the wheel scrolls neither the desk nor
    // a parent.
    event->accept();
}

int CDTableView::StripFromPoint(const QPoint& point, bool deviceCoordinates) const
{
    const QPoint p = m_canvas->mapFrom(const_cast<CDTableView*>(this), point);
    // The flag goes in inverted: deviceCoordinates true asks HitTest not to widen, while
    // wheelEvent asks it to.
    return m_layout.HitTest(p, !deviceCoordinates);
}

int CDTableView::HitTestStrips(int x, int y, bool widen) const
{
    return m_layout.HitTest(QPoint(x, y), widen);
}

// Of all the controls on the canvas, only the counter's button with value 1 leads to a command;
// other notifications are dropped.
void CDTableView::OnControlNotify(unsigned message, int id, int value)
{
    if (message == SKN_BUTTON && id == kCounterId && value == 1)
        OnCommand(8121);
}

QWidget* CDTableView::GetCanvas() const
{
    return m_canvas;
}
