/*
 * Copies a stretch of the engine's stream block by block into a staged file, either through
 * CWaveStream or through the MP3 encoder. Convert checks the request, stages the output, rewinds
 * the engine, then loops over ReadBlock until the wanted bytes are done, the stream ends, a write
 * fails or the user cancels. Returning before the loop leaves the staged file to its destructor,
 * which deletes it; after the loop the file is finished and committed whatever the result.
 */
#include "audio/StreamConverter.h"

#include "audio/DeckEngine.h"
#include "audio/Mp3FileEncoder.h"
#include "audio/PcmStream.h"
#include "audio/ProgressWindow.h"
#include "audio/StagedOutputFile.h"
#include "audio/WaveStream.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>

int CStreamConverter::IsSameFile(const std::string& source, const std::string& path)
{
    std::error_code error;
    // With the error argument equivalent returns false instead of throwing, so a target that does
    // not exist yet counts as a different file.
    return !source.empty() && std::filesystem::equivalent(source, path, error) ? 1 : 0;
}

int CStreamConverter::ReadBlock(uint8_t* block, uint32_t bytes, bool withEffects)
{
    CPcmStream* stream = m_engine.m_stream.get();
    const bool narrow = m_engine.GetBitsPerSample() == 8;
    // 8-bit data doubles when widened, so only half the room is filled: for 1000 bytes wanted, 500
    // are read and become 1000 in place.
    const uint32_t wanted = narrow ? bytes / 2 : bytes;
    // The feeder stands still while the transport waits; the lock keeps any
    // pass it might still make off the stream while a block is read.
    std::lock_guard<std::recursive_mutex> guard(m_engine.m_lock);
    int n = stream->Read(block, wanted);
    if (n <= 0)
        return 0;
    // Effects run before widening, while the block is still in the stream's own sample format.
    if (withEffects)
        m_engine.ProcessBlock(reinterpret_cast<int16_t*>(block), uint32_t(n));
    if (!narrow)
        return n;
    // Both outputs are 16-bit.
    WidenPcm8(block, uint32_t(n));
    return 2 * n;
}

int CStreamConverter::Convert(const std::string& path, bool withEffects, bool mp3, uint16_t bitRate, int startMs,
                              int endMs, CProgressWindow* progress)
{
    if (!m_engine.m_stream || !progress)
        return 0;
    // Subtracted in 64 bits, as two int times far apart could overflow an int. A length of 0 is
    // accepted and gives a file without sound data.
    const long long length = static_cast<long long>(endMs) - startMs;
    if (length < 0 || length > INT_MAX)
        return 0;
    // Reading a file while writing over it would destroy the source.
    if (IsSameFile(m_engine.GetSourcePath(), path))
        return 0;

    const bool mono = m_engine.GetChannels() == 1;
    const int rate = m_engine.m_sampleRate;
    CWaveStream wave;
    if (rate <= 0 || !wave.SetPcmFormat(mono, uint32_t(rate)))
        return 0;
    // Rounded down to a multiple of 4 bytes, one 16-bit stereo frame or two mono samples: 1003
    // becomes 1000.
    const uint64_t total = wave.MsToBytes(int(length)) & ~uint64_t(3);
    if (!mp3 && total > CWaveStream::kMaxDataBytes) {
        // Said before anything is written, not as a full disk at the end.
        progress->ShowMessage(CWaveStream::kMsgTooLong, wave.LongestText(), {});
        return 0;
    }

    CStagedOutputFile output;
    if (!output.Begin(path))
        return 0;
    std::unique_ptr<CMp3FileEncoder> encoder;
    uint32_t capacity; // 16-bit values per block
    if (mp3) {
        encoder = std::make_unique<CMp3FileEncoder>(0);
        if (const int message = encoder->Load()) {
            progress->ShowMessage(message, encoder->GetEncoderName(), encoder->GetLibraryFile());
            return 0;
        }
        Mp3EncoderConfig config;
        config.sampleRate = uint32_t(rate);
        config.mode = mono ? 3 : 0;
        config.bitRate = bitRate;
        if (!encoder->Start(config, output.GetFd()))
            return 0;
        capacity = encoder->GetChunkValues();
    } else {
        // The wave writer opens the path itself, so this descriptor is closed first; the staging
        // lock stays held.
        output.CloseFd();
        if (!wave.CreateFile(output.GetTempPath(), uint32_t(total)))
            return 0;
        capacity = kWavBlockBytes / 2;
    }
    // One spare value: the Blade count rounds an odd block up with a zero.
    std::unique_ptr<int16_t[]> block(new (std::nothrow) int16_t[capacity + 1]);
    if (!block)
        return 0;
    const uint32_t blockBytes = capacity * 2;

    progress->SetPos(0);
    progress->SetRange(0, int(std::min<uint64_t>(total / blockBytes, INT_MAX)));
    progress->SetStep(1);
    // Reading begins at the engine's range start; startMs serves only to work out the length.
    m_engine.RewindToRangeStart();

    int result = 1;
    bool encoderFailed = false;
    uint64_t done = 0;
    auto* bytes = reinterpret_cast<uint8_t*>(block.get());
    while (done < total) {
        // The last block may be shorter: 1000000 bytes of WAV data make three blocks of 262144 and
        // one of 213568.
        const uint32_t chunk = uint32_t(std::min<uint64_t>(blockBytes, total - done));
        const int n = ReadBlock(bytes, chunk, withEffects);
        if (encoder) {
            if (!encoder->Encode(block.get(), uint32_t(n) / 2)) {
                progress->ShowMessage(CMp3FileEncoder::kMsgDiskFull, {}, {});
                result = 0;
                encoderFailed = true;
                break;
            }
            done += uint32_t(n);
        } else {
            const int written = wave.Write(bytes, uint32_t(n));
            // A partial write still counts, so done matches what reached the file when FinishFile
            // is given the size.
            if (written > 0)
                done += uint32_t(written);
            if (written < n) {
                result = 0;
                break;
            }
        }
        // Tested after the block was written, so the tail of an ended stream is kept and the
        // result stays 1.
        if (uint32_t(n) < chunk)
            break; // the stream has ended: a shorter file
        progress->StepIt();
        if (progress->IsCancelled()) {
            result = -1;
            break;
        }
    }

    if (encoder) {
        // A cancelled conversion is finished too, but after a failed Encode the message was
        // already shown and Finish is skipped.
        if (!encoderFailed && !encoder->Finish()) {
            progress->ShowMessage(CMp3FileEncoder::kMsgDiskFull, {}, {});
            result = 0;
        }
        encoder->Close();
        // The encoder writes through this descriptor, so it is closed first. A late close error is
        // reported only if nothing else went wrong, which keeps -1 for a cancel.
        if (!output.CloseFd() && result == 1) {
            progress->ShowMessage(CMp3FileEncoder::kMsgDiskFull, {}, {});
            result = 0;
        }
    } else {
        // Takes the bytes really written, which are fewer than the total given to CreateFile after
        // an early end.
        if (!wave.FinishFile(uint32_t(done)) && result == 1)
            result = 0;
        wave.Close();
    }
    // What was converted stays, even after a cancel or a failed write.
    if (!output.Commit())
        return 0;
    return result;
}
