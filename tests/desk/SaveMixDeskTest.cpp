// Save Mix on the desk renders an MP3 from its start point to the sample: the
// first sound of the saved mix comes when the sequence starts the media (within
// the render's 1 ms step) and is the file's own sound at the start point on, for a
// constant-rate file with its "Info" frame and a variable-rate one. The whole
// program offscreen; the command and its dialog as the user reaches them.
#include "desk/StartupFixture.h"
#include "desk/MenuEntry.h"

#include "audio/MpegDeckPlay.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "audio/TimeEdit.h"
#include "audio/WaveStream.h"
#include "support/MediaMaker.h"
#include "views/WriteSongDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

namespace {

constexpr int kRate = 44100;
constexpr int kAt = 1000;         // the sequence starts the media here
constexpr int kStartPoint = 12345; // its start point in the file

std::vector<int16_t> ReadPcm(const std::string& path)
{
    CWaveStream wave;
    std::vector<int16_t> pcm;
    if (wave.OpenFile(path) != 1)
        return pcm;
    pcm.resize(wave.GetDataSize() / 2);
    if (pcm.empty() || wave.Read(reinterpret_cast<uint8_t*>(pcm.data()), uint32_t(pcm.size() * 2)) != int(pcm.size() * 2))
        pcm.clear();
    return pcm;
}

} // namespace

TEST_F(StartupTest, SaveMixRendersAnMp3FromItsStartPointAtTheExactTime)
{
    struct Kind {
        const char* name;
        const char* options;
    } const kinds[] = {{"cbr-info.mp3", "-b 192"}, {"vbr-xing.mp3", "-V 4"}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = mediamaker::NoiseMp3(kind.name, 30, kind.options);
        ASSERT_FALSE(path.empty());
        const std::vector<int16_t> linear = deckrig::DecodeAll(path);
        ASSERT_GT(linear.size(), size_t(kRate) * 2 * 20);

        ASSERT_EQ(Start(), 1);
        CDeckoraDoc* doc = m_app->m_pDoc;
        CMedia* media = nullptr;
        ASSERT_EQ(doc->AddMediaFile(path, doc->GetMediaCount(), &media, nullptr), 1);
        doc->NotifyMediaAdded(nullptr, media);
        media->SetStart(kStartPoint);
        doc->AddMediaToSequence(media, kAt, nullptr, nullptr);
        doc->UpdateMixLength(); // as the sequencer's commands do after an addition

        // Save Mix in the Mix menu: the dialog gets the file name and 0:00 to 0:03, then OK.
        TempDir out;
        bool answered = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<CWriteSongDlg*>(w); dlg && dlg->isVisible() && !answered) {
                    answered = true;
                    dlg->setDirectory(QString::fromStdString(out.path().string()));
                    dlg->selectFile("mix.wav");
                    dlg->GetStartEdit()->setText(QString::fromStdString(CTimeEdit(0).GetNoHoursText()));
                    dlg->GetEndEdit()->setText(QString::fromStdString(CTimeEdit(3000).GetNoHoursText()));
                    dlg->accept();
                }
        });
        timer.start(10);
        QAction* saveMix = FindMenuEntry(MenuBarMenu(Frame(), "&Mix"), CMainFrame::ID_SAVE_MIX);
        ASSERT_NE(saveMix, nullptr);
        ASSERT_TRUE(saveMix->isEnabled());
        saveMix->trigger();
        timer.stop();
        ASSERT_TRUE(answered);
        EXPECT_TRUE(m_messages.empty()) << (m_messages.empty() ? std::string() : m_messages.front());

        const std::vector<int16_t> mix = ReadPcm(out.file("mix.wav"));
        ASSERT_GT(mix.size(), size_t(kRate) * 2 * 2);
        size_t first = 0;
        while (first < mix.size() && mix[first] == 0)
            ++first;
        first /= 2;
        EXPECT_NEAR(double(first) * 1000.0 / kRate, kAt, 1.0) << "first sound at frame " << first;
        // From there on the file's own samples from the start point. (The render moves in
        // steps of 44 frames: the media starts with the first step at or after its time.)
        const size_t source = size_t(int64_t(kStartPoint) * kRate / 1000) * 2;
        ASSERT_TRUE(linear[source] != 0 || linear[source + 1] != 0) << "the file's sample there is sound";
        int worst = 0;
        for (size_t i = 0; i < size_t(kRate) * 2 && first * 2 + i < mix.size(); ++i)
            worst = std::max(worst, std::abs(int(mix[first * 2 + i]) - int(linear[source + i])));
        EXPECT_LE(worst, 1);

        doc->SetModifiedFlag(0);
        Stop();
    }
}
