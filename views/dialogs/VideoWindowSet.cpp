/*
 * Carries the video windows through the program's life: created from the settings, given their
 * sound cards, offered to the dialog and written back. SetCards must come before Create, because
 * Create turns the stored card numbers into cards and a number above the known count is ignored.
 * The set owns the windows and the probe but just borrows the cards, which must stay valid while
 * windows use them.
 */
#include "views/dialogs/VideoWindowSet.h"

#include "views/dialogs/MonitorFunctions.h"
#include "views/dialogs/ProbeVideoWnd.h"
#include "views/dialogs/VideoDlg.h"
#include "views/dialogs/VideoWnd.h"

#include <algorithm>

CVideoWindowSet::CVideoWindowSet() = default;

// Defined here, where the window classes are complete, because the unique_ptr members need the
// full types to delete them.
CVideoWindowSet::~CVideoWindowSet() = default;

void CVideoWindowSet::SetCards(CSoundCard* const* cards, int count, CSoundCard* defaultCard)
{
    m_cardCount = std::clamp(count, 0, kMaxSoundCards);
    // Slots past the count are set to null, so cards from an earlier call don't linger. A null
    // array clears every slot.
    for (int i = 0; i < kMaxSoundCards; ++i)
        m_cards[i] = cards && i < m_cardCount ? cards[i] : nullptr;
    m_defaultCard = defaultCard;
}

void CVideoWindowSet::Create(const CAppSettings& settings, QWidget* focusWindow)
{
    QRect defaults[kMaxVideoWindows];
    GetDefaultVideoRects(defaults, kMaxVideoWindows);
    for (int n = 1; n <= kMaxVideoWindows; ++n) {
        const CVideoWindowSettings& v = settings.video[n - 1];
        const QRect rect = v.w != 0 && v.h != 0 ? QRect(v.x, v.y, v.w, v.h) : defaults[n - 1];
        auto window = std::make_unique<CVideoWnd>();
        if (window->Create(n - 1, rect)) {
            // Follows the window's creation because the monitor to fill is found from the
            // rectangle set there.
            if (v.full)
                window->SetFullScreen(1, 1, 0);
            window->SetFocusWindow(focusWindow);
        }
        // A window whose player failed is kept as well, since Open tries again to build the graph.
        // The move must precede SetAudioOutput, which looks the window up in m_windows.
        m_windows[n - 1] = std::move(window);
        SetAudioOutput(n - 1, v.audio);
    }
    m_probe = std::make_unique<CProbeVideoWnd>();
    m_probe->Prepare();
}

void CVideoWindowSet::SetAudioOutput(int index, int number)
{
    CVideoWnd* window = GetWindow(index);
    if (!window)
        return;
    // The default card goes in with number 0, which Open treats as playing without sound.
    if (number == 0)
        window->SetAudioDevice(m_defaultCard, 0);
    else if (number >= 1 && number <= m_cardCount)
        window->SetAudioDevice(m_cards[number - 1], number);
}

void CVideoWindowSet::Store(CAppSettings& settings) const
{
    for (int i = 0; i < kMaxVideoWindows; ++i) {
        const CVideoWnd* window = m_windows[i].get();
        if (!window)
            continue;
        CVideoWindowSettings& v = settings.video[i];
        const QRect& r = window->GetWindowRect();
        v.x = r.left();
        v.y = r.top();
        v.w = r.width();
        v.h = r.height();
        v.audio = window->GetAudioNumber();
        v.full = window->IsFullScreen();
    }
}

void CVideoWindowSet::CloseAll()
{
    for (auto& window : m_windows) {
        if (!window)
            continue;
        window->Close();
        window->Hide();
    }
}

int CVideoWindowSet::RunDialog(QWidget* parent)
{
    CVideoWnd* windows[kMaxVideoWindows] = {};
    for (int i = 0; i < kMaxVideoWindows; ++i)
        windows[i] = m_windows[i].get();
    CVideoDlg dialog(windows, m_cardCount, parent);
    for (int i = 0; i < kMaxVideoWindows; ++i) {
        // A missing window leaves the dialog's zeros in place, and the dialog's handlers skip it.
        if (!windows[i])
            continue;
        const QRect& r = windows[i]->GetWindowRect();
        dialog.m_x[i] = r.left();
        dialog.m_y[i] = r.top();
        dialog.m_width[i] = r.width();
        dialog.m_height[i] = r.height();
        dialog.m_full[i] = windows[i]->IsFullScreen();
        // The dialog's spin runs from 0 to 1, so a window playing on card 3 is shown as 1.
        dialog.m_audio[i] = windows[i]->GetAudioCard() && windows[i]->GetAudioNumber() ? 1 : 0;
    }
    const int result = dialog.exec();
    // The dialog has already moved, shown or switched the windows itself, so the sound choice is
    // all that waits for OK.
    if (result == QDialog::Accepted)
        for (int i = 0; i < kMaxVideoWindows; ++i)
            SetAudioOutput(i, dialog.m_audio[i]);
    return result;
}

CVideoWnd* CVideoWindowSet::GetWindow(int index) const
{
    return index >= 0 && index < kMaxVideoWindows ? m_windows[index].get() : nullptr;
}
