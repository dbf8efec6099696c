#pragma once
#include "views/DeckoraView.h"

#include <cstdint>

class CFade;
class CMedia;

// The media list's commands on the selected media (8030..8048) and the two that
// put selected media into the mix sequence (8061 "Add to mix", 8062 "Auto mix").
// Live operations go through the document's posting operations, so a move from
// the list is recorded into the mix like one from the mixer. UI thread only.
class CMediaListCommands {
public:
    explicit CMediaListCommands(CDeckoraView& view);

    void OnMediaCommand(int id);
    CDeckoraView::CommandState OnUpdateMediaCommand(int id) const;
    void OnAddToMix();
    void OnAutoMix();
    CDeckoraView::CommandState OnUpdateMixCommand(int id) const;

    void OpenEffects();
    void ChangePath();
    void OpenWaveEditor();

    // Play events for a run of the list's media from the first row: each
    // following media starts where the one before ends, less the overlap (the
    // transition with fade overrides; else the previous fade-out, the next
    // fade-in, or the transition). Then the mix length and the sequencer's start texts.
    void AddRowsToMix(int start, int transition, int firstRow, const CFade* fadeIn, const CFade* fadeOut,
                      bool selectedOnly);

private:
    // One media of a walk; false stops the walk.
    bool ApplyToMedia(int id, CMedia* media, std::uint32_t now, double bpm);
    void CountBeatsManually(CMedia* media);
    void CountBeatsAutomatically(int row, CMedia* media);
    void InitPosition(CMedia* media);
    void EditLocations(CMedia* media);
    void DeleteSelected();

    CDeckoraView& m_view;
};
