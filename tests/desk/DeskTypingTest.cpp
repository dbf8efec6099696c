// Values typed in place on the real desk: a double click opens the edit over
// the PITCH box, the frame length (FRAMETEXT) or the mix-time counter; Return
// and the keypad's Enter take the value, a click elsewhere takes it too,
// Escape throws it away. The pitch typed is heard on the virtual card.
#include "desk/StartupFixture.h"

#include "app/Music.h"
#include "audio/WaveStream.h"
#include "desk/InPlaceEditDlg.h"
#include "desk/SkinTables.h"
#include "desk/controls/TimeTextEdit.h"
#include "desk/controls/ValueBox.h"
#include "desk/strip/ChannelStrip.h"
#include "support/MediaMaker.h"

#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

enum class Ending { Return, KeypadEnter, Escape, ClickOutside };

const char* Name(Ending e)
{
    switch (e) {
    case Ending::Return: return "Return";
    case Ending::KeypadEnter: return "keypad Enter";
    case Ending::Escape: return "Escape";
    case Ending::ClickOutside: return "click outside";
    }
    return "";
}

class DeskTypingTest : public StartupTest {
protected:
    // Loads the test tone on the first channel; its media.
    CMedia* LoadTone()
    {
        const std::string path = mediamaker::Library::Get().Path("tone.wav");
        CMedia* media = nullptr;
        if (path.empty() || m_app->m_pDoc->AddMediaFile(path, -1, &media, nullptr) != 1 || !media)
            return nullptr;
        return m_app->m_pDoc->LoadMediaIntoChannel(media, 1) == 1 ? media : nullptr;
    }

    // Once the in-place edit is up: types the text and ends the edit as a DJ would.
    // The gesture that opens the edit runs it modally, so this waits in a timer.
    void WhenTheEditOpens(const QString& text, Ending ending)
    {
        m_typed = false;
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [this, text, ending, poll] {
            auto* dialog = qobject_cast<CInPlaceEditDlg*>(QApplication::activePopupWidget());
            if (!dialog || !dialog->isVisible()) {
                QTimer::singleShot(10, *poll);
                return;
            }
            CTimeTextEdit* edit = dialog->GetEdit();
            QTest::keyClicks(edit, text);
            switch (ending) {
            case Ending::Return: QTest::keyClick(edit, Qt::Key_Return); break;
            case Ending::KeypadEnter: QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier); break;
            case Ending::Escape: QTest::keyClick(edit, Qt::Key_Escape); break;
            case Ending::ClickOutside: {
                // A press on the frame's status bar, where it works nothing, through the window system.
                auto* bar = Frame()->findChild<QStatusBar*>();
                QTest::mouseClick(Frame()->windowHandle(), Qt::LeftButton, {}, bar->mapTo(Frame(), bar->rect().center()));
                break;
            }
            }
            m_typed = true;
        };
        QTimer::singleShot(0, *poll);
    }

    bool m_typed = false;
};

} // namespace

TEST_F(DeskTypingTest, PitchFrameLengthAndCounterTakeTypedValuesOnReturnEnterAndAClickOutsideNotOnEscape)
{
    ASSERT_EQ(Start(), 1);
    CMedia* media = LoadTone();
    ASSERT_NE(media, nullptr);
    CDeckoraDoc* doc = m_app->m_pDoc;
    // A mix holding the tone (2.5 s), so that a time typed into the counter lies inside it.
    doc->AddMediaToSequence(media, 0, nullptr, nullptr);
    doc->SetMixLength(static_cast<std::uint32_t>(doc->m_sequence.GetTotalLength()));
    media->SetTagTempo(120.0f); // a frame of 4 beats is 2 s
    CDTableView* table = Table();
    ASSERT_NE(table, nullptr);
    Frame()->move(0, 0);
    Pump(100);
    CChannelStrip* strip = table->GetStrip(doc->FindChannelOfMedia(media));
    ASSERT_NE(strip, nullptr);
    auto* pitch = dynamic_cast<CValueBox*>(strip->GetControl(CH_PITCH));
    ASSERT_NE(pitch, nullptr);
    QWidget* frameText = strip->GetControl(CH_FRAMETEXT);
    ASSERT_NE(frameText, nullptr);
    QWidget* counter = table->GetMixerItem(SKIN_COUNTER);
    ASSERT_NE(counter, nullptr);

    const struct {
        const char* what;
        QWidget* place; // double-clicked
        QString typed;
        std::function<void()> reset;
        std::function<bool()> taken, before;
    } places[] = {
        {"PITCH 0 -> 8 %", pitch->GetEdit(), QStringLiteral("8"),
         [&] {
             doc->SetMediaPitch(media, doc->GetMixTime(), 0.0, 1);
             PumpUntil([&] { return media->GetPitch() == 0.0; }, 5000);
         },
         [&] { return std::abs(media->GetPitch() - 8.0) < 1e-6; }, [&] { return media->GetPitch() == 0.0; }},
        {"FRAMETEXT 500 ms -> 4 beats", frameText, QStringLiteral("4"), [&] { media->SetFrameLength(500); },
         [&] { return media->GetFrameLength() == 2000; }, [&] { return media->GetFrameLength() == 500; }},
        {"counter 0 -> 1.5 s", counter, QStringLiteral("00:01.5"), [&] { doc->SetMixPosition(0); },
         [&] { return doc->m_frozenClock == 1500; }, [&] { return doc->m_frozenClock == 0; }},
    };
    for (const auto& place : places) {
        for (Ending ending : {Ending::Return, Ending::KeypadEnter, Ending::Escape, Ending::ClickOutside}) {
            SCOPED_TRACE(std::string(place.what) + ", " + Name(ending));
            place.reset();
            ASSERT_TRUE(place.before());
            WhenTheEditOpens(place.typed, ending);
            QTest::mouseDClick(place.place, Qt::LeftButton);
            EXPECT_TRUE(PumpUntil([&] { return m_typed; }, 5000)) << "no edit opened";
            Pump(50);
            EXPECT_FALSE(QApplication::activePopupWidget());
            if (ending != Ending::Escape) {
                EXPECT_TRUE(PumpUntil(place.taken, 5000));
            } else {
                Pump(150);
                EXPECT_TRUE(place.before());
            }
        }
    }
    doc->SetModifiedFlag(0);
}

TEST_F(DeskTypingTest, APitchTypedOnTheDeskIsHeardOnTheCard)
{
    TempDir recordings;
    setenv("TAVELLO_AUDIO_RECORD", recordings.path().c_str(), 1);
    ASSERT_EQ(Start(), 1);
    CMedia* media = LoadTone();
    ASSERT_NE(media, nullptr);
    CChannelStrip* strip = Table()->GetStrip(m_app->m_pDoc->FindChannelOfMedia(media));
    ASSERT_NE(strip, nullptr);
    auto* pitch = dynamic_cast<CValueBox*>(strip->GetControl(CH_PITCH));
    ASSERT_NE(pitch, nullptr);

    WhenTheEditOpens(QStringLiteral("8"), Ending::KeypadEnter);
    QTest::mouseDClick(pitch->GetEdit(), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return std::abs(media->GetPitch() - 8.0) < 1e-6; }, 5000));
    CDeckoraDoc* doc = m_app->m_pDoc;
    ASSERT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 1);
    ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() && media->GetAbsolutePosition() >= 1200; }, 10000));
    doc->SetModifiedFlag(0);
    m_answers = {IDNO};
    Stop();
    unsetenv("TAVELLO_AUDIO_RECORD");

    CWaveStream wave;
    ASSERT_EQ(wave.OpenFile(recordings.file("card1.wav")), 1);
    std::vector<int16_t> pcm(wave.GetDataSize() / 2);
    ASSERT_EQ(wave.Read(reinterpret_cast<uint8_t*>(pcm.data()), uint32_t(pcm.size() * 2)), int(pcm.size() * 2));
    // The left channel's upward zero crossings over the loudest stretch: 440 Hz raised 8 %.
    size_t first = 0;
    while (first + 1 < pcm.size() / 2 && std::abs(pcm[2 * first]) < 500)
        ++first;
    const size_t begin = first + 2205, end = std::min(pcm.size() / 2, begin + 22050);
    ASSERT_GT(end, begin + 11025) << "too little sound on the card";
    int crossings = 0;
    for (size_t i = begin + 1; i < end; ++i)
        crossings += pcm[2 * (i - 1)] < 0 && pcm[2 * i] >= 0;
    EXPECT_NEAR(crossings * 44100.0 / double(end - begin), 475.2, 3.0);
}
