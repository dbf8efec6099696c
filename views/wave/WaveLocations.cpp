/*
 * Changes a media's location slots and cue point, and keeps the overview strip and the document's
 * modified flag in step. The strip paints its lines from the media's own list, so the line calls
 * here merely name columns to repaint. An old position must therefore be read before its slot is
 * overwritten or removed.
 */
#include "views/wave/WaveLocations.h"

#include "app/DeckoraDoc.h"
#include "app/LocationList.h"
#include "app/Media.h"
#include "views/dialogs/LocationsDlg.h"
#include "views/wave/WaveOverview.h"
#include "views/wave/WaveWnd.h"

#include <QDialog>

CWaveLocations::CWaveLocations(CMedia* media, CDeckoraDoc* doc)
    : m_media(media)
    , m_doc(doc)
{
}

void CWaveLocations::Modified()
{
    if (m_doc)
        m_doc->SetModifiedFlag();
}

bool CWaveLocations::Mark()
{
    if (!m_media)
        return false;
    const int position = m_media->GetPosition();
    if (!m_media->GetLocations().Add(position, {}))
        return false;
    Modified();
    if (m_overview)
        m_overview->DrawLocationLine(position);
    return true;
}

void CWaveLocations::Store(int i, int position)
{
    if (!m_media || i < 0 || i >= CLocationList::kSlots)
        return;
    CLocationList& locations = m_media->GetLocations();
    if (m_overview) {
        if (locations.GetPosition(i) >= 0)
            m_overview->EraseLocationLine(locations.GetPosition(i));
        m_overview->DrawLocationLine(position);
    }
    // SetLocation takes position and name together, so the slot's present name is handed back to
    // keep it.
    locations.SetLocation(i, position, locations.At(i).GetName());
    locations.EnsureCount(i + 1);
    Modified();
}

void CWaveLocations::Drop(int index, int ms, bool outside)
{
    if (!m_media)
        return;
    CLocationList& locations = m_media->GetLocations();
    if (index == kCueIndex) {
        m_media->SetCuePosition(outside ? 0 : ms);
        m_media->NotifyAttachedWindow(12);
    } else if (index >= 0 && index < CLocationList::kSlots) {
        // This has to come before RemoveAt or SetLocation, as the old position is gone afterwards.
        if (m_overview)
            m_overview->EraseLocationLine(locations.GetPosition(index));
        if (outside) {
            locations.RemoveAt(index);
        } else {
            locations.SetLocation(index, ms, locations.At(index).GetName());
            locations.EnsureCount(index + 1);
            if (m_overview)
                m_overview->DrawLocationLine(ms);
        }
    }
    Modified();
}

bool CWaveLocations::Edit(QWidget* parent)
{
    if (!m_media)
        return false;
    // A copy by value, so the old positions are still there to compare once the dialog has changed
    // the media's list.
    const CLocationList before = m_media->GetLocations();
    // m_media is tested again because Detach may have run while the dialog was open.
    if (CLocationsDlg::EditLocations(parent, m_media, m_doc) != QDialog::Accepted || !m_media)
        return false;
    if (m_overview) {
        const CLocationList& after = m_media->GetLocations();
        for (int i = 0; i < CLocationList::kSlots; ++i) {
            if (before.GetPosition(i) == after.GetPosition(i))
                continue;
            // A slot that was or became empty has a negative position, which PositionToX answers
            // with -1, so no column is repainted for it.
            m_overview->EraseLocationLine(before.GetPosition(i));
            m_overview->DrawLocationLine(after.GetPosition(i));
        }
        // Sorting may have moved every slot: the strip redraws whole.
        m_overview->update();
    }
    return true;
}
