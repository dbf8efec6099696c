// The document's channel filters, the ten-band equaliser of the playing music
// and the wave editors.
#include "app/DeckoraDoc.h"

#include "app/Action.h"
#include "app/ConsoleNote.h"
#include "app/DeckoraApp.h"
#include "app/MainWindow.h"
#include "app/Music.h"
#include "app/Settings.h"
#include "app/TempoDetection.h"
#include "app/WaveEditorWindow.h"
#include "audio/BeatDetector.h"
#include "audio/DeckEngine.h"
#include "audio/MeterBandFilters.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kFilterOrder = 2;
constexpr std::uint32_t kHighPass = 0x1442;
constexpr std::uint32_t kLowPass = 0x1422;
constexpr std::uint32_t kBandPass = 0x1482;
constexpr int kBeatCutoffHz = 90;

// Designs are made for 44100 Hz: a corner must lie below half of it.
constexpr int kHalfRate = 22050;

// The six designs, kills then bands, with the settings they take.
struct FilterRequest {
    const char* name;
    std::uint32_t flags;
    int CAppSettings::* freq1;
    int CAppSettings::* freq2; // null: 0
};

constexpr FilterRequest kRequests[6] = {
    {"bass kill", kHighPass, &CAppSettings::kGrave, nullptr},
    {"mid kill", kLowPass, &CAppSettings::kMedium1, &CAppSettings::kMedium2},
    {"treble kill", kLowPass, &CAppSettings::kAigu, nullptr},
    {"bass band", kBandPass, &CAppSettings::fGrave, &CAppSettings::qGrave},
    {"mid band", kBandPass, &CAppSettings::fMedium, &CAppSettings::qMedium},
    {"treble band", kBandPass, &CAppSettings::fAigu, &CAppSettings::qAigu},
};

// The designer makes a filter of any numbers, but one with a corner at or
// beyond half the rate, at 0 Hz or below, or a band whose edges are swapped,
// is unstable: it would turn the deck's sound into full-scale noise.
bool IsPlayable(const FilterRequest& request, const CAppSettings& s)
{
    const int f1 = s.*request.freq1;
    if (f1 <= 0 || f1 >= kHalfRate)
        return false;
    if (request.flags != kBandPass)
        return true; // low and high passes take the first corner only
    const int f2 = s.*request.freq2;
    return f2 > f1 && f2 < kHalfRate;
}

int Design(CFilterDesign& design, const FilterRequest& request, const CAppSettings& s)
{
    design.Set(request.flags, kFilterOrder, s.*request.freq1, request.freq2 ? s.*request.freq2 : 0, 0.0, 0.0);
    return design.Design();
}

CDeckEngine* EngineOf(CMedia* media)
{
    auto* music = dynamic_cast<CMusic*>(media);
    return music ? music->GetEngine() : nullptr;
}

} // namespace

void CDeckoraDoc::SetupBeatFilters()
{
    // The level meters' band display shares its six designs with every strip.
    DesignMeterBandFilters();
    static const CAppSettings defaults;
    const CAppSettings& s = m_pApp ? m_pApp->m_settings : defaults;
    for (int i = 0; i < 6; ++i) {
        const FilterRequest& request = kRequests[i];
        if (IsPlayable(request, s) && Design(m_filters[i], request, s))
            continue;
        WriteConsoleNote("the " + std::string(request.name) + " filter's frequencies (" +
                         std::to_string(s.*request.freq1) +
                         (request.flags == kBandPass ? " to " + std::to_string(s.*request.freq2) : std::string()) +
                         " Hz) cannot be played at 44100 Hz: it keeps its default ones");
        Design(m_filters[i], request, defaults);
    }
    // The detection rows 0..4 name the corner; every one holds 90 Hz.
    const bool row = s.tLevel >= 0 && s.tLevel < CTempoDetection::kAutoBpm;
    SetBeatFilterCutoff(row ? CTempoDetection::kModes[s.tLevel].detectorValue : kBeatCutoffHz);
}

void CDeckoraDoc::SetEqualizerBand(int side, int band, int gain)
{
    if (side < 0 || side > 1 || band < 0 || band >= kEqualizerBands)
        return;
    for (CAction* entry : m_runningList) {
        if (!entry || entry->GetType() != CAction::kPlay)
            continue;
        CDeckEngine* engine = EngineOf(entry->GetMedia());
        if (engine && engine->GetChain().HasEqualizerBank())
            engine->SetBankGain(side * kEqualizerBands + band, gain * 10);
    }
}

void CDeckoraDoc::EnableEqualizers(int on)
{
    for (CAction* entry : m_runningList) {
        if (!entry || entry->GetType() != CAction::kPlay)
            continue;
        CDeckEngine* engine = EngineOf(entry->GetMedia());
        if (!engine)
            continue;
        engine->EnableEqualizerBank(on); // under the engine's lock
        if (on)
            ApplyEqualizerBands(engine);
    }
}

void CDeckoraDoc::ApplyEqualizerBands(CDeckEngine* engine)
{
    if (!engine || !engine->GetChain().HasEqualizerBank() || !m_pApp)
        return;
    const int* gains = m_pApp->m_settings.equalizer;
    // All the sections first, then one refresh of what the deck is about to play.
    for (int i = 0; i < 2 * kEqualizerBands; ++i)
        engine->GetChain().SetBankGain(i, gains[i] * 10);
    engine->RefreshAhead();
}

void CDeckoraDoc::StartEqualizerBank(CMedia* media)
{
    CDeckEngine* engine = EngineOf(media);
    if (!engine || !m_pApp)
        return;
    if (m_pApp->m_settings.equalizer[kEqualizerSwitch]) {
        engine->EnableEqualizerBank(1);
        ApplyEqualizerBands(engine);
    } else if (engine->GetChain().HasEqualizerBank()) {
        // Paused while the equaliser was switched off: it resumes without the bank.
        engine->EnableEqualizerBank(0);
    }
}

int CDeckoraDoc::OpenWaveEditor(CMedia* media)
{
    if (!media || !m_pApp || !m_pApp->m_pMainFrame || !m_pApp->m_pWaveEditorFactory)
        return 0;
    CWaveEditorWindow* editor = m_pApp->m_pWaveEditorFactory->NewWaveEditor();
    if (!editor)
        return 0;
    const int fullBuffer = media->IsFullBufferMode();
    media->SetFullBufferMode(1);
    if (!(media->GetOpenFlag() & 1))
        LoadMediaIntoChannel(media, 1);

    CMainWindow* frame = m_pApp->m_pMainFrame;
    const CWindowRect client = frame->GetClientRect();
    const int width = std::max(client.right - client.left, 200);
    const int height = std::max((client.bottom - client.top) / 5, 100);
    CWindowRect rect;
    rect.left = client.left + 20;
    rect.right = client.left + width;
    rect.top = client.top + 20 + static_cast<int>(m_waveEditorList.size() % 5) * (height - 20);
    rect.bottom = rect.top + height;

    if (editor->Create(rect, frame, media) != 1) {
        delete editor;
        // The load stays; the deck goes back to the buffer mode it had.
        media->SetFullBufferMode(fullBuffer);
        return 0;
    }
    media->SetAttachedWindow(editor);
    m_waveEditorList.push_back(media);
    return 1;
}

void CDeckoraDoc::RemoveWaveEditorMedia(CMedia* media)
{
    m_waveEditorList.erase(std::remove(m_waveEditorList.begin(), m_waveEditorList.end(), media),
                           m_waveEditorList.end());
}
