#pragma once
// The application's three video windows and its probe window, as the main frame
// makes them at start from the VIDEO* settings, gives them their sound outputs,
// runs the video dialog over them and writes them back into the settings at the
// end. The main frame owns one; the application object reaches the windows
// through the core's video-output interface. UI thread only.
#include <memory>

#include "app/Settings.h"

class CProbeVideoWnd;
class CSoundCard;
class CVideoWnd;
class QWidget;

class CVideoWindowSet {
public:
    CVideoWindowSet();
    ~CVideoWindowSet();
    CVideoWindowSet(const CVideoWindowSet&) = delete;
    CVideoWindowSet& operator=(const CVideoWindowSet&) = delete;

    // The sound cards the windows may play on (card n is cards[n - 1]) and the default one.
    void SetCards(CSoundCard* const* cards, int count, CSoundCard* defaultCard);
    // Makes the windows: the stored rectangle when both its width and height are
    // set, else the default one; full screen when stored so; the focus window
    // gets the keyboard back and the players' events; each its sound output.
    void Create(const CAppSettings& settings, QWidget* focusWindow);
    // 0: the default device (no sound plays); 1 to the card count: that card; any
    // other number changes nothing.
    void SetAudioOutput(int index, int number);
    // The windows' rectangles, sound outputs and full-screen flags into the settings.
    void Store(CAppSettings& settings) const;
    // Closes what the windows play and hides them.
    void CloseAll();
    // Dialog 156 over the windows; after OK each window gets the sound output chosen.
    int RunDialog(QWidget* parent);

    CVideoWnd* GetWindow(int index) const;
    CProbeVideoWnd* GetProbe() const { return m_probe.get(); }

private:
    std::unique_ptr<CVideoWnd> m_windows[kMaxVideoWindows];
    std::unique_ptr<CProbeVideoWnd> m_probe;
    CSoundCard* m_cards[kMaxSoundCards] = {};
    int m_cardCount = 0;
    CSoundCard* m_defaultCard = nullptr;
};
