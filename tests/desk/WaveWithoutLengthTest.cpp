// A WAV whose header does not give its length (data size 0, as a writer leaves it
// before it knows, or a size beyond the file's end) is music like any: dropped on
// the desk it is added with the length of what the file holds and plays to the
// file's end on its card. The whole program offscreen on the virtual cards.
#include "desk/StartupFixture.h"

#include "audio/DeckEngineRig.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "audio/WaveStream.h"
#include "desk/SkinTables.h"
#include "desk/strip/ChannelStrip.h"

#include "desk/ClickCentre.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

constexpr uint32_t kFrames = 44100 * 2; // 2 s of position-coded frames

// The data chunk's size field of the rig's WAV (offset 40) made `size`.
void SetDataSize(const std::string& path, uint32_t size)
{
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    const uint8_t bytes[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    std::fseek(f, 40, SEEK_SET);
    std::fwrite(bytes, 1, 4, f);
    std::fclose(f);
}

// The frame numbers a virtual card recorded, silence left out.
std::vector<int> Heard(const std::string& recording)
{
    CWaveStream wave;
    std::vector<int> frames;
    if (wave.OpenFile(recording) != 1)
        return frames;
    std::vector<uint8_t> bytes(wave.GetDataSize());
    if (bytes.empty() || wave.Read(bytes.data(), uint32_t(bytes.size())) != int(bytes.size()))
        return frames;
    const auto* pcm = reinterpret_cast<const int16_t*>(bytes.data());
    for (size_t i = 0; i + 1 < bytes.size() / 2; i += 2)
        if (pcm[i] != 0 || pcm[i + 1] != 0)
            frames.push_back(deckrig::Decode(pcm[i], pcm[i + 1]));
    return frames;
}

class WaveWithoutLengthTest : public StartupTest {
protected:
    void DropOnFirstStrip(const std::string& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        const QPoint at = Table()->GetLayout().StripRect(0).center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Table()->GetCanvas(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Table()->GetCanvas(), &drop);
    }

    TempDir m_files;
};

} // namespace

TEST_F(WaveWithoutLengthTest, ADroppedWaveWithoutItsLengthIsAddedAndPlaysToTheFilesEnd)
{
    struct Case {
        const char* what;
        uint32_t dataSize;
    } cases[] = {
        {"data size 0", 0},
        {"data size past the file's end", kFrames * 4 * 3},
        {"data size all ones", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir recordings;
        setenv("TAVELLO_AUDIO_RECORD", recordings.path().c_str(), 1);
        struct Unset {
            ~Unset() { unsetenv("TAVELLO_AUDIO_RECORD"); }
        } unset;
        ASSERT_EQ(Start(), 1);
        m_app->m_settings.autoCue = 0;
        const std::string path = m_files.file(std::string("open") + std::to_string(c.dataSize) + ".wav");
        deckrig::WriteIndexWav(path, kFrames);
        SetDataSize(path, c.dataSize);

        const size_t before = m_app->m_pDoc->m_mediaList.size();
        DropOnFirstStrip(path);
        ASSERT_EQ(m_app->m_pDoc->m_mediaList.size(), before + 1) << "the drop adds the file";
        CMedia* media = m_app->m_pDoc->m_mediaList.back();
        EXPECT_EQ(media->GetKind(), 1) << "as music";
        EXPECT_EQ(Table()->GetStripMedia(0), media);
        EXPECT_EQ(media->GetLength(), 2000);

        ClickCentre(Table()->GetStrip(0)->GetControl(CH_PLAY));
        ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() != 0; }, 5000));
        EXPECT_TRUE(PumpUntil([&] { return media->GetPosition() > 500; }, 5000)) << "the position advances";
        EXPECT_TRUE(PumpUntil([&] { return media->IsPlaying() == 0; }, 8000)) << "it ends at the file's end";
        m_app->m_pDoc->SetModifiedFlag(0);
        Stop();

        // From the first frame to the file's last, nothing beyond it. (A loaded machine may
        // make the card repeat or skip a block: the order is not asked.)
        const std::vector<int> heard = Heard(recordings.file("card1.wav"));
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front(), 0);
        EXPECT_EQ(*std::max_element(heard.begin(), heard.end()), int(kFrames) - 1);
        EXPECT_GE(*std::min_element(heard.begin(), heard.end()), 0);
        EXPECT_GE(std::set<int>(heard.begin(), heard.end()).size(), size_t(kFrames) * 9 / 10);
    }
}
