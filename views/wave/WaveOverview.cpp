/*
 * Paints a whole media into a strip and seeks where it is clicked. LoadPeaks copies the peak data
 * and turns it into points for the present size, and a resize rebuilds the points from that copy.
 * Milliseconds and columns share one scale, media length to widget width. Location lines are read
 * from the media at paint time, while the cursor is kept here as a column.
 */
#include "views/wave/WaveOverview.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/Music.h"
#include "views/wave/WaveDrawing.h"

#include <QMouseEvent>
#include <QPainter>

CWaveOverview::CWaveOverview(CMedia* media, CDeckoraDoc* doc, QWidget* parent)
    : QWidget(parent)
    , m_media(media)
    , m_doc(doc)
{
    setObjectName(QStringLiteral("2"));
    // Qt does not clear the background with this set, so paintEvent must fill the rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CWaveOverview::MediaLength() const
{
    auto* music = dynamic_cast<CMusic*>(m_media);
    return music ? music->GetLength() : (m_media ? m_media->GetLength() : 0);
}

bool CWaveOverview::LoadPeaks()
{
    auto* music = dynamic_cast<CMusic*>(m_media);
    if (!music)
        return false;
    if (music->OpenPeakFile() <= 0 || music->ReadPeakFile() <= 0) {
        music->ClosePeakFile();
        return false;
    }
    const unsigned char* data = music->GetPeakData();
    m_peaks.assign(data, data + music->GetPeakDataSize());
    // The strip keeps its own copy: the media's buffers go at once.
    music->ClosePeakFile();
    wavedraw::BuildOverview(m_peaks.data(), int(m_peaks.size()), width(), height(), m_points);
    return !m_peaks.empty();
}

void CWaveOverview::FreeData()
{
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<unsigned char>().swap(m_peaks);
    std::vector<QPoint>().swap(m_points);
}

void CWaveOverview::Detach()
{
    FreeData();
    m_media = nullptr;
}

int CWaveOverview::PositionToX(int positionMs) const
{
    const int length = MediaLength();
    if (length <= 0 || positionMs < 0)
        return -1;
    // At 90000 ms of 360000 in 800 columns this gives 200. The product is 64-bit because 3000000
    // ms times 800 no longer fits an int.
    return static_cast<int>(std::int64_t(positionMs) * width() / length);
}

void CWaveOverview::SetCursorPosition(int positionMs)
{
    const int x = PositionToX(positionMs);
    // Refreshes come far more often than the column changes: with 360000 ms in 800 columns one
    // column lasts 450 ms.
    if (x == m_cursorX)
        return;
    if (m_cursorX >= 0)
        update(m_cursorX, 0, 1, height());
    m_cursorX = x;
    if (m_cursorX >= 0)
        update(m_cursorX, 0, 1, height());
}

void CWaveOverview::DrawLocationLine(int positionMs)
{
    // Lines come from the media's locations at paint time: the column is repainted.
    const int x = PositionToX(positionMs);
    if (x >= 0)
        update(x, 0, 1, height());
}

void CWaveOverview::EraseLocationLine(int positionMs)
{
    // Erasing is the same repaint as drawing. update() paints later from the event loop, so the
    // line is gone if the list has dropped it by then, even when this call came first.
    DrawLocationLine(positionMs);
}

void CWaveOverview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 128, 0));
    if (!m_points.empty()) {
        p.setPen(QColor(0, 255, 0));
        p.drawPolyline(m_points.data(), int(m_points.size()));
    }
    if (m_media) {
        p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DotLine));
        const CLocationList& locations = m_media->GetLocations();
        for (int i = 0; i < CLocationList::kSlots; ++i) {
            const int x = PositionToX(locations.GetPosition(i));
            if (x >= 0)
                p.drawLine(x, 0, x, height() - 1);
        }
    }
    if (m_cursorX >= 0) {
        // Difference with white turns each channel into 255 minus itself: the (0, 128, 0)
        // background becomes (255, 127, 255).
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.fillRect(m_cursorX, 0, 1, height(), Qt::white);
    }
}

void CWaveOverview::resizeEvent(QResizeEvent* event)
{
    const int oldWidth = event->oldSize().width();
    // The position in milliseconds is not kept, so the column is scaled: 200 of 800 becomes 100 of
    // 400. On the first resize Qt gives an old width of -1, and the scaling is skipped.
    if (m_cursorX >= 0 && oldWidth > 0)
        m_cursorX = static_cast<int>(std::int64_t(m_cursorX) * width() / oldWidth);
    wavedraw::BuildOverview(m_peaks.data(), int(m_peaks.size()), width(), height(), m_points);
}

void CWaveOverview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_media || width() <= 0)
        return;
    const int x = event->position().toPoint().x();
    // The reverse of PositionToX: column 200 of 800 in 360000 ms gives 90000.
    const int position = static_cast<int>(std::int64_t(MediaLength()) * x / width());
    SetCursorPosition(position);
    if (m_doc)
        m_doc->SeekMedia(m_media, m_doc->GetMixTime(), position);
}

// Left empty on purpose of the press alone seeking; as the base is not called, the event stays
// accepted and does not go on to the parent.
void CWaveOverview::mouseMoveEvent(QMouseEvent*) {}

void CWaveOverview::mouseReleaseEvent(QMouseEvent*) {}
