// The wave editor's transport on the real desk (offscreen, virtual card): its
// Play, Stop and Frame commands and the keys it hands to the selected strip
// act on the strip of the media's channel; keys the strip leaves reach the editor.
#include "audio/DeckEngineRig.h"
#include "desk/StartupFixture.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/strip/ChannelStrip.h"
#include "views/wave/WaveEditor.h"
#include "views/wave/WaveWnd.h"

#include <QTest>

namespace {

class WaveEditorTransportTest : public StartupTest {
protected:
    // The program started with a 6 s music of the channel number loaded (on the second
    // strip) and its editor open.
    void OpenEditor(int channel)
    {
        if (!m_app) {
            ASSERT_EQ(Start(), 1);
        }
        doc = m_app->m_pDoc;
        ASSERT_NE(Table(), nullptr);
        const std::string path = m_program.path().string() + "/transport.wav";
        deckrig::WriteIndexWav(path, 44100 * 6);
        ASSERT_EQ(doc->AddMediaFile(path, -1, &media, nullptr), 1);
        media->SetChannel(channel);
        ASSERT_EQ(doc->LoadMediaIntoChannel(media, 1), 1);
        ASSERT_EQ(doc->FindChannelOfMedia(media), 1);
        ASSERT_EQ(doc->OpenWaveEditor(media), 1);
        editor = dynamic_cast<CWaveEditor*>(media->GetAttachedWindow());
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->MediaStrip(), Table()->GetStrip(1));
        ASSERT_EQ(Table()->GetStrip(1)->GetMedia(), media);
    }

    void TearDown() override
    {
        if (editor)
            editor->close();
        if (doc)
            doc->SetModifiedFlag(0);
        m_answers = {IDNO};
        StartupTest::TearDown();
    }

    bool Playing() const { return media->IsPlaying() && !media->IsPaused(); }
    bool OnFrame() const { return (media->GetOpenFlag() & 1) && media->IsPaused(); }
    bool Stopped() const { return !media->IsPlaying() && !media->IsPaused(); }

    CDeckoraDoc* doc = nullptr;
    CMedia* media = nullptr;
    CWaveEditor* editor = nullptr;
};

} // namespace

TEST_F(WaveEditorTransportTest, PlayStopAndFrameCommandsActOnTheMediasStrip)
{
    // A channel number past the strips wraps onto the second strip: that strip, not strip 0, is driven.
    ASSERT_EQ(Start(), 1);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(m_app->m_pDoc->GetChannelCount() + 1));
    ASSERT_TRUE(Stopped());
    editor->RunCommand(CWaveEditor::ID_PLAY);
    ASSERT_TRUE(PumpUntil([&] { return Playing(); }));
    ASSERT_TRUE(PumpUntil([&] { return media->GetAbsolutePosition() >= 300; }));

    editor->RunCommand(CWaveEditor::ID_FRAME);
    ASSERT_TRUE(PumpUntil([&] { return OnFrame(); })) << "the frame loops, paused where it stood";

    editor->RunCommand(CWaveEditor::ID_STOP);
    ASSERT_TRUE(PumpUntil([&] { return Stopped(); }));
    EXPECT_EQ(doc->GetRunningCount(), 0);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(WaveEditorTransportTest, KeysGoToTheSelectedStripFirstAndTheRestToTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor(1));
    // Gaining the focus selects the strip of the media's channel.
    QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(editor, &focus);
    ASSERT_EQ(Table()->GetSelectedStrip(), 1);

    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(PumpUntil([&] { return Playing(); })) << "Enter plays on the strip";
    QTest::keyClick(editor, Qt::Key_Space);
    ASSERT_TRUE(PumpUntil([&] { return OnFrame(); })) << "Space loops the frame";
    QTest::keyClick(editor, Qt::Key_Backspace);
    ASSERT_TRUE(PumpUntil([&] { return !media->IsPlaying() && !OnFrame(); })) << "Backspace ends it";

    // A key the strip does not take still reaches the editor: M marks the position.
    ASSERT_EQ(media->GetLocations().GetPosition(0), -1);
    QTest::keyClick(editor, Qt::Key_M);
    EXPECT_EQ(media->GetLocations().GetPosition(0), media->GetPosition());
    const int tool = editor->GetDisplay()->GetTool();
    QTest::keyClick(editor, Qt::Key_S);
    EXPECT_EQ(editor->GetDisplay()->GetTool(), CWaveWnd::kToolScratch);
    EXPECT_NE(tool, CWaveWnd::kToolScratch);
}
