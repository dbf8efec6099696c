/*
 * Sends key events to the main window and checks which strip, or which media volume, the function
 * keys act on. The fixture starts the desk, points the frame's strip lookup at two recording
 * fakes, A for channel 0 and B for channel 1, and keeps the native window that receives the keys.
 * The fakes log pitch, cue and play calls as text, so a test compares whole lists; in the
 * alternate mode the volumes are compared instead.
 */
#include "desk/StartupFixture.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/FunctionKeys.h"
#include "desk/KeyStrip.h"
#include "desk/bars/CrossFaderBar.h"

#include <QKeyEvent>
#include <QWindow>

#include <string>
#include <vector>

namespace {

// A strip that writes down what the keys asked of it.
class FakeStrip : public CKeyStrip {
public:
    explicit FakeStrip(std::string name) : m_name(std::move(name)) {}
    void PitchKey(int index, int code) override { Log("pitch" + std::to_string(index) + ":" + std::to_string(code)); }
    void Cue(int code) override { Log("cue:" + std::to_string(code)); }
    void PlayPause() override { Log("play"); }
    CMedia* GetKeyMedia() const override { return m_media; }
    void SetVolumeFader(int volume) override { m_fader = volume; }

    void Log(const std::string& what) { calls.push_back(m_name + "." + what); }
    std::vector<std::string> calls;
    CMedia* m_media = nullptr;
    // Stepped volumes stop at 0, so the starting 1 shows that no fader value has arrived yet.
    int m_fader = 1;

private:
    std::string m_name;
};

void SendKey(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             bool autoRepeat = false)
{
    // sendEvent delivers the event before it returns and does not take ownership, so a stack
    // object will do and the logs can be read at once.
    QKeyEvent event(type, key, mods, QString(), autoRepeat);
    QCoreApplication::sendEvent(window, &event);
}

class FrameKeysTest : public StartupTest {
protected:
    void StartWithStrips()
    {
        ASSERT_EQ(Start(), 1);
        // The frame exists only after Start, so the fakes go in here; a channel other than 0 and 1
        // has no strip.
        Frame()->SetKeyStripLookup([this](int channel) -> CKeyStrip* {
            return channel == 0 ? &m_a : channel == 1 ? &m_b : nullptr;
        });
        m_window = Frame()->windowHandle();
        ASSERT_NE(m_window, nullptr);
    }
    void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false)
    {
        SendKey(m_window, QEvent::KeyPress, key, mods, repeat);
    }
    void Release(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { SendKey(m_window, QEvent::KeyRelease, key, mods); }
    // Joins A's calls and then B's, so the order between the two sides is lost.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> all = m_a.calls;
        all.insert(all.end(), m_b.calls.begin(), m_b.calls.end());
        return all;
    }
    CMedia* AddMedia(int volume)
    {
        CMedia* media = CDeckoraDoc::CreateMedia(1);
        m_app->m_pDoc->InsertMedia(m_app->m_pDoc->GetMediaCount(), media);
        m_app->m_pDoc->SetMediaVolume(media, 0, volume, 0, 0);
        return media;
    }

    FakeStrip m_a{"A"}, m_b{"B"};
    QWindow* m_window = nullptr;
};

} // namespace

TEST_F(FrameKeysTest, PitchCuePlayKeysReachTheirSidesStripsOncePerHold)
{
    StartWithStrips();
    Press(Qt::Key_F1);
    Release(Qt::Key_F1);
    Press(Qt::Key_F8);
    Release(Qt::Key_F8);
    // Held F9: the repeats press the cue once, the release lets it go once.
    Press(Qt::Key_F9);
    Press(Qt::Key_F9, Qt::NoModifier, true);
    Press(Qt::Key_F9, Qt::NoModifier, true);
    Release(Qt::Key_F9);
    // Held F12: play/pause once.
    Press(Qt::Key_F12);
    Press(Qt::Key_F12, Qt::NoModifier, true);
    Release(Qt::Key_F12);
    // F8 arrives as index 3 of side B, not as 7. Codes 0 and 2 are the press and the release;
    // F12's release adds no call.
    EXPECT_EQ(m_a.calls, (std::vector<std::string>{"A.pitch0:0", "A.pitch0:2", "A.cue:0", "A.cue:2"}));
    EXPECT_EQ(m_b.calls, (std::vector<std::string>{"B.pitch3:0", "B.pitch3:2", "B.play"}));
    EXPECT_FALSE(Frame()->GetFunctionKeys().IsCueHeld(0));
}

TEST_F(FrameKeysTest, ModifiedKeysDialogsAndAMissingMixerLeaveTheKeysAlone)
{
    StartWithStrips();
    Press(Qt::Key_F1, Qt::ShiftModifier);
    Release(Qt::Key_F1, Qt::ShiftModifier);
    Press(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(Calls().empty());
    // The key bar's double click (code 1) presses the cue like a key.
    Frame()->OnFunctionKey(7210, 1);
    EXPECT_EQ(m_b.calls, (std::vector<std::string>{"B.cue:1"}));
    m_b.calls.clear();
    // Commands 7200 to 7211 stand for F1 to F12, so these two are the nearest numbers outside.
    Frame()->OnFunctionKey(7199, 0);
    Frame()->OnFunctionKey(7212, 0);
    EXPECT_TRUE(Calls().empty());
    // The lookup still returns both fakes, so the empty lists show that the keys stop for want of
    // the table view, not of a strip.
    delete m_app->m_pTableView;
    Press(Qt::Key_F1);
    Release(Qt::Key_F1);
    EXPECT_TRUE(Calls().empty());
}

// The step is 20 for low volumes and 10 for higher ones: raising -226 gives -206, but raising -225
// gives -215. Results stay between -450 and 0. Lowering at -450 still acts and yields -450, while
// raising from 0 or more and lowering from -451 are refused.
TEST(FunctionKeysTest, VolumeStepsBySizeWithTheFloorAndTheCeiling)
{
    struct Case {
        int volume;
        bool raise;
        bool acts;
        int result;
    } const cases[] = {
        {-300, true, true, -280}, {-226, true, true, -206}, {-225, true, true, -215}, {-5, true, true, 0},
        {0, true, false, 0},      {10, true, false, 0},     {-100, false, true, -110}, {-230, false, true, -250},
        {-445, false, true, -450}, {-450, false, true, -450}, {-451, false, false, 0},
    };
    for (const Case& c : cases) {
        int result = 0;
        EXPECT_EQ(CFunctionKeys::StepVolume(c.volume, c.raise, &result), c.acts) << c.volume << " " << c.raise;
        if (c.acts) {
            EXPECT_EQ(result, c.result) << c.volume << " " << c.raise;
        }
    }
}

TEST_F(FrameKeysTest, AlternateModeStepsVolumesOnDownAndUpAndHeldKeysCombine)
{
    StartWithStrips();
    m_app->m_settings.pbKey[4] = 1;
    m_a.m_media = AddMedia(-100);
    m_b.m_media = AddMedia(-300);

    Press(Qt::Key_F10);
    Release(Qt::Key_F10);
    EXPECT_EQ(m_a.m_media->GetVolume(), -80); // once per message
    EXPECT_EQ(m_a.m_fader, -80);
    EXPECT_EQ(m_b.m_media->GetVolume(), -300);

    // F10 held, then F12: both sides rise with F12's press.
    Press(Qt::Key_F10);
    EXPECT_EQ(m_a.m_media->GetVolume(), -70);
    // F12 belongs to B, which rises by 20 from -300; the held F10 takes A along by its own step of
    // 10, from -70 to -60.
    Press(Qt::Key_F12);
    EXPECT_EQ(m_b.m_media->GetVolume(), -280);
    EXPECT_EQ(m_a.m_media->GetVolume(), -60);
    // A held volume key steps on with the keyboard's repeat.
    Press(Qt::Key_F12, Qt::NoModifier, true);
    EXPECT_EQ(m_b.m_media->GetVolume(), -260);
    Release(Qt::Key_F12);
    Release(Qt::Key_F10);
    EXPECT_TRUE(m_a.calls.empty());
    EXPECT_TRUE(m_b.calls.empty());
    m_app->m_pDoc->SetModifiedFlag(0); // no save question at the close
}
