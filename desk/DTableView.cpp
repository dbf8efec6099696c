#include "desk/DTableView.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "platform/win/WindowMessage.h"

#include <algorithm>

int CDTableView::s_pausedMeters = 0;

CDTableView::CDTableView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CDTableView"));
    if (CDeckoraApp* app = CDeckoraApp::Get()) {
        app->m_pTableView = this;
        m_channelCount = app->m_settings.channelCount;
    }
}

CDTableView::~CDTableView()
{
    if (CDeckoraApp* app = CDeckoraApp::Get(); app && app->m_pTableView == this)
        app->m_pTableView = nullptr;
}

int CDTableView::SetChannelCount(int count)
{
    if (count < 2 || count > 16)
        return 0;
    m_channelCount = count;
    return 1;
}

void CDTableView::SelectStrip(int n)
{
    if (n < 0 || n - 1 == m_selected)
        return;
    m_selected = n - 1;
}

void CDTableView::ResetStrips()
{
    std::fill(std::begin(m_stripMedia), std::end(m_stripMedia), nullptr);
}

int CDTableView::StripIndex(int slot) const
{
    return slot >= 0 && slot < m_channelCount && slot < 16 ? slot : -1;
}

CMedia* CDTableView::GetStripMedia(int slot) const
{
    const int i = StripIndex(slot);
    return i >= 0 ? m_stripMedia[i] : nullptr;
}

void CDTableView::ShowStripMedia(CMedia*, int)
{
    // The strip's texts are drawn by the strips themselves.
}

void CDTableView::AssignStripMedia(CMedia* media, int slot)
{
    if (const int i = StripIndex(slot); i >= 0)
        m_stripMedia[i] = media;
}

void CDTableView::PostSlotFilled(int slot)
{
    PostWindowMessage(this, CDeckoraDoc::kMsgSlotFilled, static_cast<std::uintptr_t>(slot), 0);
}

void CDTableView::UpdateStripState(int, int)
{
}

void CDTableView::UpdateStripPitch(int, double)
{
}

void CDTableView::OnUpdate(CDocumentView*, long hint, void* object)
{
    CDeckoraDoc* doc = GetDocument();
    switch (hint) {
    case CDeckoraDoc::kHintReload:
    case CDeckoraDoc::kHintSlotsChanged:
        if (doc)
            for (int i = 0; i < CDeckoraDoc::kChannelSlots; ++i)
                m_stripMedia[i] = i < m_channelCount ? doc->GetChannelMedia(i) : nullptr;
        break;
    case CDeckoraDoc::kHintClearChannel: {
        const auto slot = reinterpret_cast<std::intptr_t>(object);
        if (slot >= 0 && slot < CDeckoraDoc::kChannelSlots)
            m_stripMedia[slot] = nullptr;
        break;
    }
    case CDeckoraDoc::kHintMediaDeleted:
        for (CMedia*& media : m_stripMedia)
            if (media == object)
                media = nullptr;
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
            CDeckoraDoc* doc = GetDocument();
            const int slot = static_cast<int>(message->wParam());
            if (doc && slot >= 0 && slot < CDeckoraDoc::kChannelSlots)
                AssignStripMedia(doc->GetChannelMedia(slot), slot);
            return true;
        }
    }
    return QWidget::event(e);
}

void CDTableView::SetStripVolume(int, int) {}
void CDTableView::SetStripPan(int, int) {}
void CDTableView::SetStripPosition(int, int) {}
void CDTableView::SetStripBass(int, int) {}
void CDTableView::SetStripMid(int, int) {}
void CDTableView::SetStripTreble(int, int) {}
void CDTableView::UpdateStripGain(int, int) {}
void CDTableView::UpdateStripOutput(int, int) {}
void CDTableView::SetStripEffect(int, int, int) {}
void CDTableView::SetStripEffectVolume(int, int, int) {}
void CDTableView::SetStripControl(int, int, int) {}
void CDTableView::UpdateStripFrame(int) {}
void CDTableView::UpdateStripPlayTime(int, int, int, int) {}
void CDTableView::UpdateStripPlayTimeForMedia(int, int, int) {}
void CDTableView::ShowCounterTime(std::uint32_t) {}

int CDTableView::IsStripEffectOn(int)
{
    return 0;
}

int CDTableView::StripFromPoint(const QPoint&, bool) const
{
    return -1;
}

int CDTableView::GetDeckVolume(int) const
{
    return 0;
}

void CDTableView::JogDeck(int, int) {}
void CDTableView::CueDeck(int, int) {}
void CDTableView::PitchKeyDeck(int, int, int) {}
void CDTableView::PlayPauseDeck(int) {}
