#include "views/wave/WaveFrameCommands.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "audio/DeckEngine.h"
#include "audio/TimeEdit.h"
#include "views/wave/WaveWnd.h"

#include <QApplication>
#include <QFileDialog>

#include <filesystem>

CWaveFrameCommands::CWaveFrameCommands(CMedia* media, CDeckoraDoc* doc)
    : m_media(media)
    , m_doc(doc)
{
}

bool CWaveFrameCommands::IsPausedOnFrame(CMedia* media)
{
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
    CWaveWnd::NotifyMedia(m_media, 10);
    return true;
}

bool CWaveFrameCommands::SaveTempo(float tempo)
{
    if (!PausedEngine())
        return false;
    if (tempo != 0.0f)
        m_media->SetTagTempo(tempo);
    CWaveWnd::NotifyMedia(m_media, 9);
    m_media->SetPitch(0.0, 1, 0);
    if (m_doc) {
        m_doc->NotifyMediaEdited(nullptr, m_media);
        m_doc->SetModifiedFlag();
    }
    return true;
}

std::string CWaveFrameCommands::ProposedSaveName() const
{
    if (!m_media)
        return {};
    std::string path = m_media->GetPath();
    const std::filesystem::path p(path);
    if (p.has_extension())
        path.resize(path.size() - p.extension().string().size());
    const int pause = m_media->GetPausePosition();
    std::string digits;
    for (char c : CTimeEdit(pause).GetHundredthsText())
        if (c >= '0' && c <= '9')
            digits += c;
    if (digits.size() > 8)
        digits = digits.substr(digits.size() - 8);
    return path + digits;
}

void CWaveFrameCommands::SaveFrame(QWidget* parent)
{
    CDeckEngine* engine = PausedEngine();
    if (!engine)
        return;
    const std::string proposed = ProposedSaveName();
    std::string chosen;
    if (m_askSaveName) {
        chosen = m_askSaveName(proposed);
    } else {
        QFileDialog dlg(parent, QString(), QString::fromStdString(proposed), QStringLiteral("Wave Files (*.wav)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("wav"));
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().first().toStdString();
    }
    // The media may have been unloaded while the dialog was open.
    engine = CWaveWnd::EngineOf(m_media);
    if (chosen.empty() || !engine)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    engine->SaveFrameToWave(chosen);
    QApplication::restoreOverrideCursor();
}
