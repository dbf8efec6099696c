#pragma once
#include "desk/bars/SkinBar.h"

#include <array>

class CDeckoraDoc;
class CMedia;
class CMixerDecks;
class CSkinWnd;

// The bar of the cross-fader: two channel selectors (sides A and B), the
// fader, the automatic cross-fade and fade-type buttons, the UPDATE and
// BEATMATCHING switches and, when the description lists them, a jog wheel, a
// pitch bend and a tempo-matching button per side; laid out from %CROSSFADER.
// Every move becomes document actions stamped with the current mix time, so a
// recorded mix replays it. UI thread only; reads nothing on the tick.
class CCrossFaderBar : public CSkinBar {
    Q_OBJECT
public:
    enum { IDD = 9441 };

    explicit CCrossFaderBar(int channelCount, QWidget* parent = nullptr);

    // Creates the bar's window in the frame and its controls; 1 on success.
    int Create(QWidget* frame);
    // After the description was reloaded: new controls from %CROSSFADER.
    int Rebuild();
    // Reads %CROSSFADER: the bar's size and colours from its CROSSFADER record.
    void ReadLayout();

    void OnControlNotify(unsigned message, int id, int value) override;
    // Working in the bar takes the keys from the mixer's strip.
    void DeselectStrip(int) override;

    // The selectors offer channels 0 (none) .. count.
    void SetChannelCount(int count);
    int GetChannelCount() const { return m_channelCount; }
    // The 0-based channels of sides A and B; -1 when a side has none.
    int GetChannelA() const;
    int GetChannelB() const;
    int GetFadeType() const;
    // 1 while UPDATE is on (or the bar has no UPDATE switch).
    int IsUpdateOn() const;

    void SetCrossVolRange(int c);
    void SetPitchBendRange(int percent);
    void SetJogRange(int ms);

    // The fader (9), the jog wheels (10, 11) and pitch benders (12, 13); MIDI calls it too.
    void OnSliderNotify(int id, int value);
    // The volumes of the two sides for the fader position, posted through the document.
    void ApplyCrossFader(int x);
    // Shows the fader where the two sides' volumes put it, posting nothing.
    void SyncFaderToVolumes();
    // "A->B" (4) and "B->A" (5).
    void AutoCrossFade(int id);
    // "A=B" (14) and "B=A" (15).
    void AutoMatch(int id);

    CSkinWnd* GetControl(int id) const;
    // The document and strips the bar works on (the application's unless a test gives them).
    void SetDocument(CDeckoraDoc* doc) { m_doc = doc; }
    void SetDecks(CMixerDecks* decks) { m_decks = decks; }

private:
    bool CreateControls();
    void ApplyColors();
    CDeckoraDoc* Doc() const;
    CMixerDecks* Decks() const;
    CMedia* SideMedia(int channel) const;
    int CrossVolume() const;

    int m_channelCount;
    int m_previous = 0;
    std::array<CSkinWnd*, 16> m_controls{};
    CDeckoraDoc* m_doc = nullptr;
    CMixerDecks* m_decks = nullptr;
};
