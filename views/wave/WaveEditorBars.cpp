/*
 * Turns scroll bar actions into seeks and frame-length changes of the media, and sets the thumbs
 * from the media's own values. An action starts from the media's present position or frame length,
 * works out a target, clamps it and hands it to the document. Setting a bar from code seeks
 * nothing, because the handlers hang on user actions and releases, not on value changes.
 */
#include "views/wave/WaveEditorBars.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/Music.h"

#include <QScrollBar>

#include <algorithm>

CWaveEditorBars::CWaveEditorBars(CMedia* media, CDeckoraDoc* doc, QWidget* window, std::function<bool()> allWave)
    : m_media(media)
    , m_doc(doc)
    , m_hbar(new QScrollBar(Qt::Horizontal, window))
    , m_vbar(new QScrollBar(Qt::Vertical, window))
    , m_allWave(std::move(allWave))
{
    for (QScrollBar* bar : {m_hbar, m_vbar})
        bar->setTracking(false);
    QObject::connect(m_hbar, &QScrollBar::actionTriggered, m_hbar, [this](int action) { OnHorizontalAction(action); });
    // While the thumb is held its moves are ignored, so the release has to deliver the final
    // position itself.
    QObject::connect(m_hbar, &QScrollBar::sliderReleased, m_hbar,
                     [this] { OnHorizontalAction(QAbstractSlider::SliderMove, m_hbar->sliderPosition()); });
    QObject::connect(m_vbar, &QScrollBar::actionTriggered, m_vbar, [this](int action) { OnVerticalAction(action); });
    QObject::connect(m_vbar, &QScrollBar::sliderReleased, m_vbar,
                     [this] { OnVerticalAction(QAbstractSlider::SliderMove, m_vbar->sliderPosition()); });
}

// The vertical bar keeps its place on the right, the horizontal one shows only outside All Wave.
// With bars 16 thick, a 400 x 300 window leaves 384 x 284, or 384 x 300 in All Wave.
QRect CWaveEditorBars::Place(const QSize& size)
{
    const bool allWave = m_allWave();
    const int barH = allWave ? 0 : m_hbar->sizeHint().height();
    const int barW = m_vbar->sizeHint().width();
    const int w = std::max(size.width() - barW, 0);
    const int h = std::max(size.height() - barH, 0);
    m_vbar->setGeometry(w, 0, barW, h);
    m_hbar->setVisible(!allWave);
    if (!allWave)
        m_hbar->setGeometry(0, h, w, barH);
    return QRect(0, 0, w, h);
}

void CWaveEditorBars::SetUpHorizontal()
{
    if (!m_media)
        return;
    // An end before the start gives an empty range instead of a negative one.
    const int length = std::max(m_media->GetEndPos() - m_media->GetStartPos(), 0);
    m_hbar->setRange(0, length);
    m_hbar->setPageStep(std::max(m_media->GetFrameLength(), 1));
    m_hbar->setValue(m_media->GetPosition());
}

void CWaveEditorBars::SetVerticalFromFrame()
{
    if (!m_media)
        return;
    m_vbar->setRange(kMinFrame, kMaxFrame);
    m_vbar->setPageStep(100);
    // The scale runs backwards so that up means longer: a frame of 600 puts the thumb at 19200 +
    // 50 - 600 = 18650.
    m_vbar->setValue(kMaxFrame + kMinFrame - m_media->GetFrameLength());
}

void CWaveEditorBars::ShowPosition(int ms)
{
    if (!m_allWave())
        m_hbar->setValue(ms);
}

int CWaveEditorBars::CurrentPosition() const
{
    auto* music = dynamic_cast<CMusic*>(m_media);
    if (music && music->IsPaused())
        return music->GetPausePosition();
    return m_media->GetPosition();
}

void CWaveEditorBars::OnHorizontalAction(int action, int trackPosition)
{
    if (!m_media || !m_doc || m_allWave())
        return;
    const int length = std::max(m_media->GetEndPos() - m_media->GetStartPos(), 0);
    const int frame = m_media->GetFrameLength();
    const double tempo = m_media->GetTagTempo() != 0.0f ? m_media->GetTagTempo() : 100.0;
    // A tempo of 120 gives a beat of 500 ms; a media without one steps as if at 100, by 600 ms.
    const int beat = static_cast<int>(60000.0 / tempo);
    int pos = CurrentPosition();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        // Qt has already moved the slider position when the action arrives, so a refused step must
        // put it back to the value.
        if (pos < 6)
            return m_hbar->setSliderPosition(m_hbar->value());
        pos -= beat;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        if (pos >= length - 10)
            return m_hbar->setSliderPosition(m_hbar->value());
        pos += beat;
        break;
    case QAbstractSlider::SliderPageStepSub:
        if (pos < 6)
            return m_hbar->setSliderPosition(m_hbar->value());
        pos -= frame;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        if (pos >= length - 10)
            return m_hbar->setSliderPosition(m_hbar->value());
        pos += frame;
        break;
    case QAbstractSlider::SliderMove:
        // Only the released thumb counts; tracking moves are ignored.
        if (m_hbar->isSliderDown())
            return;
        // Rounds down to a whole frame: 1250 with a frame of 600 gives 1200. A zero frame length
        // would divide by zero, hence the test.
        pos = frame > 0 ? trackPosition / frame * frame : trackPosition;
        break;
    default:
        return;
    }
    pos = std::clamp(pos, 0, length);
    m_doc->SeekMedia(m_media, m_doc->GetMixTime(), pos);
    m_hbar->setSliderPosition(pos);
    m_hbar->setValue(pos);
}

void CWaveEditorBars::OnVerticalAction(int action, int trackPosition)
{
    if (!m_media || !m_doc)
        return;
    const int current = m_media->GetFrameLength();
    int length = current;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        if (current <= kMaxFrame - 1)
            length = current + 1;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        if (current > kMinFrame)
            length = current - 10;
        break;
    case QAbstractSlider::SliderPageStepSub:
        if (current <= kMaxFrame - 1)
            length = current + 50;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        if (current > kMinFrame)
            length = current - 50;
        break;
    case QAbstractSlider::SliderMove:
        if (m_vbar->isSliderDown())
            return;
        length = kMaxFrame + kMinFrame - trackPosition;
        break;
    default:
        return;
    }
    // Steps may overshoot: a page up from 19180 gives 19230, cut to 19200.
    length = std::clamp(length, kMinFrame, kMaxFrame);
    // The bar follows with the frame-length code the media sends back.
    m_vbar->setSliderPosition(kMaxFrame + kMinFrame - length);
    // At a limit the length stays as it was and the document is not called.
    if (length != current)
        m_doc->SetMediaFrameLength(m_media, length);
}
