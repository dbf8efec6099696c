// Mix > "Save in wav or mp3" on the running desk: the save-mix dialog answered
// with a file name, the mix rendered into that file.
#include "desk/StartupFixture.h"

#include "audio/ExportFakes.h"
#include "audio/PcmWavFile.h"

#include "app/Action.h"
#include "app/DeckoraDoc.h"
#include "views/WriteSongDlg.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <filesystem>

namespace {

class SaveMixTest : public StartupTest {
protected:
    // The Mix menu's entry for the command, as the DJ finds it.
    QAction* MixMenuEntry(int id) const
    {
        for (QAction* title : Frame()->menuBar()->actions()) {
            if (!title->menu() || title->text().remove('&') != QLatin1String("Mix"))
                continue;
            emit title->menu()->aboutToShow();
            for (QAction* entry : title->menu()->actions())
                if (entry->data().toInt() == id)
                    return entry;
        }
        return nullptr;
    }

    // Runs the entry; the save-mix dialog that opens gets the name and OK.
    // Whether a dialog was answered.
    bool SaveMixAs(const std::string& folder, const std::string& name)
    {
        QAction* entry = MixMenuEntry(8065);
        EXPECT_TRUE(entry && entry->isEnabled());
        if (!entry)
            return false;
        bool answered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<CWriteSongDlg*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll.stop();
            dialog->setDirectory(QString::fromStdString(folder));
            // The name field has the focus, so it is typed into rather than selected.
            if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                field->setText(QString::fromStdString(name));
            answered = true;
            dialog->accept();
        });
        poll.start(20);
        entry->trigger();
        return answered;
    }
};

} // namespace

// A track played again while it still plays runs twice in the mix, each run
// reading on from the other. When the first run of a render step gets the
// track's last frames, the second gets none: both end in that step, and the
// first end's stop takes the other's entry along. One of two lengths, a render
// step (44 frames) apart, ends that way; the render ends both once and writes
// the file.
TEST_F(SaveMixTest, ATrackStartedAgainWhileItPlaysEndsOnceInTheRender)
{
    for (const int frames : {44100, 44144}) {
        SCOPED_TRACE(frames);
        ASSERT_TRUE(Start());
        CDeckoraDoc* doc = m_app->m_pDoc;
        const std::string tone = m_program.file("tone" + std::to_string(frames) + ".wav");
        pcmwav::Write(tone, 44100, 2, 16, std::vector<int>(2 * static_cast<std::size_t>(frames), 1000));
        CMedia* media = nullptr;
        doc->AddMediaFile(tone, 0, &media, nullptr);
        ASSERT_NE(media, nullptr);
        doc->ClearSequence();
        for (int start : {0, 300}) {
            CAction play(CAction::kPlay, media);
            play.SetStart(start);
            play.SetLength(1000);
            doc->m_sequence.InsertCopyAt(doc->m_sequence.GetSize(), &play);
        }
        doc->UpdateMixLength();
        doc->UpdateAllViews(nullptr);
        m_messages.clear();

        const std::string name = "mix" + std::to_string(frames) + ".wav";
        ASSERT_TRUE(SaveMixAs(m_program.path().string(), name));

        const exportfake::WavFile mix = exportfake::ReadWav(m_program.file(name));
        ASSERT_EQ(mix.channels, 2);
        // One run, then both, then silence.
        const auto left = [&](int ms) { return mix.samples.at(static_cast<std::size_t>(ms) * 441 / 10 * 2); };
        EXPECT_EQ(left(100), 1000);
        EXPECT_EQ(left(400), 2000);
        EXPECT_EQ(left(900), 0);
        EXPECT_EQ(doc->GetRunningCount(), 0);
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
        m_app->m_pDoc->SetModifiedFlag(0);
        Stop();
    }
}
