/*
 * Renders the mix sequence into a staged file and puts it in place only once it is complete.
 * SaveMix checks the format and limits, opens the output and the encoder, and hands over to
 * RenderMix, which moves the document's frozen clock forward, runs its action tick and has MixStep
 * sum the running media into a block. The block is flushed whenever the next step would not fit.
 * The document's running list is the shared state: the tick fills it, and MixStep takes out the
 * media that ran dry.
 */
#include "app/MixExport.h"

#include "app/Action.h"
#include "app/CueSheet.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/MainWindow.h"
#include "app/Media.h"
#include "app/MessageBox.h"
#include "audio/FileKinds.h"
#include "audio/Mp3FileEncoder.h"
#include "audio/ProgressWindow.h"
#include "audio/StagedOutputFile.h"
#include "audio/TimeEdit.h"
#include "audio/WaveStream.h"
#include "res/StringTable.h"

#include <algorithm>
#include <memory>
#include <new>

// SaveMix passes the number Load() returns straight to the string table, so these ids must stay
// equal on both sides.
static_assert(CMp3FileEncoder::kMsgDiskFull == IDS_DISK_FULL);
static_assert(CWaveStream::kMsgTooLong == IDS_WAVE_TOO_LONG);
static_assert(CMp3FileEncoder::kMsgNotFound == IDS_ENCODER_NOT_FOUND);
static_assert(CMp3FileEncoder::kMsgBadInterfaces == IDS_ENCODER_BAD_INTERFACES);

namespace {

// Render mode from the start of a save to its end, on every way out.
class RenderModeScope {
public:
    explicit RenderModeScope(CDeckoraDoc& doc) : m_doc(doc)
    {
        m_doc.StopMix();
        m_doc.m_renderMode = 1;
    }
    ~RenderModeScope()
    {
        // The mode is back to 0 before the stop. A save that ended before its render has queued
        // nothing, so it skips the stop.
        m_doc.m_renderMode = 0;
        if (m_rendered)
            m_doc.StopMix();
    }
    void SetRendered() { m_rendered = true; }

private:
    CDeckoraDoc& m_doc;
    bool m_rendered = false;
};

bool Ask(int stringId)
{
    return ShowMessageBox(LoadStringResource(stringId), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

} // namespace

void CMixExport::ShowMessage(int stringId, const std::string& argument, unsigned icon) const
{
    ShowMessageBox(FormatPrintfResource(stringId, argument), MB_OK | icon);
}

int CMixExport::SaveMix(const std::string& path, int startMs, int endMs, int mono, int bitRate, int cueSheet,
                        int encoder, int stereoMode, int quality, int vbr)
{
    RenderModeScope renderMode(m_doc);
    CWaveStream wave;
    // An end before the start gives length 0, not a negative one.
    const int length = std::max(0, endMs - startMs);
    if (!wave.SetPcmFormat(mono, kRate))
        return 0;
    const uint64_t totalBytes = wave.MsToBytes(length);
    const int frameBytes = mono ? 2 : 4;
    const bool toWave = IsWavFile(path);
    if (toWave && totalBytes > CWaveStream::kMaxDataBytes) {
        // Said before the render, not as a full disk at its end.
        ShowMessage(IDS_WAVE_TOO_LONG, wave.LongestText());
        return 0;
    }

    if (cueSheet) {
        if (length > kCueSheetLongestMs && !Ask(IDS_CUE_SHEET_TOO_LONG))
            return 0;
        if (m_doc.m_sequence.GetSize() > kCueSheetMostTracks && !Ask(IDS_CUE_SHEET_TOO_MANY))
            return 0;
    }

    CStagedOutputFile output;
    if (!output.Begin(path)) {
        ShowMessage(IDS_MIX_CREATE_ERROR);
        return 0;
    }
    std::unique_ptr<CMp3FileEncoder> mp3;
    if (toWave) {
        // The wave opens the staged file by its path, so the descriptor is given up first; the MP3
        // encoder writes through the descriptor and needs it open.
        output.CloseFd();
        if (!wave.CreateFile(output.GetTempPath(), uint32_t(totalBytes))) {
            ShowMessage(IDS_MIX_CREATE_ERROR);
            return 0;
        }
    } else {
        mp3 = std::make_unique<CMp3FileEncoder>(encoder);
        if (const int message = mp3->Load()) {
            ShowMessageBox(FormatPrintfResource(message, mp3->GetEncoderName(), mp3->GetLibraryFile()),
                           MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
    }

    // Without a main window there is no progress window; RenderMix then runs without text or
    // cancel.
    std::unique_ptr<CProgressWindow> progress;
    if (m_doc.m_pApp && m_doc.m_pApp->m_pMainFrame)
        progress = m_doc.m_pApp->m_pMainFrame->CreateProgressWindow(IDS_SAVE_MIX_CAPTION);
    if (progress) {
        progress->SetRange(0, length / 1000);
        progress->SetPos(0);
        progress->SetStep(1);
    }
    renderMode.SetRendered();
    int result = RenderMix(startMs, endMs, mono, frameBytes, totalBytes, progress.get(), mp3 ? nullptr : &wave,
                           mp3.get(), output.GetFd(), bitRate, encoder, stereoMode, quality, vbr);
    // The encoder and the wave let go of the staged file before it is closed. A close that fails
    // turns a finished render into a failed one.
    progress.reset();
    mp3.reset();
    wave.Close();
    if (!output.CloseFd() && result) {
        ShowMessage(IDS_DISK_FULL);
        result = 0;
    }

    if (cueSheet) {
        const std::string cuePath = CCueSheet::PathFor(path);
        if (CCueSheet::Write(cuePath, CCueSheet::MakeText(path, m_doc.m_sequence, startMs, startMs + length)))
            ShowMessage(IDS_CUE_SHEET_WRITTEN, cuePath, MB_ICONINFORMATION);
        else
            ShowMessage(IDS_CUE_SHEET_ERROR);
    }
    // A failed or cancelled render leaves nothing of its own.
    if (!result)
        return 0;
    // Until this call the file at the path is untouched; each earlier return leaves it as it was.
    if (!output.Commit()) {
        ShowMessage(IDS_MIX_CREATE_ERROR);
        return 0;
    }
    return 1;
}

int CMixExport::RenderMix(int startMs, int endMs, int mono, int frameBytes, uint64_t totalBytes,
                          CProgressWindow* progress, CWaveStream* wave, CMp3FileEncoder* mp3, int mp3File,
                          int bitRate, int, int stereoMode, int, int)
{
    // The block and the step: one encoder chunk and a divisor of it below 44
    // frames for MP3, so every action fires within about a millisecond.
    uint32_t capacity;
    int stepFrames;
    if (mp3) {
        Mp3EncoderConfig config;
        config.sampleRate = kRate;
        config.mode = uint8_t(mono ? 3 : std::clamp(stereoMode, 0, 2));
        config.bitRate = uint16_t(bitRate);
        if (!mp3->Start(config, mp3File)) {
            ShowMessage(IDS_MIX_CREATE_ERROR);
            return 0;
        }
        // Halving keeps the step a divisor of the chunk. A chunk of 2304 values, for example, goes
        // 2304, 1152, 576, 288, 144, 72, 36; a stereo step is then 72 values and 32 steps fill the
        // chunk exactly.
        capacity = mp3->GetChunkValues();
        stepFrames = int(capacity);
        while (stepFrames >= kWavStepFrames)
            stepFrames /= 2;
    } else {
        // Whole steps fill this block as well: 450560 values are 5120 stereo steps of 88 values or
        // 10240 mono steps of 44.
        capacity = kWavBlockValues;
        stepFrames = kWavStepFrames;
    }
    const uint32_t stepValues = uint32_t(stepFrames) * (mono ? 1 : 2);
    // One spare value: the Blade count rounds an odd block up with a zero.
    std::unique_ptr<int16_t[]> block(new (std::nothrow) int16_t[capacity + 1]);
    if (!block) {
        ShowMessage(IDS_MIX_CREATE_ERROR);
        if (wave)
            wave->FinishFile(0);
        return 0;
    }
    // Two values a frame even for a mono file, because the media deliver stereo and MixStep folds
    // it down.
    m_source.assign(size_t(stepFrames) * 2, 0);
    m_sums.assign(size_t(stepFrames) * 2, 0);

    uint32_t fill = 0;
    bool writeFailed = false;
    // Hands the block to the encoder or the wave and empties it, also on failure. writeFailed
    // keeps the code after the loop from writing to an output that has already failed, and from
    // showing the message twice.
    auto flush = [&]() {
        bool ok = mp3 ? mp3->Encode(block.get(), fill) != 0
                      : wave->Write(reinterpret_cast<const uint8_t*>(block.get()), fill * 2) == int(fill * 2);
        fill = 0;
        if (!ok) {
            if (mp3)
                mp3->Close();
            ShowMessage(IDS_DISK_FULL);
            writeFailed = true;
        }
        return ok;
    };

    // The sequence from the start, then step by step.
    m_doc.QueueSequenceFrom(uint32_t(std::max(0, startMs)));
    // The last step is written whole, so up to one step less a frame is added: 100 frames in steps
    // of 44 render as 132.
    const int64_t totalFrames = int64_t(totalBytes) / frameBytes;
    int64_t framesDone = 0;
    int64_t shownSecond = -1;
    int result = 1;
    while (framesDone < totalFrames) {
        if (fill + stepValues > capacity && !flush()) {
            result = 0;
            break;
        }
        // 64 bits: frames x 1000 leaves 32 bits after 48 seconds.
        const int64_t clock = int64_t(startMs) + framesDone * 1000 / kRate;
        if (clock > endMs)
            break;
        // Set before the tick, so that the actions due at this moment are started before MixStep
        // reads the media.
        m_doc.m_frozenClock = uint32_t(clock);
        if (!m_doc.ActionTick(0)) {
            ShowMessage(IDS_MIX_READ_ERROR);
            result = 0;
            break;
        }
        if (progress && progress->IsCancelled()) {
            result = 0;
            break;
        }
        // Once per second of the mix. The first pass only shows the text; the bar moves from the
        // second one on.
        if (progress && clock / 1000 != shownSecond) {
            progress->SetText("Write " + CTimeEdit(int(clock)).GetSecondsText());
            if (shownSecond >= 0)
                progress->StepIt();
            shownSecond = clock / 1000;
        }
        MixStep(block.get() + fill, stepFrames, mono);
        fill += stepValues;
        framesDone += stepFrames;
    }

    // Finishing, also after an error or a cancel.
    if (fill > 0 && !writeFailed && !flush())
        result = 0;
    if (mp3) {
        if (!writeFailed && !mp3->Finish()) {
            ShowMessage(IDS_DISK_FULL);
            result = 0;
        }
        mp3->Close();
    } else {
        // The size comes from the frames really rendered, so a render cut short still closes with
        // a matching length.
        const uint64_t data = uint64_t(framesDone) * uint64_t(frameBytes);
        if (!wave->FinishFile(uint32_t(std::min<uint64_t>(data, UINT32_MAX))) && result) {
            ShowMessage(IDS_DISK_FULL);
            result = 0;
        }
    }
    m_source.clear();
    m_sums.clear();
    return result;
}

void CMixExport::MixStep(int16_t* out, int frames, int mono)
{
    std::fill(m_sums.begin(), m_sums.end(), 0);
    // Collected here and handled after the loop, since removing entries would upset the walk of
    // the running list.
    std::vector<CAction*> ended;
    int taken = 0;
    for (CAction* entry : m_doc.m_runningList) {
        // Counts entries, not media read. Those past the limit are neither heard nor ended in this
        // step.
        if (taken++ == kMaxSources)
            break;
        CMedia* media = entry ? entry->GetMedia() : nullptr;
        if (!media)
            continue;
        // The clamp keeps a negative or too large answer from moving the fill below out of the
        // buffer.
        const int n = std::clamp(media->ReadMixSamples(m_source.data(), frames), 0, frames);
        if (n < frames) {
            // The media has run out: the rest is silence and it leaves the mix.
            std::fill(m_source.begin() + 2 * n, m_source.end(), 0);
            ended.push_back(entry);
        }
        const int16_t* s = m_source.data();
        int32_t* sum = m_sums.data();
        if (mono) {
            // The sum is made in 32 bits, so two full-scale samples, 32767 + 32767, halve to 32767
            // without overflow.
            for (int i = 0; i < frames; ++i)
                sum[i] += (int32_t(s[2 * i]) + s[2 * i + 1]) / 2;
        } else {
            for (int i = 0; i < 2 * frames; ++i)
                sum[i] += s[i];
        }
    }
    const int values = mono ? frames : 2 * frames;
    // Limited only after all sources are summed: 30000 + 20000 - 25000 comes out as 25000, where
    // limiting on the way would give 7767. Sixteen full-scale sources reach 524288, well within 32
    // bits.
    for (int i = 0; i < values; ++i)
        out[i] = int16_t(std::clamp<int32_t>(m_sums[size_t(i)], -32768, 32767));
    // As a live deck's end of play: back to its cue point and stopped, so the
    // sequence's next Play of it starts where that Play says.
    for (CAction* entry : ended) {
        // A track started again while it played has two entries that end in
        // the same step; the first one's stop took the other off and freed it.
        if (std::find(m_doc.m_runningList.begin(), m_doc.m_runningList.end(), entry) == m_doc.m_runningList.end())
            continue;
        // Taken before the entry is deleted, as the seek and the stop still need the media.
        CMedia* media = entry->GetMedia();
        m_doc.m_runningList.remove(entry);
        delete entry;
        if (media->GetKind() == CMedia::kMusic)
            media->Seek(media->GetCuePosition());
        m_doc.RunStopAction(nullptr, media);
    }
}
