// The volume bar on two virtual cards: panels and ids, mixer lines into the
// card's mixer (missing ones disabled, mutes inverted), our own output volume
// and pan, and the recording slots through the virtual capture device.
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/MessageBox.h"
#include "audio/SoundCapture.h"
#include "audio/SoundCard.h"
#include "desk/SkinConfig.h"
#include "desk/bars/VolumeBar.h"
#include "desk/controls/LevelMeter.h"
#include "desk/controls/SkinSlider.h"
#include "platform/mixer/VirtualMixer.h"
#include "platform/sound/SoundSystem.h"
#include "res/StringTable.h"
#include "views/RecordSongDlg.h"

#include "ClickCentre.h"
#include "QtTestApp.h"
#include "StartupFixture.h"
#include "audio/PcmWavFile.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr unsigned kVkHome = 0x24, kVkEnd = 0x23;

const char* const kSection =
    "<Tavello Config>\n%VOLUME\n"
    ":VOLUME 4 0 100 96 1 0\n"
    ":MAINVOL 2 2 30 30 0 -1\n"
    ":BASS 2 34 20 20 0 -1\n"
    ":PAN 2 60 40 12 0 -1\n"
    ":WAVE 44 2 12 60 0 -1\n"
    ":MIC 58 2 12 60 0 -1\n"
    ":LINE 72 2 12 60 0 -1\n"
    ":MICMUTE 58 64 12 12 0 -1\n"
    ":LINEMUTE 72 64 12 12 0 -1\n"
    ":RECORD 2 76 20 16 0 0\n"
    ":RECORDLEVEL 24 76 40 8 0 1\n"
    ":RECORDVOL 24 86 60 8 0 -1\n";

bool PumpUntil(const std::function<bool()>& done, int boundMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

std::vector<char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Two virtual cards with their mixers (the second without line-in and tone
// controls), the first with the virtual capture device, a document and the bar.
class VolumeBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        std::ofstream(dir.file("vol.ini")) << kSection;
        ASSERT_EQ(skin.Load(dir.file("vol.ini")), 1);
        skin.ReadMainSection();
        skin.CreateSkinFonts(96);

        card2.SetDeviceGuid(DeviceId::fromName(SoundSystem::kVirtualOutput2));
        ASSERT_EQ(card1.Open(&window, -1, 44100, 2, 0), 1);
        ASSERT_EQ(card2.Open(&window, -1, 44100, 2, 0), 1);
        card1.BindMixer(std::make_unique<VirtualMixer>("Mixer 1"), 0);
        VirtualMixerLayout few;
        few.lineIn = false;
        few.auxiliary = false;
        few.tone = false;
        card2.BindMixer(std::make_unique<VirtualMixer>("Mixer 2", few), 1);
        app.m_pCards[0] = &card1;
        app.m_pCards[1] = &card2;
        app.m_nCards = 2;
        app.m_captureGuids[0] = DeviceId::fromName(SoundSystem::kVirtualCapture);
        doc = new CDeckoraDoc; // the application deletes it

        SetMessageBoxHook([this](const std::string& text, unsigned) {
            messages.push_back(text);
            return int(IDOK);
        });
        bar.SetSkin(&skin);
        ASSERT_EQ(bar.Create(nullptr), 1);
    }

    void TearDown() override
    {
        CVolumeBar::SetRecordDialogRunnerForTesting(nullptr);
        CVolumeBar::SetCaptureOpenerForTesting(nullptr);
        SetMessageBoxHook(nullptr);
        SoundSystem::setVirtualCaptureSource("");
        app.m_pCards[0] = app.m_pCards[1] = nullptr;
        app.m_nCards = 0;
    }

    // OK in the recording dialog on `name` in the test folder, with "Start immediately" as given.
    void AnswerDialog(const std::string& name, bool startNow)
    {
        CVolumeBar::SetRecordDialogRunnerForTesting([this, name, startNow](CRecordSongDlg& dlg) {
            dlg.OnInitDialog();
            dlg.setDirectory(QString::fromStdString(dir.path().string()));
            dlg.selectFile(QString::fromStdString(name));
            dlg.GetStartCheck()->setChecked(startNow);
            dlg.accept();
            return dlg.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
        });
    }

    // A stereo source whose samples name their frame, for the virtual capture.
    std::vector<int> WriteSource(int frames)
    {
        std::vector<int> samples;
        for (int i = 0; i < frames; ++i) {
            samples.push_back(i % 20000 + 1);
            samples.push_back(-(i % 20000) - 1);
        }
        pcmwav::Write(dir.file("source.wav"), 44100, 2, 16, samples);
        SoundSystem::setVirtualCaptureSource(dir.file("source.wav"));
        return samples;
    }

    struct ApplicationFirst {
        ApplicationFirst() { QtTestApp(); }
    } applicationFirst;
    TempDir dir;
    QObject window;
    CSkinConfig skin;
    CSoundCard card1{0};
    CSoundCard card2{1};
    CDeckoraApp app;
    CDeckoraDoc* doc = nullptr;
    CVolumeBar bar;
    std::vector<std::string> messages;
};

// A capture device that takes every format but will not start.
class RefusingCapture : public SoundCapture {
public:
    RefusingCapture() : SoundCapture("Refusing") {}

protected:
    bool acceptsFormat(const SoundFormat&) const override { return true; }
    bool startDevice() override { return false; }
    void stopDevice() override {}
};

} // namespace

TEST_F(VolumeBarTest, OnePanelPerCardWithItsOwnIds)
{
    EXPECT_EQ(bar.GetPanel()->width(), 212);
    EXPECT_EQ(bar.GetPanel()->height(), 98);
    for (int k : {VOL_MAINVOL, VOL_BASS, VOL_PAN, VOL_WAVE, VOL_MIC, VOL_LINE, VOL_MICMUTE, VOL_LINEMUTE}) {
        SCOPED_TRACE(k);
        ASSERT_NE(bar.GetControl(1, k), nullptr);
        EXPECT_EQ(bar.GetControl(1, k)->GetId(), 19 + k);
        // Panel 2 starts a panel width further, inside its border.
        EXPECT_EQ(bar.GetControl(1, k)->x(), bar.GetControl(0, k)->x() + 106);
        EXPECT_EQ(bar.GetControl(0, k)->y(), skin.GetTables(SKIN_KIND_VOLUME).items[k].y + 1);
    }
    // Keywords the section leaves out make nothing; the recording slot only where a capture device is.
    EXPECT_EQ(bar.GetControl(0, VOL_CD), nullptr);
    EXPECT_NE(bar.GetControl(0, VOL_RECORD), nullptr);
    EXPECT_NE(bar.GetControl(0, VOL_RECORDLEVEL), nullptr);
    for (int k : {VOL_RECORD, VOL_RECORDLEVEL, VOL_RECORDVOL})
        EXPECT_EQ(bar.GetControl(1, k), nullptr);
}

TEST_F(VolumeBarTest, LinesReachTheCardsMixerAndMissingOnesAreDisabled)
{
    // The second card's mixer has no line-in and no tone controls.
    for (int k : {VOL_MAINVOL, VOL_BASS, VOL_MIC, VOL_LINE, VOL_LINEMUTE, VOL_MICMUTE})
        EXPECT_TRUE(bar.GetControl(0, k)->isEnabled()) << k;
    for (int k : {VOL_BASS, VOL_LINE, VOL_LINEMUTE})
        EXPECT_FALSE(bar.GetControl(1, k)->isEnabled()) << k;
    for (int k : {VOL_MAINVOL, VOL_MIC, VOL_MICMUTE, VOL_PAN, VOL_WAVE})
        EXPECT_TRUE(bar.GetControl(1, k)->isEnabled()) << k;
    EXPECT_FALSE(bar.GetControl(0, VOL_RECORDLEVEL)->isEnabled());

    // Values as the controls send them, read back from the card.
    bar.SetMixerValue(VOL_MAINVOL, 40);
    EXPECT_EQ(card1.GetMasterVolume(), -60);
    bar.SetMixerValue(VOL_BASS, 150);
    EXPECT_EQ(card1.GetMasterBass(), 50);
    bar.SetMixerValue(19 + VOL_MIC, -30);
    EXPECT_EQ(card2.GetMicVolume(), -30);
    EXPECT_EQ(card1.GetMicVolume() == -30, false);
    bar.SetMixerValue(4 * 19 + VOL_MIC, -30); // no fifth card: nothing

    // A rebuilt bar shows what the mixers hold.
    ASSERT_EQ(bar.Rebuild(), 1);
    EXPECT_EQ(bar.GetControl(0, VOL_MAINVOL)->GetValue(), 40);
    EXPECT_EQ(bar.GetControl(0, VOL_BASS)->GetValue(), 150);
    EXPECT_EQ(bar.GetControl(1, VOL_MIC)->GetValue(), -30);
}

TEST_F(VolumeBarTest, OutputPanAndVolumeActInOurMixerToTheirEnds)
{
    auto* pan = static_cast<CSkinSlider*>(bar.GetControl(0, VOL_PAN));
    pan->OnKey(kVkHome); // fully left
    int value = 0;
    card1.GetOutputPan(&value);
    EXPECT_EQ(value, -10000);
    pan->OnKey(kVkEnd);
    card1.GetOutputPan(&value);
    EXPECT_EQ(value, 10000);
    bar.SetMixerValue(VOL_PAN, -1234);
    card1.GetOutputPan(&value);
    EXPECT_EQ(value, -1234);

    auto* wave = static_cast<CSkinSlider*>(bar.GetControl(1, VOL_WAVE));
    wave->OnKey(kVkEnd); // the bottom of a vertical fader
    card2.GetOutputVolume(&value);
    EXPECT_EQ(value, -10000);

    // The master fade's level shows on the fader, no lower than its bottom.
    bar.ShowOutputVolume(1, -7000);
    EXPECT_EQ(wave->GetValue(), -5000);
    bar.ShowOutputVolume(1, -1200);
    EXPECT_EQ(wave->GetValue(), -1200);
}

TEST_F(VolumeBarTest, AMuteButtonIsOnWhileTheLineSounds)
{
    CSkinWnd* mic = bar.GetControl(0, VOL_MICMUTE);
    card1.SetMicMute(0);
    bar.ShowMixerValues(0);
    ASSERT_EQ(mic->GetValue(), 1);
    ClickCentre(mic);
    EXPECT_EQ(mic->GetValue(), 0);
    EXPECT_EQ(card1.GetMicMute(), 1);
    ClickCentre(mic);
    EXPECT_EQ(card1.GetMicMute(), 0);

    // The talk-over's answers.
    bar.ShowMicState(0, 1);
    EXPECT_EQ(mic->GetValue(), 0);
    bar.ShowMicState(0, 0);
    EXPECT_EQ(mic->GetValue(), 1);
}

TEST_F(VolumeBarTest, AnImmediateRecordingWritesWhatTheCardHears)
{
    const std::vector<int> source = WriteSource(44100 * 3);
    AnswerDialog("take", true);
    bar.OnRecordButton(0);
    ASSERT_EQ(bar.IsSlotSet(0), 1);
    CSoundCapture* capture = bar.GetCapture(0);
    ASSERT_NE(capture, nullptr);
    EXPECT_TRUE(capture->IsRecording());
    EXPECT_TRUE(bar.IsMeterRunning(0));
    EXPECT_EQ(bar.GetControl(0, VOL_RECORD)->GetValue(), 1);

    // The meter shows the peaks of the capture.
    auto* meter = static_cast<CLevelMeter*>(bar.GetControl(0, VOL_RECORDLEVEL));
    ASSERT_TRUE(PumpUntil([&] { return capture->GetRecordedBytes() >= 44100 * 4 / 2 && meter->GetBarLevel(0) > 0; }));

    // A second press stops: the file is complete and the slot empty.
    bar.OnRecordButton(0);
    EXPECT_EQ(bar.IsSlotSet(0), 0);
    EXPECT_EQ(bar.GetCapture(0), nullptr);
    EXPECT_FALSE(bar.IsMeterRunning(0));
    EXPECT_EQ(bar.GetControl(0, VOL_RECORD)->GetValue(), 0);
    EXPECT_TRUE(messages.empty());

    const std::vector<char> file = Bytes(dir.file("take.wav"));
    ASSERT_GE(file.size(), 56u + 44100 * 4 / 2);
    const size_t samples = (file.size() - 56) / 2;
    ASSERT_LE(samples, source.size());
    for (size_t i = 0; i < samples; ++i) {
        const int16_t v = int16_t(uint8_t(file[56 + 2 * i]) | uint8_t(file[57 + 2 * i]) << 8);
        ASSERT_EQ(v, source[i]) << "sample " << i;
    }
}

TEST_F(VolumeBarTest, AnArmedSlotStartsWithTheMix)
{
    WriteSource(44100);
    AnswerDialog("armed.wav", false);
    ASSERT_FALSE(doc->IsClockRunning());
    bar.OnRecordButton(0);
    ASSERT_EQ(bar.IsSlotSet(0), 1);
    EXPECT_FALSE(bar.GetCapture(0)->IsRecording());
    EXPECT_EQ(bar.HasWaitingRecording(), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.file("armed.wav"))) << "the file is open while armed";

    bar.StartArmedRecordings();
    EXPECT_TRUE(bar.GetCapture(0)->IsRecording());
    EXPECT_EQ(bar.HasWaitingRecording(), 0);
    bar.StopRecording(0);
    EXPECT_EQ(bar.IsSlotSet(0), 0);
}

TEST_F(VolumeBarTest, ARefusedRecordingLeavesTheSlotEmpty)
{
    struct Case {
        const char* what;
        std::function<int(CSoundCapture&, int)> open;
        int message;
    } cases[] = {
        {"no driver", [](CSoundCapture&, int) { return 0; }, IDS_RECORD_DRIVER},
        {"start refused", [](CSoundCapture& c, int) { return c.Create(std::make_unique<RefusingCapture>()); },
         IDS_RECORD_DRIVER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        CVolumeBar::SetCaptureOpenerForTesting(c.open);
        AnswerDialog("refused.wav", true);
        bar.OnRecordButton(0);
        EXPECT_EQ(messages, std::vector<std::string>{LoadStringResource(c.message)});
        EXPECT_EQ(bar.IsSlotSet(0), 0);
        EXPECT_EQ(bar.GetCapture(0), nullptr);
        EXPECT_FALSE(bar.IsMeterRunning(0));
        EXPECT_EQ(bar.GetControl(0, VOL_RECORD)->GetValue(), 0);
    }

    // Cancel in the dialog: nothing, no message.
    messages.clear();
    CVolumeBar::SetCaptureOpenerForTesting(nullptr);
    CVolumeBar::SetRecordDialogRunnerForTesting([](CRecordSongDlg&) { return int(IDCANCEL); });
    bar.OnRecordButton(0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(bar.IsSlotSet(0), 0);
    EXPECT_EQ(bar.GetCapture(0), nullptr);
}

TEST_F(VolumeBarTest, NoToTheOverwriteQuestionKeepsTheEarlierRecording)
{
    WriteSource(44100);
    const std::string earlier = dir.file("friday.wav");
    std::ofstream(earlier, std::ios::binary) << "an earlier recording";
    const std::vector<char> before = Bytes(earlier);

    // The real dialog: OK on the existing name, then the answer to its question.
    int asked = 0;
    auto answering = [&](QMessageBox::StandardButton answer) {
        return [&, answer](CRecordSongDlg& dlg) {
            dlg.OnInitDialog();
            dlg.setDirectory(QString::fromStdString(dir.path().string()));
            dlg.selectFile("friday.wav");
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                        ++asked;
                        box->button(answer)->click();
                    }
            });
            timer.start(10);
            dlg.accept();
            return dlg.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
        };
    };
    CVolumeBar::SetRecordDialogRunnerForTesting(answering(QMessageBox::No));
    bar.OnRecordButton(0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(bar.IsSlotSet(0), 0);
    EXPECT_EQ(Bytes(earlier), before);

    // Yes replaces it, once the new recording's file is open.
    CVolumeBar::SetRecordDialogRunnerForTesting(answering(QMessageBox::Yes));
    bar.OnRecordButton(0);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(bar.IsSlotSet(0), 1);
    bar.StopRecording(0);
    EXPECT_NE(Bytes(earlier), before);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".replaced"), std::string::npos) << "a spare file is left";
}

TEST_F(StartupTest, TheFrameStartsArmedRecordingsAndShowsTheMasterFade)
{
    TempDir media;
    std::vector<int> samples(44100 * 2, 100);
    pcmwav::Write(media.file("source.wav"), 44100, 2, 16, samples);
    SoundSystem::setVirtualCaptureSource(media.file("source.wav"));
    ASSERT_EQ(Start(), 1);
    CVolumeBar* bar = Frame()->GetVolumeBar();
    ASSERT_NE(bar, nullptr);
    // The virtual capture belongs to the first card.
    ASSERT_NE(bar->GetControl(0, VOL_RECORD), nullptr);

    CVolumeBar::SetRecordDialogRunnerForTesting([&](CRecordSongDlg& dlg) {
        dlg.OnInitDialog();
        dlg.setDirectory(QString::fromStdString(media.path().string()));
        dlg.selectFile("set.wav");
        dlg.accept();
        return dlg.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    bar->OnRecordButton(0);
    CVolumeBar::SetRecordDialogRunnerForTesting(nullptr);
    ASSERT_EQ(bar->HasWaitingRecording(), 1);
    Frame()->StartArmedRecordings();
    EXPECT_TRUE(bar->GetCapture(0)->IsRecording());

    Frame()->ShowOutputVolume(0, -2500);
    EXPECT_EQ(bar->GetControl(0, VOL_WAVE)->GetValue(), -2500);
    ASSERT_NE(bar->GetControl(0, VOL_MICMUTE), nullptr);
    Frame()->ShowOutputEnabled(0, 1); // the talk-over ended: the microphone is muted again
    EXPECT_EQ(bar->GetControl(0, VOL_MICMUTE)->GetValue(), 0);
    Frame()->ShowOutputEnabled(0, 0);
    EXPECT_EQ(bar->GetControl(0, VOL_MICMUTE)->GetValue(), 1);
    bar->StopRecording(0);
    SoundSystem::setVirtualCaptureSource("");
}

// A recording that reaches the largest size its file can hold stops there by
// itself: the file is a whole, valid WAV of exactly that size and the user reads
// why in the status bar (and on stderr). The size limit is made small here.
TEST_F(StartupTest, ARecordingAtTheWaveSizeLimitStopsWithAWholeFileAndSaysSo)
{
    TempDir media;
    std::vector<int> samples;
    for (int i = 0; i < 44100 * 3; ++i) {
        samples.push_back(i % 20000 + 1);
        samples.push_back(-(i % 20000) - 1);
    }
    pcmwav::Write(media.file("source.wav"), 44100, 2, 16, samples);
    SoundSystem::setVirtualCaptureSource(media.file("source.wav"));
    constexpr uint64_t kLimit = 44100 * 4 / 2 + 2; // half a second and half a frame
    CVolumeBar::SetCaptureOpenerForTesting([](CSoundCapture& capture, int) {
        capture.SetFileLimit(kLimit);
        return capture.Create(DeviceId::fromName(SoundSystem::kVirtualCapture));
    });
    ASSERT_EQ(Start(), 1);
    CVolumeBar* bar = Frame()->GetVolumeBar();
    ASSERT_NE(bar, nullptr);
    CVolumeBar::SetRecordDialogRunnerForTesting([&](CRecordSongDlg& dlg) {
        dlg.OnInitDialog();
        dlg.setDirectory(QString::fromStdString(media.path().string()));
        dlg.selectFile("long.wav");
        dlg.GetStartCheck()->setChecked(true);
        dlg.accept();
        return dlg.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    ClickCentre(bar->GetControl(0, VOL_RECORD));
    EXPECT_TRUE(PumpUntil([&] { return bar->IsSlotSet(0) == 1; }, 5000));
    CVolumeBar::SetRecordDialogRunnerForTesting(nullptr);
    CVolumeBar::SetCaptureOpenerForTesting(nullptr);

    // It stops by itself: slot empty, button out, the reason in the status bar.
    ASSERT_TRUE(PumpUntil([&] { return bar->IsSlotSet(0) == 0; }, 10000)) << "the recording stops at the limit";
    EXPECT_EQ(bar->GetControl(0, VOL_RECORD)->GetValue(), 0);
    const std::string status = Frame()->GetPaneText(0).toStdString();
    EXPECT_NE(status.find("largest size of a wave file (0:00:00 at this format)"), std::string::npos) << status;
    EXPECT_NE(status.find(media.file("long.wav")), std::string::npos) << status;
    EXPECT_TRUE(m_messages.empty()) << "no error box: the recording is complete";
    SoundSystem::setVirtualCaptureSource("");

    // A whole WAV: the sizes are true, the data is the source's first frames up to the limit.
    const std::vector<char> file = Bytes(media.file("long.wav"));
    constexpr uint32_t kData = uint32_t(kLimit - kLimit % 4);
    ASSERT_EQ(file.size(), 56u + kData);
    const auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(file[at])) | uint32_t(uint8_t(file[at + 1])) << 8 |
               uint32_t(uint8_t(file[at + 2])) << 16 | uint32_t(uint8_t(file[at + 3])) << 24;
    };
    EXPECT_EQ(u32(4), 48u + kData);
    EXPECT_EQ(std::string(file.data() + 48, 4), "data");
    EXPECT_EQ(u32(52), kData);
    for (size_t i = 0; i < kData / 2; ++i) {
        const int16_t v = int16_t(uint8_t(file[56 + 2 * i]) | uint8_t(file[57 + 2 * i]) << 8);
        ASSERT_EQ(v, samples[i]) << "sample " << i;
    }
}
