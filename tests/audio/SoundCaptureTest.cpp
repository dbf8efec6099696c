// Recording a card's input: the format table and block sizes, the WAV file a
// recording leaves, the peak meter, the capture-device list, on the virtual
// capture device reading WAV files whose samples carry their own frame number.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "CaptureFakes.h"
#include "DeckEngineRig.h"
#include "audio/CaptureDevices.h"
#include "audio/CaptureFormatList.h"
#include "audio/ListObjects.h"
#include "audio/SoundCapture.h"
#include "platform/sound/SoundCapture.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualCapture.h"
#include "support/TempDir.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error. U32 and U16 do no bounds
// check, so the size has to be asserted before header fields are read.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads little-endian: bytes 10 B1 02 00 (hex) give 0x2B110, which is 176400. The top byte is
// widened to uint32_t before the shift because a byte of 128 or more shifted by 24 does not fit a
// signed int.
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// The result is unsigned. Code that reads samples casts it to int16_t, which turns 0xFFFF back
// into -1.
uint16_t U16(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b[at] | b[at + 1] << 8);
}

// Waits (a loaded machine may be slow) until the capture thread has written `bytes`.
bool WaitForRecorded(const CSoundCapture& capture, uint64_t bytes)
{
    // The deadline is fixed once, before the loop, so the 20 seconds cover the whole wait. A count
    // beyond `bytes` also ends it, which matters when the device runs on its own clock.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (capture.GetRecordedBytes() < bytes) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A recorder on a manual-clock virtual capture device reading `source`; the test
// keeps a handle on the device to drive its clock.
struct ManualCapture {
    // Members are destroyed in reverse order, so the recorder is gone before the folder object
    // that its file lies in. Keep `dir` declared first.
    TempDir dir;
    CSoundCapture capture;
    // Not owned: the recorder holds the device, and this pointer is good only as long as it does.
    VirtualCapture* device = nullptr;

    // The order is fixed: OpenWaveFile is refused before Prepare has set up the buffer, and the
    // format has to be chosen before Prepare sizes that buffer. The && chain stops at the first
    // step that fails.
    bool Ready(const std::string& source, int format, const std::string& file)
    {
        // The last argument selects the manual clock: frames arrive through advance() and not with
        // time, so a test decides exactly how many are captured.
        auto owned = std::make_unique<VirtualCapture>("Virtual Capture", source, true);
        // Taken before the move, since `owned` is null afterwards.
        device = owned.get();
        if (!capture.Create(std::move(owned)))
            return false;
        capture.SetFormatIndex(format);
        return capture.Prepare() == 1 && capture.OpenWaveFile(file) == 1 && capture.Start() == 1;
    }
};

// Takes the place of a list control and keeps text and format index as pairs, so that a test can
// compare the content and its order in one step.
class ListedFormats : public CCaptureFormatList {
public:
    void ResetContent() override { items.clear(); }
    void AddFormat(const std::string& text, int index) override { items.emplace_back(text, index); }
    // Starts with a leftover entry. A fill that did not call ResetContent first would keep it and
    // fail the comparison.
    std::vector<std::pair<std::string, int>> items{{"stale", -1}};
};

TEST(SoundCapture, FormatTableTextsAndBlockSizes)
{
    const char* texts[kCaptureFormatCount] = {"44100 Hz, 16-bit Stereo", "44100 Hz, 16-bit Mono",
                                              "22050 Hz, 16-bit Stereo", "22050 Hz, 16-bit Mono",
                                              "11025 Hz, 16-bit Stereo", "11025 Hz, 16-bit Mono",
                                              "8000 Hz, 16-bit Stereo",  "8000 Hz, 16-bit Mono"};
    for (int i = 0; i < kCaptureFormatCount; ++i) {
        const SoundFormat f = GetCaptureFormat(i);
        EXPECT_EQ(FormatCaptureFormatText(f), texts[i]);
        EXPECT_EQ(f.formatTag, 1);
        // Two bytes per 16-bit sample, so stereo frames are 4 bytes and mono frames 2. At 44100 Hz
        // stereo the next check then gives 44100 * 4 = 176400 bytes a second.
        EXPECT_EQ(f.blockAlign, f.channels * 2);
        EXPECT_EQ(f.avgBytesPerSec, f.samplesPerSec * f.blockAlign);
    }

    struct Case {
        int format;
        uint32_t block, buffer, window;
    };
    // A block is a tenth of a second, the buffer 16 blocks, and the meter window a quarter of the
    // block's byte count. For format 0: 176400 / 10 = 17640, times 16 = 282240, and 17640 / 4 =
    // 4410.
    const Case cases[] = {
        {0, 17640, 282240, 4410},
        {7, 1600, 25600, 400},
        {5, 2204, 35264, 551}, // 2205 rounded down to whole frames of 2 bytes
    };
    // Create gets a device id here and not a device object, so the clock mode cannot be passed to
    // a constructor. It is set on SoundSystem before the devices are made and put back at the end
    // for the tests that follow.
    SoundSystem::setManualClock(true);
    for (const Case& c : cases) {
        CSoundCapture capture;
        ASSERT_EQ(capture.Create(DeviceId::fromName(SoundSystem::kVirtualCapture)), 1);
        capture.SetFormatIndex(c.format);
        ASSERT_EQ(capture.Prepare(), 1);
        EXPECT_EQ(capture.GetBlockSize(), c.block) << c.format;
        EXPECT_EQ(capture.GetBufferSize(), c.buffer) << c.format;
        EXPECT_EQ(capture.GetMeterWindow(), c.window) << c.format;
        capture.Close();
    }
    SoundSystem::setManualClock(false);
}

TEST(SoundCapture, RecordingIsTheSourceSampleForSampleAndTheHeaderIsTheTable)
{
    ManualCapture rig;
    const std::string source = rig.dir.file("source.wav");
    // Longer than the recording: the steps below add up to 69697 frames, so the source does not
    // run out while samples are compared.
    deckrig::WriteIndexWav(source, 80000);
    const std::string out = rig.dir.file("take.wav");
    ASSERT_TRUE(rig.Ready(source, 0, out));

    // Uneven steps cross block and ring ends (4410 frames make a block, 16 blocks the
    // ring); each wait lets the capture thread copy the whole blocks captured so far.
    const uint32_t steps[] = {1000, 3410, 4410, 7000, 13230, 4410, 777, 4410, 4410, 4410, 4410, 4410, 4410, 9000};
    uint32_t frames = 0;
    for (uint32_t step : steps) {
        ASSERT_TRUE(rig.device->advance(step));
        frames += step;
        // The inner division drops the unfinished block. After the fourth step 15820 frames are
        // captured, 15820 / 4410 = 3 blocks, so 52920 bytes are awaited. After the first step the
        // target is 0 and the wait returns at once.
        ASSERT_TRUE(WaitForRecorded(rig.capture, uint64_t(frames / 4410) * 17640)) << frames;
    }
    // Stopped in the middle of a block: the partial block is copied as well.
    ASSERT_NE(frames % 4410, 0u);
    EXPECT_EQ(rig.capture.Stop(), 0);
    // 69697 frames are 15 whole blocks and 3547 frames more. Those last frames are counted only
    // once Stop has copied the partial block.
    EXPECT_EQ(rig.capture.GetRecordedBytes(), uint64_t(frames) * 4);
    // The file has to be closed before it is read, because closing changes the fact value from -1
    // to 0.
    rig.capture.Close();

    const std::vector<uint8_t> b = ReadAll(out);
    // The header takes 56 bytes: 12 for RIFF and WAVE, 24 for the fmt chunk, 12 for the fact chunk
    // and 8 for the head of the data chunk. Samples therefore start at offset 56.
    ASSERT_EQ(b.size(), 56 + size_t(frames) * 4);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 8 less than the file.
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U32(b, 16), 16u);
    EXPECT_EQ(U16(b, 20), 1);      // PCM
    EXPECT_EQ(U16(b, 22), 2);      // channels
    EXPECT_EQ(U32(b, 24), 44100u); // rate
    EXPECT_EQ(U32(b, 28), 176400u);
    EXPECT_EQ(U16(b, 32), 4);
    EXPECT_EQ(U16(b, 34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "fact");
    EXPECT_EQ(U32(b, 40), 4u);
    EXPECT_EQ(U32(b, 44), 0u) << "-1 while writing, 0 once closed";
    EXPECT_EQ(std::string(b.begin() + 48, b.begin() + 52), "data");
    EXPECT_EQ(U32(b, 52), frames * 4);
    int mismatches = 0;
    // Stops after five mismatches. One lost frame shifts everything behind it and would otherwise
    // report tens of thousands of failures.
    for (uint32_t i = 0; i < frames && mismatches < 5; ++i) {
        // A frame is 4 bytes, left sample first: frame 10 has its left sample at 96 and its right
        // at 98. Decode turns the pair back into the frame number written into the source.
        const int heard = deckrig::Decode(int16_t(U16(b, 56 + 4 * i)), int16_t(U16(b, 58 + 4 * i)));
        if (heard != int(i)) {
            ++mismatches;
            ADD_FAILURE() << "frame " << i << " holds " << heard;
        }
    }
}

TEST(SoundCapture, FileBeingWrittenHoldsMinusOneInItsFactChunkAndSizesUpToItsLastSecond)
{
    ManualCapture rig;
    const std::string out = rig.dir.file("open.wav");
    // No source file is given, since this test looks at the header and the sizes and not at the
    // samples.
    ASSERT_TRUE(rig.Ready("", 7, out)); // 8000 Hz mono: 16000 bytes a second, blocks of 1600
    // Read while the recorder still has the file open, so the header must already have reached the
    // file by the time Start returns.
    std::vector<uint8_t> b = ReadAll(out);
    ASSERT_EQ(b.size(), 56u);
    EXPECT_EQ(U32(b, 4), 48u);
    EXPECT_EQ(U32(b, 44), 0xFFFFFFFFu);
    EXPECT_EQ(U16(b, 22), 1);
    EXPECT_EQ(U32(b, 24), 8000u);
    EXPECT_EQ(U32(b, 52), 0u);

    // Over a second recorded, the file is not closed: a crash now would still leave
    // a file that plays to its last second.
    for (int i = 0; i < 12; ++i) {
        // 800 mono frames of 2 bytes are exactly one block, so round i waits for i + 1 blocks.
        ASSERT_TRUE(rig.device->advance(800));
        ASSERT_TRUE(WaitForRecorded(rig.capture, uint64_t(i + 1) * 1600));
    }
    b = ReadAll(out);
    const uint32_t data = U32(b, 52);
    // Twelve blocks are 19200 bytes, but the sizes in the header may lag behind the samples.
    // Anything from one full second (16000) up to what was recorded passes, as long as it is whole
    // blocks.
    EXPECT_GE(data, 16000u);
    EXPECT_LE(data, 12u * 1600);
    EXPECT_EQ(data % 1600, 0u);
    EXPECT_EQ(U32(b, 4), data + 48);
    EXPECT_EQ(U32(b, 44), 0xFFFFFFFFu);
}

TEST(SoundCapture, RealTimeRecordingRunsWithoutGapOrRepeat)
{
    // The virtual device's own clock thread delivers here, racing the capture thread.
    TempDir dir;
    const std::string source = dir.file("source.wav");
    deckrig::WriteIndexWav(source, 200000);
    CSoundCapture capture;
    // With the last argument false the device delivers on its own, so the exact length of the
    // recording is not known beforehand and the checks below use lower bounds.
    ASSERT_EQ(capture.Create(std::make_unique<VirtualCapture>("Virtual Capture", source, false)), 1);
    capture.SetFormatIndex(0);
    const std::string out = dir.file("live.wav");
    ASSERT_EQ(capture.Prepare(), 1);
    ASSERT_EQ(capture.OpenWaveFile(out), 1);
    ASSERT_EQ(capture.Start(), 1);
    // Two blocks are 0.2 seconds of sound, far less than the 200000 frames of the source.
    EXPECT_TRUE(WaitForRecorded(capture, 2 * 17640));
    int left = 0, right = 0;
    capture.GetPeaks(&left, &right);
    EXPECT_GT(left + right, 0);
    EXPECT_EQ(capture.Stop(), 0);
    capture.Close();

    const std::vector<uint8_t> b = ReadAll(out);
    ASSERT_GE(b.size(), 56u + 2 * 17640);
    // The frame count comes from the header, and the next check ties it to the real file size, so
    // a stale header size is caught before the samples are compared.
    const uint32_t frames = U32(b, 52) / 4;
    EXPECT_EQ(b.size(), 56 + size_t(frames) * 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const int heard = deckrig::Decode(int16_t(U16(b, 56 + 4 * i)), int16_t(U16(b, 58 + 4 * i)));
        // A lost or repeated block shows up as a jump: were frame 4410 missing, position 4410
        // would hold 4411. The first mismatch ends the test.
        ASSERT_EQ(heard, int(i)) << "frame " << i << " of " << frames;
    }
}

TEST(SoundCapture, PeaksCoverTheFirstMeterWindowUntilReset)
{
    // Format 0: a window of 4410 values is the first 2205 frames of each window.
    struct Case {
        int format;
        int left, right;         // the quiet part
        int loudLeft, loudRight; // the loud part
        int peakRight, loudPeakRight;
    };
    // In mono the two values of a part are averaged into one sample, (15000 + 15000) / 2 = 15000.
    // The right peak is then expected to be 0, not a copy of the left.
    const Case cases[] = {
        {0, 10000, 20000, 30000, 32768, 20000, 32768},
        {1, 15000, 15000, 31384, 31384, 0, 0}, // mono: the left peak alone
    };
    for (const Case& c : cases) {
        const SoundFormat f = GetCaptureFormat(c.format);
        auto owned = std::make_unique<FedCapture>();
        FedCapture* device = owned.get();
        CSoundCapture capture;
        ASSERT_EQ(capture.Create(std::move(owned)), 1);
        capture.SetFormatIndex(c.format);
        ASSERT_EQ(capture.Prepare(), 1);
        TempDir dir;
        ASSERT_EQ(capture.OpenWaveFile(dir.file("p.wav")), 1);
        ASSERT_EQ(capture.Start(), 1);
        // Both sizes are turned into frames. Stereo: 17640 / 4 = 4410 and 4410 / 2 = 2205. Mono:
        // 8820 / 2 = 4410 and 2205 / 1 = 2205. The window is half a block in either case.
        const uint32_t block = capture.GetBlockSize() / f.blockAlign;
        const uint32_t window = capture.GetMeterWindow() / f.channels;
        // Signs alternate from frame to frame. A level of 32768 does not fit int16_t and becomes
        // -32768 for both signs, so the meter has to measure negative samples and report a
        // magnitude beyond 32767.
        auto frames = [&](uint32_t count, int l, int r) {
            std::vector<int16_t> v;
            for (uint32_t i = 0; i < count; ++i) {
                const int s = i % 2 ? -1 : 1;
                if (f.channels == 2) {
                    v.push_back(int16_t(std::max(-32768, s * l)));
                    v.push_back(int16_t(std::max(-32768, s * r)));
                } else {
                    v.push_back(int16_t(std::max(-32768, s * (l + r) / 2)));
                }
            }
            return v;
        };
        // The window holds quiet frames; the rest of the block is louder and is not measured.
        device->Feed(frames(window, c.left, c.right));
        device->Feed(frames(block - window, c.loudLeft, c.loudRight));
        ASSERT_TRUE(WaitForRecorded(capture, capture.GetBlockSize()));
        // Set to -1 so that a peak which GetPeaks failed to write cannot pass for the 0 expected
        // in mono.
        int left = -1, right = -1;
        capture.GetPeaks(&left, &right);
        EXPECT_EQ(left, c.left) << c.format;
        EXPECT_EQ(right, c.peakRight) << c.format;

        capture.ResetPeaks();
        device->Feed(frames(block, c.loudLeft, c.loudRight));
        // ResetPeaks does not restart the byte count, so the second block is awaited as a total of
        // two.
        ASSERT_TRUE(WaitForRecorded(capture, 2 * uint64_t(capture.GetBlockSize())));
        capture.GetPeaks(&left, &right);
        EXPECT_EQ(left, c.loudLeft) << c.format;
        EXPECT_EQ(right, c.loudPeakRight) << c.format;
        EXPECT_EQ(capture.Stop(), 0);
        capture.Close();
    }
}

TEST(SoundCapture, DeviceRefusing44100ListsOnlyTheOtherFormats)
{
    CSoundCapture capture;
    ListedFormats list;
    EXPECT_EQ(CSoundCapture::FillFormatCombo(nullptr, capture.GetAcceptedFormats()), 0);
    EXPECT_EQ(capture.ProbeFormats(), 0) << "no device yet";
    ASSERT_EQ(capture.Create(std::make_unique<No44100Capture>()), 1);
    ASSERT_EQ(capture.ProbeFormats(), 1);
    ASSERT_EQ(CSoundCapture::FillFormatCombo(&list, capture.GetAcceptedFormats()), 1);
    // The number is the position in the format table, not the row in the list: row 0 carries 2. A
    // selection must hand this number to SetFormatIndex, not the row.
    const std::vector<std::pair<std::string, int>> expected = {
        {"22050 Hz, 16-bit Stereo", 2}, {"22050 Hz, 16-bit Mono", 3}, {"11025 Hz, 16-bit Stereo", 4},
        {"11025 Hz, 16-bit Mono", 5},   {"8000 Hz, 16-bit Stereo", 6}, {"8000 Hz, 16-bit Mono", 7}};
    EXPECT_EQ(list.items, expected);

    // A refused format cannot be prepared either.
    capture.SetFormatIndex(1);
    EXPECT_EQ(capture.Prepare(), 0);
    capture.Close();
}

TEST(SoundCapture, FailuresReturnZeroAndLeaveNothingRunning)
{
    // Nothing has been created on this recorder, so each call has to notice the missing device by
    // itself.
    CSoundCapture capture;
    EXPECT_EQ(capture.Prepare(), 0);
    EXPECT_EQ(capture.OpenWaveFile("/tmp/never.wav"), 0);
    EXPECT_EQ(capture.Start(), 0);
    EXPECT_EQ(capture.Create(DeviceId::fromName("no such capture device")), 0);

    ManualCapture rig;
    // Set up step by step and not through Ready, because the file has to be tried before Prepare
    // as well.
    ASSERT_EQ(rig.capture.Create(std::make_unique<VirtualCapture>("Virtual Capture", "", true)), 1);
    EXPECT_EQ(rig.capture.OpenWaveFile(rig.dir.file("early.wav")), 0) << "no buffer before Prepare";
    ASSERT_EQ(rig.capture.Prepare(), 1);
    // Missing parent folders are not created; the open fails instead.
    EXPECT_EQ(rig.capture.OpenWaveFile(rig.dir.file("missing/folder/take.wav")), 0);
    // Stopping a recorder that never started leaves no thread behind.
    EXPECT_EQ(rig.capture.Stop(), 0);
    rig.capture.Close();
}

TEST(CaptureDevices, NamesSuffixesAndLookups)
{
    CSoundDeviceList list;
    const DeviceId none;
    // A default DeviceId marks the primary entry. It is left out of the list, yet the callback
    // returns 1 so that the enumeration goes on.
    EXPECT_EQ(CaptureDeviceEnumCallback(&none, "Primary Sound Capture Driver", list), 1);
    EXPECT_TRUE(list.empty());
    for (const char* name : {"HDA Intel PCH: ALC892 Analog", "HDA Intel PCH: ALC892 Analog", "Mic", "Mic", "Mic",
                             "HDA Intel PCH: HDMI 0"}) {
        // The list size is appended so that devices of the same name still get different ids: the
        // three called Mic become Mic2, Mic3 and Mic4.
        const DeviceId id = DeviceId::fromName(std::string(name) + std::to_string(list.size()));
        ASSERT_EQ(CaptureDeviceEnumCallback(&id, name, list), 1);
    }
    // A suffix is added to the name already tried, not to the original. The third Mic finds "Mic"
    // and "Mic(2)" taken and ends as "Mic(2)(3)".
    const std::vector<std::string> names = {"HDA Intel PCH: ALC892 Analog", "HDA Intel PCH: ALC892 Analog(2)", "Mic",
                                            "Mic(2)", "Mic(2)(3)", "HDA Intel PCH: HDMI 0"};
    ASSERT_EQ(list.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(list[i]->m_name, names[i]);

    struct Lookup {
        const char* name;
        int entry; // -1: none
    };
    // An exact name wins over the shared start. "Micro" finds nothing although "Mic" begins the
    // same way, because fewer than 6 characters agree.
    const Lookup lookups[] = {
        {"HDA Intel PCH: HDMI 0", 5},        // exact, though entry 0 shares the first 6 characters
        {"HDA Intel PCH: ALC892 Analog(2)", 1},
        {"HDA In something else", 0},        // no exact name: the first 6 characters decide
        {"Mic(2)", 3},
        {"Micro", -1},
        {"USB Audio", -1},
    };
    for (const Lookup& l : lookups) {
        // The result points into the list entry itself, as the address comparison shows, so it
        // must not be used after DeleteListObjects.
        const DeviceId* id = FindDeviceByName(list, l.name);
        if (l.entry < 0)
            EXPECT_EQ(id, nullptr) << l.name;
        else
            EXPECT_EQ(id, &list[l.entry]->m_guid) << l.name;
    }

    std::string name;
    EXPECT_EQ(GetDeviceAt(list, 2, &name), &list[2]->m_guid);
    EXPECT_EQ(name, "Mic");
    // Index 6 is one past the last entry. Out of range on either side gives null, and the name
    // argument may be left out.
    EXPECT_EQ(GetDeviceAt(list, 6, &name), nullptr);
    EXPECT_EQ(GetDeviceAt(list, -1), nullptr);
    DeleteListObjects(list);
    EXPECT_TRUE(list.empty());

    // The virtual device is listed under its name.
    ASSERT_EQ(EnumCaptureDevices(list), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->m_name, SoundSystem::kVirtualCapture);
    DeleteListObjects(list);
}

} // namespace
