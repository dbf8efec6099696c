#pragma once
#include <string>
#include <vector>

class CAction;
class CActionView;
class CFade;

// The work of the sequencer's commands on its rows and the document's
// sequence: exchanging a row with its neighbour, deleting the selected rows,
// shifting them in time (Arrange), applying an edited event, building an
// automatic mix from the rows and appending dropped files. After each the rows
// and the sequence hold the same actions in the same order, every row index
// equals its row and the mix length is updated. UI thread only.
class CActionViewCommands {
public:
    explicit CActionViewCommands(CActionView& view);

    // The new starts of p, the focused row's event, and q, its neighbour, when
    // they trade places (down: q follows p; up: q precedes p). beyond is the
    // start of the row past q (down: after q, up: before q), or null.
    struct Span {
        int start;
        int length;
    };
    static void ExchangeStarts(Span p, Span q, bool down, bool autoArrange, const int* beyond, int* newP, int* newQ);

    // Row a trades places with its neighbour b.
    void ExchangeRows(int a, int b);
    void DeleteSelected();
    // The offset added to the selected events' starts (0 only updates the mix length).
    void Arrange(int offset);
    void UpdateAction(int row, CAction* action);
    void BuildAutoMix(int start, int interval, int firstRow, const CFade& fadeIn, const CFade& fadeOut,
                      int selectedOnly);
    // The auto-mix dialog, then the build.
    void AutoMix();
    void DropFiles(const std::vector<std::string>& paths);

private:
    int AutoArrange() const;

    CActionView& m_view;
};
