/*
 * Switches the whole-track overview on and off, and has the music's peak file made first when it
 * is missing or unusable. Toggle() either shows the overview at once or starts a maker, whose
 * finished signal leads through OnPeaksFinished() to the same Show(). A live m_maker marks the
 * work in progress and blocks further toggles. Layout is left to the listeners of layoutChanged.
 */
#include "views/wave/WaveAllWave.h"

#include "app/DeckoraDoc.h"
#include "app/ConsoleNote.h"
#include "app/Music.h"
#include "app/PeakCache.h"
#include "views/wave/PeakFileMaker.h"
#include "views/wave/WaveOverview.h"

#include <filesystem>

CWaveAllWave::CWaveAllWave(CMedia* media, CDeckoraDoc* doc, CWaveOverview* overview, QObject* parent)
    : QObject(parent)
    , m_media(media)
    , m_doc(doc)
    , m_overview(overview)
{
}

// Defined here because the unique_ptr needs the complete CPeakFileMaker to delete it, and the
// header only forward-declares that class.
CWaveAllWave::~CWaveAllWave() = default;

void CWaveAllWave::Detach()
{
    // Destroying the maker cancels and joins its worker, so this can wait for the step in hand.
    m_maker.reset();
    m_overview->Detach();
    m_overview->hide();
    m_on = false;
    m_media = nullptr;
}

void CWaveAllWave::Toggle()
{
    if (!m_media || m_maker)
        return;
    if (m_overview->isVisible()) {
        m_on = false;
        emit switchedOff();
        m_overview->hide();
        m_overview->FreeData();
        emit layoutChanged();
        return;
    }
    auto* music = dynamic_cast<CMusic*>(m_media);
    if (!music)
        return;
    std::error_code ec;
    const std::string peaks = music->GetPeakFileName();
    std::string why;
    const bool present = std::filesystem::exists(peaks, ec);
    // A cache that is not a file or is larger than the media needs is made again.
    if (present && !CPeakCache::Usable(peaks, CPeakCache::MaxFileBytes(music->GetLength()), &why))
        WriteConsoleNote(why + "; it is made again");
    // A reason left in why sends an existing file down the same path as a missing one; Show() then
    // waits for OnPeaksFinished().
    if (!present || !why.empty()) {
        m_maker = std::make_unique<CPeakFileMaker>(*music);
        connect(m_maker.get(), &CPeakFileMaker::progress, this, &CWaveAllWave::progress);
        connect(m_maker.get(), &CPeakFileMaker::finished, this, &CWaveAllWave::OnPeaksFinished);
        m_maker->Start();
        return;
    }
    Show();
}

void CWaveAllWave::OnPeaksFinished(bool ok)
{
    // Taking the maker out first makes IsMakingPeaks() false for the slots that run from here on.
    std::unique_ptr<CPeakFileMaker> maker = std::move(m_maker);
    if (ok && m_media) {
        m_media->SetPeakMaximum(maker->GetPeakMaximum());
        if (m_doc)
            m_doc->SetModifiedFlag();
        Show();
    } else if (!ok && m_media) {
        auto* music = dynamic_cast<CMusic*>(m_media);
        WriteConsoleNote("the peak file " + (music ? music->GetPeakFileName() : std::string())
                         + " cannot be made (is its folder writable?)");
    }
    emit peaksDone();
}

// Both callers have checked m_media, which is used below without a test.
void CWaveAllWave::Show()
{
    // Set before the signal, so a layout that asks IsOn() already gets the new state; the failure
    // path below clears it before signalling too.
    m_on = true;
    emit layoutChanged();
    m_overview->show();
    emit layoutChanged();
    if (!m_overview->LoadPeaks()) {
        // Without a readable peak file the editor stays as it was.
        m_overview->hide();
        m_on = false;
        emit layoutChanged();
        return;
    }
    m_overview->SetCursorPosition(m_media->GetAbsolutePosition());
    m_overview->update();
}
