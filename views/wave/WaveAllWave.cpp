#include "views/wave/WaveAllWave.h"

#include "app/DeckoraDoc.h"
#include "app/Music.h"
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

CWaveAllWave::~CWaveAllWave() = default;

void CWaveAllWave::Detach()
{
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
    if (!std::filesystem::exists(music->GetPeakFileName(), ec)) {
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
    std::unique_ptr<CPeakFileMaker> maker = std::move(m_maker);
    if (ok && m_media) {
        m_media->SetPeakMaximum(maker->GetPeakMaximum());
        if (m_doc)
            m_doc->SetModifiedFlag();
        Show();
    }
    emit peaksDone();
}

void CWaveAllWave::Show()
{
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
