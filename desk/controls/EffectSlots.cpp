/*
 * Shows which of a music's effect slots 1 to 3 are filled and passes their switches on to the
 * parent. SetMusic is the centre: it decides visibility, then reads the music's slots into three
 * child buttons. Painting asks the music again, so a change inside the same music needs a new
 * SetMusic call for the switches to follow.
 */
#include "desk/controls/EffectSlots.h"

#include "app/Music.h"
#include "desk/controls/SkinPainting.h"

#include <QMouseEvent>
#include <QPainter>

CEffectSlots::CEffectSlots(const CSkinBitmap* off, const CSkinBitmap* on, int width, int height, const QFont* font)
{
    // Made here rather than in Create, so GetSlot has a button to return before any window exists.
    for (CShapeButton*& slot : m_slots)
        slot = new CShapeButton(off, on, width, height);
    if (font)
        CSkinWnd::SetFont(font);
}

int CEffectSlots::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    static const QRect places[3] = {QRect(4, 11, 9, 10), QRect(17, 11, 9, 10), QRect(30, 11, 9, 10)};
    for (int i = 0; i < 3; ++i)
        if (!m_slots[i]->Create(kSkinChildVisible, places[i], this, i + 1))
            return 0;
    // Without a music the control hides itself, so it stays unseen until SetMusic gets one.
    Reset();
    return 1;
}

void CEffectSlots::SetFont(const QFont* font)
{
    CSkinWnd::SetFont(font);
    update();
}

bool CEffectSlots::HasEffect(int slot) const
{
    const auto* music = dynamic_cast<const CMusic*>(m_music);
    return music && music->GetEffectInSlot(slot) != nullptr;
}

void CEffectSlots::SetMusic(CMedia* media)
{
    m_music = media && media->GetKind() == 1 ? media : nullptr;
    setVisible(m_music != nullptr);
    // The switches follow the music's slots 1 to 3 (slot 0 is out of the chain):
    // enabled where an effect sits, on when it runs.
    const auto* music = dynamic_cast<const CMusic*>(m_music);
    for (int i = 0; i < 3; ++i) {
        const bool has = HasEffect(i + 1);
        m_slots[i]->setEnabled(has);
        // Testing has first also guards the pointer: without a CMusic, HasEffect is false and
        // music is not touched.
        m_slots[i]->SetValue(has && music->IsEffectEnabled(i + 1) ? 1 : 0);
    }
    update();
}

void CEffectSlots::OnControlNotify(unsigned message, int id, int value)
{
    // The children carry ids 1 to 3, so the switch of slot 2 goes up as 42.
    if (message == SKN_SWITCH)
        NotifyAs(SKN_SWITCH, 40 + id, value);
}

void CEffectSlots::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Under three pixels width() / 3 would be 0, and the division below would fail.
    if (event->button() != Qt::LeftButton || width() < 3) {
        event->ignore();
        return;
    }
    const int slot = event->position().toPoint().x() / (width() / 3);
    Notify(SKN_EFFECTSLOT, slot);
    update();
}

void CEffectSlots::paintEvent(QPaintEvent*)
{
    if (!m_music)
        return;
    const auto* music = dynamic_cast<const CMusic*>(m_music);
    QPainter painter(this);
    // Its places are the description's: painted in its units.
    const QRect r = BeginDescriptionPaint(painter);
    const QColor grey(128, 128, 128);
    const QColor white(255, 255, 255);
    painter.setPen(QPen(grey, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 4, r.width() - 1, r.height() - 5));
    const QRect caption(0, 0, r.width(), painter.fontMetrics().height());
    // Clears the frame's top line behind the caption: at a width of 43 the strip starts at 9 and
    // is 25 wide.
    painter.fillRect(caption.adjusted(r.width() / 2 - 12, 0, -(r.width() / 2 - 12), 0), SkinColour(m_textBack, Qt::black));
    painter.setPen(music && music->GetEffectChainLength() > 0 ? white : grey);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("SFX"));
    static const int xs[3] = {4, 17, 30};
    for (int i = 0; i < 3; ++i) {
        painter.setPen(HasEffect(i + 1) ? white : grey);
        painter.drawText(QPoint(xs[i], 21 + painter.fontMetrics().ascent()), QString::number(i + 1));
    }
}
