/*
 * Edits the sound that a paused media holds in its deck engine. The commands first ask
 * PausedEngine for the deck, so a detached, playing or engineless media turns them into no-ops.
 * The wave window uses the returned bool to decide whether to redraw.
 */
#include "views/wave/WaveFrameCommands.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "audio/DeckEngine.h"
#include "views/dialogs/FrameWaveFile.h"
#include "views/wave/WaveWnd.h"


CWaveFrameCommands::CWaveFrameCommands(CMedia* media, CDeckoraDoc* doc)
    : m_media(media)
    , m_doc(doc)
{
}

bool CWaveFrameCommands::IsPausedOnFrame(CMedia* media)
{
    // Null is tested first, so the check can still be asked after Detach has cleared the pointer.
    return media && (media->GetOpenFlag() & 1) && media->IsPaused();
}

CDeckEngine* CWaveFrameCommands::PausedEngine() const
{
    return IsPausedOnFrame(m_media) ? CWaveWnd::EngineOf(m_media) : nullptr;
}

bool CWaveFrameCommands::Normalize()
{
    CDeckEngine* engine = PausedEngine();
    if (!engine)
        return false;
    engine->Normalize();
    return true;
}

bool CWaveFrameCommands::RemoveDcOffset()
{
    CDeckEngine* engine = PausedEngine();
    return engine && engine->RemoveDcOffset();
}

bool CWaveFrameCommands::ProcessEffects(int offset, int bytes)
{
    CDeckEngine* engine = PausedEngine();
    if (!engine)
        return false;
    engine->ProcessRegion(offset, bytes);
    m_media->NotifyAttachedWindow(10);
    return true;
}

bool CWaveFrameCommands::SaveTempo(float tempo)
{
    if (!PausedEngine())
        return false;
    if (tempo != 0.0f)
        m_media->SetTagTempo(tempo);
    m_media->NotifyAttachedWindow(9);
    m_media->SetPitch(0.0, 1, 0);
    if (m_doc) {
        m_doc->NotifyMediaEdited(nullptr, m_media);
        m_doc->SetModifiedFlag();
    }
    return true;
}

void CWaveFrameCommands::SaveFrame(QWidget* parent)
{
    // The lambda reads m_media anew when it is called. If Detach ran while the dialog was open it
    // yields null, not a stale engine.
    if (PausedEngine())
        SaveFrameWithDialog(parent, m_media, m_askSaveName, [this] { return CWaveWnd::EngineOf(m_media); });
}
