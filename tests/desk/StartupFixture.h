#pragma once
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MessageBox.h"
#include "desk/DTableView.h"
#include "desk/MainFrame.h"
#include "desk/QtTestApp.h"
#include "support/TempDir.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Runs the program's start-up and shutdown offscreen on the virtual sound
// devices, each test with a settings folder of its own; message boxes are
// answered from a queue (OK when it is empty) and recorded.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
            m_previousConfig = previous;
        setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
        SetMessageBoxHook([this](const std::string& text, unsigned) {
            m_messages.push_back(text);
            if (m_answers.empty())
                return static_cast<int>(IDOK);
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }

    void TearDown() override
    {
        // A test that changed the base, or stopped half-way, would otherwise be asked
        // to save at the close and wait in a real file dialog until ctest's timeout.
        // Tests of the save question ask it themselves before this.
        if (m_app && m_app->m_pDoc)
            m_app->m_pDoc->SetModifiedFlag(0);
        Stop();
        SetMessageBoxHook(nullptr);
        CMainFrame::SetOutputListerForTesting(nullptr);
        CMainFrame::SetSavePathHookForTesting(nullptr);
        setenv("XDG_CONFIG_HOME", m_previousConfig.c_str(), 1);
    }

    // A new application object, started with the arguments; its InitInstance result.
    int Start(const std::vector<std::string>& args = {})
    {
        m_app = std::make_unique<CDeckoraApp>();
        m_app->SetProgramDirectory(m_program.path().string() + "/");
        return m_app->InitInstance(args);
    }

    // Closes the main window when it is still open, then the application's exit.
    void Stop()
    {
        if (!m_app)
            return;
        if (Frame() && Frame()->isVisible())
            Frame()->close();
        m_exitCode = m_app->ExitInstance();
        m_app.reset();
    }

    // count music media "song<i>.mp3" of the program folder, in the base and in
    // the mix sequence 5 s apart from 1 s on.
    void AddSongsToBaseAndSequence(int count)
    {
        CDeckoraDoc* doc = m_app->m_pDoc;
        for (int i = 0; i < count; ++i) {
            CMedia* media = CDeckoraDoc::CreateMedia(1);
            media->SetPath(m_program.file("song" + std::to_string(i) + ".mp3"));
            doc->InsertMedia(i, media);
            doc->AddMediaToSequence(media, 1000 + i * 5000, nullptr, nullptr);
        }
    }

    // Runs the event loop (the frame's timer, posted messages) until the condition
    // holds or the bound passes; the condition's last value. A loaded machine may
    // run the timer late: tests wait for its effect rather than fail.
    static bool PumpUntil(const std::function<bool()>& done, int boundMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > boundMs)
                return done();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    static void Pump(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    CMainFrame* Frame() const { return m_app ? dynamic_cast<CMainFrame*>(m_app->m_pMainFrame) : nullptr; }
    CDTableView* Table() const { return m_app ? dynamic_cast<CDTableView*>(m_app->m_pTableView) : nullptr; }

    TempDir m_config;
    TempDir m_program;
    std::unique_ptr<CDeckoraApp> m_app;
    std::vector<std::string> m_messages;
    std::deque<int> m_answers;
    int m_exitCode = -1;
    std::string m_previousConfig;
};
