/*
 * Runs the wave window of one media, from Create to the three ways it can end. Create makes the
 * display, the overview, the All Wave control and the scroll bars, then wires their signals back
 * to the caption and the layout. After that the media's codes and positions come in through the
 * OnMedia methods and are passed on to those parts. m_media doubles as the mark of a live editor:
 * Detach clears it, and handlers that need the media test it first. Close, DestroyWindow and the
 * destructor each tell the document before they detach.
 */
#include "views/wave/WaveEditor.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/DTableView.h"
#include "desk/MainFrame.h"
#include "views/wave/WaveAllWave.h"
#include "views/wave/WaveCursors.h"
#include "views/wave/WaveDrawing.h"
#include "views/wave/WaveEditorBars.h"
#include "views/wave/WaveOverview.h"
#include "views/wave/WaveWnd.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace {

// The media's frame length where the editor shows it; a frame of at most this
// length is too short for a moving play line.
constexpr int kShortFrame = 200;

} // namespace

CWaveEditorMaker& CWaveEditorMaker::Instance()
{
    static CWaveEditorMaker maker;
    return maker;
}

CWaveEditorWindow* CWaveEditorMaker::NewWaveEditor()
{
    return new CWaveEditor;
}

CWaveEditor::CWaveEditor()
    : QWidget(nullptr, Qt::Window)
{
    // A close deletes the window later, from the event loop; closeEvent has then already cleared
    // m_media, so the destructor leaves the media alone.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
}

CWaveEditor::~CWaveEditor()
{
    if (m_media) {
        // Deleted without a close: the media must not keep a dangling window.
        if (m_doc)
            m_doc->RemoveWaveEditorMedia(m_media);
        if (m_media->GetAttachedWindow() == this) {
            m_media->SetAttachedWindow(nullptr);
            m_media->SetFullBufferMode(0);
        }
    }
    Detach();
}

// Returns 0 without an application, parent, media or document. m_media is set only after these
// tests, so a refused Create leaves an editor that acts as detached.
int CWaveEditor::Create(const CWindowRect& rect, CMainWindow* parent, CMedia* media)
{
    CDeckoraApp* app = CDeckoraApp::Get();
    if (!app || !parent || !media)
        return 0;
    m_doc = app->m_pDoc;
    if (!m_doc)
        return 0;
    m_media = media;
    if (auto* frame = dynamic_cast<QWidget*>(parent)) {
        // Owned by the main window, so it goes with it; still a window of its own.
        setParent(frame, Qt::Window);
        // The rectangle is relative to the main window, while a top-level window is placed on the
        // screen: with the frame's origin at (100, 50), left 20 becomes x 120.
        const QPoint origin = frame->mapToGlobal(QPoint(rect.left, rect.top));
        setGeometry(origin.x(), origin.y(), rect.right - rect.left, rect.bottom - rect.top);
    } else {
        setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    setWindowIcon(WaveCursors::EditorIcon());
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(8);
    setFont(f);

    m_display = new CWaveWnd(media, m_doc, this);
    m_overview = new CWaveOverview(media, m_doc, this);
    m_overview->hide();
    m_display->SetOverview(m_overview);
    connect(m_display, &CWaveWnd::captionChanged, this, &CWaveEditor::SetCaption);

    m_allWave = new CWaveAllWave(media, m_doc, m_overview, this);
    connect(m_allWave, &CWaveAllWave::layoutChanged, this, &CWaveEditor::Layout);
    // ShowPosition skips the horizontal bar during All Wave, so its range and thumb are taken
    // afresh from the media on the way out.
    connect(m_allWave, &CWaveAllWave::switchedOff, this, [this] { m_bars->SetUpHorizontal(); });
    // The title bar serves as the progress display; peaksDone puts the normal caption back.
    connect(m_allWave, &CWaveAllWave::progress, this,
            [this](int percent) { setWindowTitle(QStringLiteral("Creating peak %1%").arg(percent)); });
    connect(m_allWave, &CWaveAllWave::peaksDone, this, &CWaveEditor::SetCaption);
    // Made last, because Layout takes the presence of m_bars as the sign that the other parts
    // exist. The function is asked at each use, so the bars follow All Wave as it goes on and off.
    m_bars = std::make_unique<CWaveEditorBars>(media, m_doc, this, [this] { return m_allWave->IsOn(); });

    SetCaption();
    m_bars->SetUpHorizontal();
    m_bars->SetVerticalFromFrame();
    if ((media->GetOpenFlag() & 1) && media->GetFrameLength() <= kShortFrame)
        m_display->SetTick(false);
    Layout();
    show();
    m_display->Refresh();
    return 1;
}

// Lets go of the media in the parts first, then here. Each pointer is tested because Create may
// have been refused, and the destructor runs this again after a close.
void CWaveEditor::Detach()
{
    if (m_allWave)
        m_allWave->Detach();
    if (m_display)
        m_display->Detach();
    if (m_bars)
        m_bars->Detach();
    m_media = nullptr;
}

int CWaveEditor::DestroyWindow()
{
    // The media is going: nothing of it may be touched after this call.
    if (m_media && m_doc)
        m_doc->RemoveWaveEditorMedia(m_media);
    Detach();
    hide();
    // Deletion waits for the event loop, so the caller can still return through this object.
    deleteLater();
    return 1;
}

// Unlike in DestroyWindow, the media lives on here, so its window link and buffer mode are reset
// before the pointer is dropped.
void CWaveEditor::closeEvent(QCloseEvent* event)
{
    if (m_media) {
        if (m_doc)
            m_doc->RemoveWaveEditorMedia(m_media);
        if (m_media->GetAttachedWindow() == this)
            m_media->SetAttachedWindow(nullptr);
        m_media->SetFullBufferMode(0);
    }
    Detach();
    if (QWidget* owner = parentWidget()) {
        owner->activateWindow();
        owner->setFocus();
    }
    event->accept();
}

// ---- Layout and caption -----------------------------------------------------------------

void CWaveEditor::SetCaption()
{
    if (!m_media)
        return;
    setWindowTitle(
        QString::fromStdString(wavedraw::EditorCaption(m_media->GetTitle(), m_media->GetTagTempo(), m_media->GetFrameLength())));
}

void CWaveEditor::Layout()
{
    if (!m_bars || isMinimized())
        return;
    const QRect area = m_bars->Place(size());
    const int w = area.width();
    const int h = area.height();
    if (m_allWave->IsOn() && m_overview->isVisible()) {
        // The strip is 30% of the height, at most 100 pixels, and the overview gets one row less.
        // With h = 300 the strip is 90 and top 211: the display has 211 rows, the overview 89.
        const int strip = std::min(h * 30 / 100, 100);
        const int top = h - strip + 1;
        m_display->setGeometry(0, 0, w, std::max(top, 0));
        m_overview->setGeometry(0, top, w, h - top);
    } else {
        m_display->setGeometry(0, 0, w, h);
    }
}

void CWaveEditor::resizeEvent(QResizeEvent*)
{
    Layout();
}

// ---- Scroll bars and All Wave -------------------------------------------------------

QScrollBar* CWaveEditor::GetHorizontalBar() const
{
    return m_bars ? m_bars->Horizontal() : nullptr;
}

QScrollBar* CWaveEditor::GetVerticalBar() const
{
    return m_bars ? m_bars->Vertical() : nullptr;
}

void CWaveEditor::OnHorizontalAction(int action, int trackPosition)
{
    if (m_bars)
        m_bars->OnHorizontalAction(action, trackPosition);
}

void CWaveEditor::OnVerticalAction(int action, int trackPosition)
{
    if (m_bars)
        m_bars->OnVerticalAction(action, trackPosition);
}

bool CWaveEditor::IsAllWave() const
{
    return m_allWave && m_allWave->IsOn();
}

bool CWaveEditor::IsMakingPeaks() const
{
    return m_allWave && m_allWave->IsMakingPeaks();
}

void CWaveEditor::ToggleAllWave()
{
    if (m_allWave)
        m_allWave->Toggle();
}

// ---- Media codes -----------------------------------------------------------------------

void CWaveEditor::OnMediaNotify(int value, int code)
{
    if (!m_media)
        return;
    switch (code) {
    case 0:
        if (value == 0) {
            m_overview->FreeData();
            m_display->Detach();
        }
        break;
    case 2:
        m_lastState = 2;
        break;
    case 3:
    case 11:
        m_lastState = code;
        m_display->Refresh();
        break;
    case 7:
        m_bars->ShowPosition(value);
        m_display->SetPositionText(value);
        m_display->ShowFrameAt(value);
        m_overview->SetCursorPosition(value);
        m_display->Refresh();
        break;
    case 8:
        // The frame length has changed: the vertical thumb, the horizontal page step and the
        // caption all derive from it.
        m_bars->SetVerticalFromFrame();
        m_bars->SetUpHorizontal();
        if (m_media->GetFrameLength() <= kShortFrame)
            m_display->SetTick(false);
        m_display->Refresh();
        SetCaption();
        break;
    case 9:
        SetCaption();
        break;
    case 10:
        OnMediaProcessed();
        break;
    case 12:
        m_display->Refresh();
        break;
    case 512:
        // Only the first 512 in a row refreshes, and not while the mouse is at work in the
        // display. The state is noted either way, so a repeat does not make up for a skipped
        // refresh.
        if (m_lastState != 512 && m_display->GetMouseMode() == CWaveWnd::kMouseNone) {
            m_display->SetPositionText(m_media->GetFrameStartTime());
            m_display->Refresh();
        }
        m_lastState = 512;
        break;
    default:
        break;
    }
}

void CWaveEditor::OnMediaPosition(int, int, int position)
{
    if (!m_media)
        return;
    // A visible overview gets its cursor moved on each call, but the scroll bar follows only when
    // the play line has moved.
    const int moved = m_display->UpdatePlayLine();
    if (m_overview->isVisible())
        m_overview->SetCursorPosition(position);
    if (moved)
        m_bars->ShowPosition(m_media->GetPosition());
}

void CWaveEditor::OnMediaProcessed() {}

// ---- Commands, keys, menu, focus -------------------------------------------------------

void CWaveEditor::RunCommand(int id)
{
    m_commands.Run(id);
}

CDTableView* CWaveEditor::Table()
{
    CDeckoraApp* app = CDeckoraApp::Get();
    return app ? dynamic_cast<CDTableView*>(app->m_pTableView) : nullptr;
}

int CWaveEditor::MediaSlot() const
{
    // The slot that holds the media: a channel number past the strips wraps onto
    // another strip, and strip 0 would be another deck's track.
    return m_media && m_doc ? m_doc->FindChannelOfMedia(m_media) : -1;
}

CChannelStrip* CWaveEditor::MediaStrip() const
{
    CDTableView* table = Table();
    const int slot = MediaSlot();
    return table && slot >= 0 ? table->GetStrip(slot) : nullptr;
}

QMenu* CWaveEditor::BuildMenu()
{
    return m_commands.BuildMenu();
}

void CWaveEditor::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_media)
        return;
    QMenu* menu = BuildMenu();
    const QPoint at =
        event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    // No nested loop: the choice runs through the menu's signal, the menu goes once closed.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(at);
}

void CWaveEditor::keyPressEvent(QKeyEvent* event)
{
    // Keys that no command takes go to the base class; without a media all of them do.
    if (!m_media || !m_commands.OnKey(*event))
        QWidget::keyPressEvent(event);
}

void CWaveEditor::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (!m_media)
        return;
    // SelectStrip is given the slot plus one: slot 2 gives 3, and a media in no slot (-1) gives 0.
    // The media is tested again because the queued run may come after a detach.
    auto select = [this] {
        if (CDTableView* table = Table(); table && m_media)
            table->SelectStrip(MediaSlot() + 1);
    };
    select();
    // Again once the focus change has been told: the desk drops its selection when
    // the focus leaves it for this window, just after this handler.
    QMetaObject::invokeMethod(this, select, Qt::QueuedConnection);
    m_display->ShowSelectionTempo();
}

void CWaveEditor::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (CMainFrame* frame = CMainFrame::Get())
        frame->ShowRecordText({});
}
