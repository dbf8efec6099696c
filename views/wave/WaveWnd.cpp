/*
 * Draws the media's present frame with its markers, play line and selection, and turns mouse and
 * keys into scratches, selections, marker drags and commands. Refresh is the main path:
 * ReadFrameInfo stores the frame's times, size and format, RebuildCurves makes polylines from the
 * samples, and ComputePlayX places the line. UpdatePlayLine takes that path when the media reports
 * a moved frame and otherwise repaints single columns. m_mouseMode holds the gesture from press to
 * release. Columns, bytes and milliseconds are converted with the stored frame values, so these
 * must be read first.
 */
#include "views/wave/WaveWnd.h"

#include "app/CommandTrace.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MediaWnd.h"
#include "app/Music.h"
#include "audio/DeckEngine.h"
#include "audio/TimeEdit.h"
#include "desk/MainFrame.h"
#include "views/wave/WaveCursors.h"
#include "views/wave/WaveFrameCommands.h"
#include "views/wave/WaveOverview.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kLeftColour(0, 255, 0);
const QColor kRightColour(0, 0, 255);
const QColor kMarkerColour(255, 0, 0);
const QColor kDragColour(0, 0, 255);
const QColor kCueColour(0, 255, 0);

} // namespace

// One object shared by every caller and made on first use, so a setting changed through one wave
// window also holds for the others.
CScratchSettings& CWaveWnd::Settings()
{
    static CScratchSettings settings;
    return settings;
}

CWaveWnd::CWaveWnd(CMedia* media, CDeckoraDoc* doc, QWidget* parent)
    : QWidget(parent)
    , m_media(media)
    , m_doc(doc)
    , m_scratch(media, doc)
    , m_commands(media, doc)
    , m_locations(media, doc)
{
    setObjectName(QStringLiteral("1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(8);
    setFont(f);
    if (m_media) {
        // Starting from the tag's tempo means that a save before any measurement writes the same
        // value back.
        m_tempo = m_media->GetTagTempo();
        SetPositionText(m_media->GetFrameStartTime());
    }
}

CWaveWnd::~CWaveWnd() = default;

void CWaveWnd::Detach()
{
    // A gesture in progress ends here: its release must not reach the media.
    m_scratch.Detach();
    m_commands.Detach();
    m_locations.Detach();
    // This test needs m_mouseMode, so it must come before EndMouseMode clears it.
    if (m_mouseMode == kMouseScratch)
        SetTick(m_savedTick);
    if (m_mouseMode != kMouseNone)
        EndMouseMode();
    m_scratchX = -1;
    m_media = nullptr;
    m_curves = {};
    std::vector<std::uint8_t>().swap(m_copy);
    m_frameBytes = 0;
    update();
}

CDeckEngine* CWaveWnd::EngineOf(CMedia* media)
{
    // dynamic_cast gives null for a null pointer and for a media that is no CMusic, so callers get
    // null in both cases.
    auto* music = dynamic_cast<CMusic*>(media);
    return music ? music->GetEngine() : nullptr;
}

CDeckEngine* CWaveWnd::Engine() const
{
    return EngineOf(m_media);
}

bool CWaveWnd::IsPausedOnFrame() const
{
    return CWaveFrameCommands::IsPausedOnFrame(m_media);
}

void CWaveWnd::SetPositionText(int ms)
{
    m_positionText = CTimeEdit(ms).GetNoHoursText();
    update(0, height() - 20, width(), 20);
}

void CWaveWnd::ReadFrameInfo()
{
    if (!m_media) {
        // Zero bytes stands for having no frame: RebuildCurves then copies nothing and
        // ComputePlayX answers -1.
        m_frameBytes = 0;
        return;
    }
    m_frameLength = m_media->GetFrameLength();
    m_frameStart = m_media->GetFrameStartTime();
    m_frameEnd = m_media->GetStreamedTime();
    m_frameBytes = m_media->GetBufferBytes();
    int offset = 0, size = 0;
    // Only the offset and size are taken: the ring is read through the deck's copy.
    m_media->GetBuffer(&offset, &size);
    m_frameOffset = offset;
    m_format.bits = m_media->GetBitsPerSample();
    m_format.channels = m_media->GetChannels();
    m_format.blockAlign = m_media->GetBlockAlign();
    m_format.bytesPerSecond = m_media->GetBytesPerSecond();
}

void CWaveWnd::RebuildCurves()
{
    CDeckEngine* engine = Engine();
    int copied = 0;
    if (engine && m_frameBytes > 0) {
        // The buffer grows but does not shrink here, so its size says nothing about this frame.
        // The number of bytes to draw is in copied, which stays 0 without an engine even if older
        // samples are still in the buffer.
        if (m_copy.size() < std::size_t(m_frameBytes))
            m_copy.resize(std::size_t(m_frameBytes));
        copied = engine->CopyFrameData(reinterpret_cast<char*>(m_copy.data()), m_frameOffset, m_frameBytes);
    }
    wavedraw::BuildCurves(m_copy.data(), copied, m_format, width(), height(), Settings().displayMode, m_curves);
    CopyLocations();
}

void CWaveWnd::CopyLocations()
{
    m_shown.Clear();
    if (!m_media)
        return;
    const CLocationList& all = m_media->GetLocations();
    for (int i = 0; i < CLocationList::kSlots; ++i) {
        const int p = all.GetPosition(i);
        // The range is half open: in a frame from 10000 to 14000 ms a location at 10000 is shown
        // and one at 14000 is not. The slot number is kept, as the marker's label and the drag
        // index come from it.
        if (p >= 0 && p >= m_frameStart && p < m_frameEnd)
            m_shown.SetLocation(i, p, all.At(i).GetName());
    }
    m_shown.Recount();
}

void CWaveWnd::Refresh()
{
    // The order matters: the curves need the frame info just read, and the play column needs the
    // frame's offset and size.
    ReadFrameInfo();
    RebuildCurves();
    m_playX = ComputePlayX();
    update();
}

void CWaveWnd::ShowFrameAt(int ms)
{
    if (!m_media)
        return;
    // This must run before the assignments below, because it would overwrite the start, end and
    // offset they set.
    ReadFrameInfo();
    m_frameStart = ms;
    m_frameEnd = ms + m_frameLength;
    // The new frame is read from its first byte.
    m_frameOffset = 0;
    RebuildCurves();
    // The selection is held in columns, not in time, so it would cover some other stretch of the
    // new frame.
    m_selStart = m_selEnd = 0;
    update();
}

int CWaveWnd::ComputePlayX()
{
    if (!m_media || m_frameBytes <= 0 || width() <= 0)
        return -1;
    if (m_media->IsStopped() && !m_media->IsPaused())
        return MsToX(m_media->GetAbsolutePosition());
    // The cursor is a place in the ring, whose frame begins at m_frameOffset. With 1000 bytes,
    // offset 600 and cursor 100, the difference of -500 wraps to 500, half way across the display.
    int b = m_media->GetCursorBytes() - m_frameOffset;
    if (b < 0)
        b += m_frameBytes;
    return wavedraw::ByteToX(b, width(), m_frameBytes);
}

int CWaveWnd::UpdatePlayLine()
{
    if (!m_media)
        return 0;
    if (m_media->IsFrameMoved()) {
        SetPositionText(m_media->GetFrameStartTime());
        Refresh();
        // Cleared once the new frame has been taken in, so the next call goes back to moving the
        // line alone.
        m_media->ClearFrameMoved();
        return 1;
    }
    const int x = ComputePlayX();
    if (x != m_playX) {
        // The old column is invalidated before m_playX changes and the new one after. With the
        // tick off no line is painted, so nothing is invalidated, but m_playX still follows for
        // when it is turned on again.
        if (m_tick)
            InvalidateColumn(m_playX);
        m_playX = x;
        if (m_tick)
            InvalidateColumn(m_playX);
    }
    return 0;
}

int CWaveWnd::XToMs(int x) const
{
    return wavedraw::XToMs(x, width(), m_frameBytes, m_format.bytesPerSecond, m_frameStart);
}

int CWaveWnd::MsToX(int ms) const
{
    return wavedraw::MsToX(ms, m_frameStart, m_frameLength, width());
}

void CWaveWnd::InvalidateColumn(int x, int halfWidth)
{
    if (x < 0)
        return;
    // A half width of 2 covers five columns, the width of the scratch bar that paintEvent draws.
    update(x - halfWidth, 0, 2 * halfWidth + 1, height());
}

void CWaveWnd::SetTick(bool on)
{
    if (m_tick == on)
        return;
    m_tick = on;
    // Showing and hiding need the same repaint, since paintEvent looks at m_tick.
    InvalidateColumn(m_playX);
}

// ---- Painting --------------------------------------------------------------------------

void CWaveWnd::DrawMarker(QPainter& p, int x, const QColor& colour, const QString& label, const std::string& name)
{
    const int h = height();
    const int my = h / 2;
    p.setPen(colour);
    p.drawLine(x, 0, x, h - 1);
    // The box reaches 6 pixels either side of the middle. BeginMarkerDrag accepts presses in that
    // same band, so the two must change together.
    const QRect box(x - 6, my - 6, 12, 12);
    p.fillRect(box, colour);
    if (!label.isEmpty()) {
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, label);
    }
    if (!name.empty()) {
        p.setPen(kMarkerColour);
        p.drawText(x + 2, 2 + p.fontMetrics().ascent(), QString::fromStdString(name));
    }
}

void CWaveWnd::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const int w = width(), h = height();
    // A play-line move repaints two columns: only what crosses them is drawn.
    const QRect area = event->rect();
    p.fillRect(area, Qt::black);
    if (!m_media || w <= 0 || h <= 0)
        return;
    p.setPen(Qt::white);
    p.drawLine(0, h / 2, w - 1, h / 2);

    if (m_frameBytes > 0) {
        QPen dotted(Qt::white, 1, Qt::DotLine);
        // The beat lines follow the tag's tempo, not the measured m_tempo, so a new measurement
        // does not move them until it is saved.
        for (const CBeatLine& line :
             wavedraw::BeatLines(m_media->GetTagTempo(), m_frameLength, m_format.bytesPerSecond, m_frameBytes, w)) {
            p.setPen(line.solid ? QPen(Qt::white) : dotted);
            p.drawLine(line.x, 0, line.x, h - 1);
        }
    }

    // A lone curve is drawn green unless the mode shows the right channel, which keeps the blue it
    // has when both are drawn.
    const bool right = m_curves.count == 1 && Settings().displayMode == kWaveRight;
    if (!m_curves.first.empty()) {
        p.setPen(right ? kRightColour : kLeftColour);
        wavedraw::DrawPolylineIn(p, m_curves.first, area.left(), area.right());
    }
    if (m_curves.count == 2 && !m_curves.second.empty()) {
        p.setPen(kRightColour);
        wavedraw::DrawPolylineIn(p, m_curves.second, area.left(), area.right());
    }

    // Inverted columns: the colours under them turned over.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    if (m_tick && m_playX >= 0)
        p.fillRect(m_playX, 0, 1, h, Qt::white);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    p.setPen(Qt::white);
    p.drawText(4, h - 14 + p.fontMetrics().ascent(), QString::fromStdString(m_positionText));

    if (m_mouseMode == kMouseScratch && m_scratchX >= 0) {
        // Where this bar lies over the play line the colours are inverted twice and come back, so
        // the line shows as a gap in the bar.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.fillRect(m_scratchX - 2, 0, 5, h, Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    for (int i = 0; i < CLocationList::kSlots; ++i) {
        const int pos = m_shown.GetPosition(i);
        // Empty slots are negative. The marker being dragged is left out at its old place because
        // it is drawn at m_dragX below.
        if (pos < 0 || (m_mouseMode == kMouseMarker && m_dragIndex == i))
            continue;
        // Slot 0 is labelled 1, slot 8 is 9 and slot 9 is 0, so the label stays one character
        // wide.
        const QString label = i == 9 ? QStringLiteral("0") : QString::number(i + 1);
        DrawMarker(p, MsToX(pos), kMarkerColour, label, m_shown.At(i).GetName());
    }
    const int cue = m_media->GetCuePosition();
    // The cue point is read from the media at each paint, so unlike the locations it needs no
    // CopyLocations after a change.
    if (cue >= m_frameStart && cue < m_frameEnd && !(m_mouseMode == kMouseMarker && m_dragIndex == kCueIndex))
        DrawMarker(p, MsToX(cue), kCueColour, QStringLiteral("C"), {});
    if (m_mouseMode == kMouseMarker && m_dragX >= 0)
        DrawMarker(p, m_dragX, kDragColour, {}, {});

    if (HasSelection()) {
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        // A selection dragged to the left has its end before its start.
        const int l = std::min(m_selStart, m_selEnd), r = std::max(m_selStart, m_selEnd);
        p.fillRect(l, 0, r - l, h, Qt::white);
    }
}

void CWaveWnd::resizeEvent(QResizeEvent*)
{
    ReadFrameInfo();
    if (width() > 0 && height() > 0) {
        // The curves are stored as columns and rows of the old size, so they are rebuilt. No
        // update() is needed, as Qt repaints the widget after a resize.
        RebuildCurves();
        m_playX = ComputePlayX();
        if (m_media)
            m_media->ClearFrameMoved();
    }
}

// ---- Mouse -----------------------------------------------------------------------------

void CWaveWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_media || width() <= 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    switch (m_tool) {
    case kToolScratch:
        BeginScratch(at);
        break;
    case kToolSelection:
        if (!IsPausedOnFrame())
            break;
        // A press inside the selection moves its end and keeps its start: with 100 to 300
        // selected, a press at 250 leaves 100 to 250. A press elsewhere begins a new one.
        if (HasSelection() && at.x() >= std::min(m_selStart, m_selEnd) && at.x() <= std::max(m_selStart, m_selEnd)) {
            m_selEnd = at.x();
        } else {
            m_selStart = m_selEnd = at.x();
        }
        m_mouseMode = kMouseSelect;
        update();
        break;
    case kToolLocation:
        // XToMs counts from the frame's start, which would shift under the mouse while the media
        // played on.
        if (IsPausedOnFrame() || m_media->IsStopped())
            BeginMarkerDrag(at);
        break;
    default:
        break;
    }
}

void CWaveWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    switch (m_mouseMode) {
    case kMouseScratch:
        MoveScratch(at);
        break;
    case kMouseSelect:
        // width() itself is allowed: the fill stops one column before the right end, so this lets
        // the selection reach the last column.
        m_selEnd = std::clamp(at.x(), 0, width());
        update();
        ShowSelectionTempo();
        break;
    case kMouseMarker: {
        // Only the strip between the press and the mouse changes.
        const int l = std::min({m_pressX, m_dragX, at.x()}), r = std::max({m_pressX, m_dragX, at.x()});
        m_dragX = at.x();
        // The previous m_dragX is part of the span so that the old marker is wiped. The margin of
        // 8 on each side takes in the box, which reaches 6 from its column.
        update(l - 8, 0, r - l + 17, height());
        break;
    }
    default:
        QWidget::mouseMoveEvent(event);
    }
}

void CWaveWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Another button let go during a gesture is swallowed, and the gesture goes on until the
        // left one comes up.
        if (m_mouseMode == kMouseNone)
            QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    switch (m_mouseMode) {
    case kMouseScratch:
        EndScratch(at);
        break;
    case kMouseSelect:
        // Fewer than 10 columns counts as a click and clears the selection: 100 to 108 is dropped,
        // 100 to 110 stays.
        if (std::abs(m_selEnd - m_selStart) < 10)
            m_selStart = m_selEnd = 0;
        ShowSelectionTempo();
        m_mouseMode = kMouseNone;
        update();
        break;
    case kMouseMarker:
        EndMarkerDrag(at);
        break;
    default:
        break;
    }
}

// ---- Scratching ------------------------------------------------------------------------

void CWaveWnd::BeginScratch(const QPoint& at)
{
    if (!Engine() || m_frameBytes <= 0)
        return;
    m_scratch.Press();
    grabMouse();
    setCursor(WaveCursors::Scratch());
    int x = at.x();
    int anchor = wavedraw::XToByte(x, width(), m_frameBytes);
    // A column with no byte of the frame under it falls back to the frame's start, and the bar
    // goes to column 0 with it.
    if (x < 0 || x >= width() || anchor >= m_frameBytes) {
        x = 0;
        anchor = 0;
    }
    // Whole sample frames only.
    anchor -= anchor % std::max(m_format.blockAlign, 1);
    m_scratch.Start(anchor, x, at.y());
    InvalidateColumn(m_playX);
    // Start has just moved the media's cursor to the anchor, so the line is put there at once
    // instead of at the next UpdatePlayLine.
    m_playX = x;
    InvalidateColumn(m_playX);
    m_mouseMode = kMouseScratch;
    m_scratchX = x;
    InvalidateColumn(m_scratchX, 2);
    // Must be read before SetTick(true). EndScratch and Detach put this value back.
    m_savedTick = m_tick;
    SetTick(true);
}

void CWaveWnd::MoveScratch(const QPoint& at)
{
    if (!m_scratch.Move(at.x(), at.y(), width(), height()))
        return;
    InvalidateColumn(m_scratchX, 2);
    // The grabbed mouse can be far outside the window. The scratch step above gets the true x,
    // while the bar is held at the edge.
    m_scratchX = std::clamp(at.x(), 0, std::max(width() - 1, 0));
    InvalidateColumn(m_scratchX, 2);
}

void CWaveWnd::EndScratch(const QPoint& at)
{
    // Released above or below the display: the media plays on from there.
    m_scratch.Release(at.y() < 0 || at.y() >= height());
    InvalidateColumn(m_scratchX, 2);
    m_scratchX = -1;
    SetTick(m_savedTick);
    EndMouseMode();
}

void CWaveWnd::EndMouseMode()
{
    // Shared by the scratch, the marker drag and Detach. A selection normally ends without it,
    // having grabbed no mouse and set no cursor.
    m_dragIndex = -1;
    m_dragX = -1;
    m_mouseMode = kMouseNone;
    unsetCursor();
    releaseMouse();
}

// ---- Markers ---------------------------------------------------------------------------

void CWaveWnd::BeginMarkerDrag(const QPoint& at)
{
    if (std::abs(at.y() - height() / 2) > 6)
        return;
    const int t = XToMs(at.x());
    // The reach is in time, so its width on screen depends on the frame: with 4000 ms in 800
    // columns, 20 ms is 4 columns each way. Locations are looked up first and win over a cue point
    // at the same place.
    int index = m_media->GetLocations().FindInRange(t - 20, t + 20);
    if (index < 0) {
        const int cue = m_media->GetCuePosition();
        if (cue < t - 20 || cue > t + 20)
            return;
        index = kCueIndex;
    }
    m_dragIndex = index;
    m_dragX = at.x();
    m_pressX = at.x();
    m_mouseMode = kMouseMarker;
    grabMouse();
    setCursor(WaveCursors::Marker());
    update();
}

void CWaveWnd::EndMarkerDrag(const QPoint& at)
{
    // Drop must come before EndMouseMode, which resets m_dragIndex to -1. CopyLocations then takes
    // over the changed list for painting.
    m_locations.Drop(m_dragIndex, XToMs(at.x()), !rect().contains(at));
    EndMouseMode();
    CopyLocations();
    update();
}

// ---- Commands --------------------------------------------------------------------------

void CWaveWnd::SetDisplayMode(int id)
{
    // The ids 32070 to 32073 stand for modes 0 to 3, so the 2 key, which sends 32073, picks mode
    // 3.
    const int mode = id - 32070;
    if (mode < 0 || mode > 3 || mode == Settings().displayMode)
        return;
    Settings().displayMode = mode;
    Refresh();
}

void CWaveWnd::ToggleTick()
{
    SetTick(!m_tick);
}

void CWaveWnd::SetTool(int id)
{
    if (id < kToolScratch || id > kToolLocation)
        return;
    // ID_PROCESS works on the selection whenever there is one, so it is not left behind when its
    // tool is put away.
    if (m_tool == kToolSelection && id != kToolSelection && HasSelection()) {
        m_selStart = m_selEnd = 0;
        update();
    }
    m_tool = id;
}

void CWaveWnd::RunFrameCommand(int id)
{
    TraceCommand(id); // the letter keys come here without the editor's command entry
    switch (id) {
    case ID_NORMALIZE:
        if (m_commands.Normalize())
            Refresh();
        break;
    case ID_PROCESS:
        if (!HasSelection()) {
            m_commands.ProcessEffects(m_frameOffset, m_frameBytes);
        } else {
            const int l = std::min(m_selStart, m_selEnd), r = std::max(m_selStart, m_selEnd);
            const int align = std::max(m_format.blockAlign, 1);
            // The column gives a byte from the frame's start, which is then shifted by the frame's
            // place in the ring. With 176400 bytes, offset 88200 and 4-byte sample frames, a left
            // edge at byte 110250 gives 198450, wraps to 22050 and is rounded down to 22048.
            int offset = wavedraw::XToByte(l, width(), m_frameBytes) + m_frameOffset;
            if (offset >= m_frameBytes)
                offset -= m_frameBytes;
            offset -= offset % align;
            const int bytes = wavedraw::XToByte(r - l, width(), m_frameBytes);
            // The length is rounded separately from the offset, so both are whole sample frames
            // and the channels stay in step.
            if (m_commands.ProcessEffects(offset, bytes - bytes % align))
                Refresh();
        }
        break;
    case ID_DC_BIAS:
        if (m_commands.RemoveDcOffset())
            Refresh();
        break;
    case ID_BPM_SAVE:
        if (m_commands.SaveTempo(m_tempo))
            emit captionChanged();
        break;
    default:
        break;
    }
}

void CWaveWnd::SaveFrame()
{
    m_commands.SaveFrame(this);
}

void CWaveWnd::EditLocations()
{
    if (!m_locations.Edit(this))
        return;
    // The window paints from its own copy of the locations, so the copy is renewed before the
    // repaint.
    CopyLocations();
    update();
}

void CWaveWnd::GoToLocation(int id)
{
    if (!m_media)
        return;
    const int index = id - ID_GO_LOCATION;
    if (index < 0 || index >= CLocationList::kSlots)
        return;
    const int p = m_media->GetLocations().GetPosition(index);
    if (p < 0)
        return;
    // A location inside the paused frame just moves the cursor there and the frame stays; any
    // other goes through a seek by the document.
    if (IsPausedOnFrame() && p >= m_frameStart && p < m_frameEnd) {
        // At 176400 bytes a second, 333 ms into the frame gives 58741, which 4-byte sample frames
        // round down to 58740. The product is 64-bit because it passes the int range after about
        // 12 seconds.
        int bytes = static_cast<int>(std::int64_t(m_format.bytesPerSecond) * (p - m_frameStart) / 1000);
        bytes -= bytes % std::max(m_format.blockAlign, 1);
        m_media->SetFrameCursor(bytes);
        UpdatePlayLine();
    } else if (m_doc) {
        m_doc->SeekMedia(m_media, m_doc->GetMixTime(), p);
    }
}

void CWaveWnd::Mark()
{
    if (!m_locations.Mark())
        return;
    CopyLocations();
    update();
}

std::string CWaveWnd::SelectionTempoText() const
{
    if (!HasSelection())
        return {};
    return wavedraw::SelectionText(m_selStart, m_selEnd, m_frameLength, width(), m_beats);
}

void CWaveWnd::ShowSelectionTempo()
{
    const std::string text = SelectionTempoText();
    if (HasSelection() && width() > 0) {
        // From column 100 to 300 of 800 in a 4000 ms frame is 1000 ms, and with m_beats at 2 that
        // makes 120 beats a minute. A stretch that rounds to 0 ms gives tempo 0, which SaveTempo
        // takes as keeping the tag.
        const int ms = static_cast<int>(std::int64_t(std::abs(m_selEnd - m_selStart)) * m_frameLength / width());
        m_tempo = ms > 0 ? float(m_beats * (60000.0 / ms)) : 0.0f;
    }
    if (text.empty())
        return;
    if (CMainFrame* frame = CMainFrame::Get())
        frame->ShowRecordText(text);
}

void CWaveWnd::OnKey(int key)
{
    // 50 is '2' and 87 is 'W', the lowest and highest keys handled below. A new key outside that
    // range needs these bounds widened too.
    if (key < 50 || key > 87)
        return;
    switch (key) {
    case '2': SetDisplayMode(32073); break;
    case 'B': RunFrameCommand(ID_BPM_SAVE); break;
    case 'D': RunFrameCommand(ID_DC_BIAS); break;
    case 'E': EditLocations(); break;
    case 'I': SetTool(kToolSelection); break;
    case 'L': SetTool(kToolLocation); break;
    case 'M': Mark(); break;
    case 'N': RunFrameCommand(ID_NORMALIZE); break;
    case 'P': RunFrameCommand(ID_PROCESS); break;
    case 'S': SetTool(kToolScratch); break;
    case 'T': ToggleTick(); break;
    case 'W': SaveFrame(); break;
    default: break;
    }
}
