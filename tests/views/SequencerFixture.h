#pragma once
// A document with a few media and a sequencer view over its mix sequence, for
// the sequencer's tests. The dialogs answer from the fixture.
#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/QtTestApp.h"
#include "views/ActionView.h"
#include "views/sequencer/ActionListModel.h"
#include "views/sequencer/SequencerDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sequencer_test {

// The dialogs' answers, set by each test.
struct Answers {
    int offset = 0;
    bool autoMixOk = false;
    CAutoMixValues autoMix;
    CAutoMixValues shownAutoMix;
    std::function<void(CActionView&, CAction*)> editEvent;
};

class ScriptedDialogs : public CSequencerDialogs {
public:
    explicit ScriptedDialogs(Answers* answers) : m_answers(answers) {}
    void EditEvent(CActionView& view, CAction* action) override
    {
        if (m_answers->editEvent)
            m_answers->editEvent(view, action);
    }
    int AskTimeOffset(QWidget*) override { return m_answers->offset; }
    bool AskAutoMix(QWidget*, CAutoMixValues& values) override
    {
        m_answers->shownAutoMix = values;
        if (m_answers->autoMixOk)
            values = m_answers->autoMix;
        return m_answers->autoMixOk;
    }

private:
    Answers* m_answers;
};

class SequencerTest : public ::testing::Test {
protected:
    SequencerTest()
    {
        m_app.m_settings.autoArrange = 0;
        m_view.SetDialogs(std::make_unique<ScriptedDialogs>(&m_answers));
        m_view.resize(600, 400);
    }

    // A media of the base whose range ends at endMs.
    CMedia* AddMedia(const std::string& title, int endMs = 60000)
    {
        auto* media = new CMedia();
        media->SetTitle(title);
        media->SetEnd(endMs);
        media->SetLength(endMs);
        m_doc.m_mediaList.push_back(media);
        m_doc.AssignMediaId(media);
        return media;
    }

    // An event straight into the sequence (as a loaded file has it), shown after Reload.
    CAction* AddEvent(int type, CMedia* media, int start, int length = 0)
    {
        CAction action(static_cast<std::uint32_t>(type), media);
        action.SetStart(start);
        action.SetLength(length);
        const int at = m_doc.m_sequence.AddSorted(&action, 0);
        EXPECT_GE(at, 0);
        return m_doc.m_sequence.GetAt(at);
    }

    void Reload() { m_view.OnUpdate(nullptr, 0, nullptr); }

    std::vector<int> Starts() const
    {
        std::vector<int> starts;
        for (int i = 0; i < m_doc.m_sequence.GetSize(); ++i)
            starts.push_back(m_doc.m_sequence.GetAt(i)->GetStart());
        return starts;
    }

    // The rows and the sequence hold the same actions in the same order, each
    // action's row index its row.
    void ExpectRowsMatchSequence()
    {
        ASSERT_EQ(m_view.GetItemCount(), m_doc.m_sequence.GetSize());
        for (int row = 0; row < m_view.GetItemCount(); ++row) {
            EXPECT_EQ(m_view.GetActionAt(row), m_doc.m_sequence.GetAt(row)) << "row " << row;
            EXPECT_EQ(m_doc.m_sequence.GetAt(row)->GetRow(), row) << "row " << row;
        }
    }

    QString Cell(int row, int column) const
    {
        const CActionListModel& model = m_view.GetModel();
        return model.data(model.index(row, column), Qt::DisplayRole).toString();
    }

    QApplication& m_qt = QtTestApp();
    CDeckoraApp m_app;
    CDeckoraDoc m_doc;
    Answers m_answers;
    CActionView m_view;
};

} // namespace sequencer_test
