/*
 * Puts a media list view over a document so that a test can run commands and then read rows,
 * document order and recorded dialog calls. Fill replaces the media and reloads the view, Focus or
 * Select chooses rows, and Order and ExpectInSync compare the outcome with the document.
 * RecordingDialogs stands in for the windows that commands open: it stores what it was asked and
 * returns answers that the test sets beforehand. The view owns that object, while the fixture
 * keeps a plain pointer for setting answers and reading records.
 */
#pragma once
// A media list view over a document of file-less media, with the answers of
// the windows its commands open given by the test.
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/LocationList.h"
#include "app/Media.h"
#include "app/MessageBox.h"
#include "desk/QtTestApp.h"
#include "views/DeckoraView.h"
#include "views/library/MediaListDialogs.h"
#include "views/library/MediaListModel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Records what the commands ask of the other windows and answers as told.
class RecordingDialogs : public CMediaListDialogs {
public:
    int AddNewMedia(int kind, int channel) override
    {
        added.push_back({kind, channel});
        return 0;
    }
    int EditMediaProperties(CMedia* media) override
    {
        edited.push_back(media);
        // The media is pushed before the comparison, so cancelEditAt counts calls from 1: a value
        // of 2 cancels the second edit. The default 0 cancels none, because the size is at least 1
        // here.
        return edited.size() == cancelEditAt ? IDCANCEL : IDOK;
    }
    int CountBeats(CMedia*, QWidget*, double* value) override
    {
        *value = bpm;
        return beatAnswer;
    }
    int MatchBeats(const std::string& text, QWidget*, double* value) override
    {
        matchText = text;
        // Read before the next line overwrites it: value carries the caller's proposal in and the
        // answer out.
        proposedBpm = *value;
        *value = bpm;
        return beatAnswer;
    }
    int EditLocations(CMedia*, CLocationList& list, QWidget*) override
    {
        ++locationRuns;
        // The late position is added first, so insertion order and time order differ in the
        // answer.
        list.Clear();
        list.Add(9000, "late");
        list.Add(1000, "early");
        return IDOK;
    }
    int AutoMix(CAutoMixRequest& request, QWidget*) override
    {
        // The caller's request must be copied before the test's answer replaces it.
        offered = request;
        request = autoMix;
        return autoMixAnswer;
    }

    std::vector<std::pair<int, int>> added;
    std::vector<CMedia*> edited;
    std::size_t cancelEditAt = 0;
    double bpm = 120.0;
    int beatAnswer = IDOK;
    std::string matchText;
    double proposedBpm = 0.0;
    int locationRuns = 0;
    CAutoMixRequest offered;
    CAutoMixRequest autoMix;
    int autoMixAnswer = IDOK;
};

class MediaListFixture : public ::testing::Test {
public:
    MediaListFixture()
    {
        // Qt needs its application object before the first widget is built.
        QtTestApp();
        doc = new CDeckoraDoc; // the application deletes it
        view = std::make_unique<CDeckoraView>();
        view->resize(900, 400);
        dialogs = new RecordingDialogs;
        view->SetDialogs(std::unique_ptr<CMediaListDialogs>(dialogs));
    }
    ~MediaListFixture() override
    {
        // The media go while the view still exists, then the view goes. The app member is declared
        // first and so is destroyed last.
        doc->DeleteContents();
        view.reset();
    }

    // A file-less music media with the title.
    static CMedia* Make(const std::string& title, int rangeMs = 60000)
    {
        CMedia* m = CDeckoraDoc::CreateMedia(CMedia::kMusic);
        m->SetTitle(title);
        m->SetLength(rangeMs);
        m->SetEnd(rangeMs);
        return m;
    }

    // A base of one media per letter, the list reloaded from it.
    void Fill(const std::string& titles)
    {
        doc->DeleteContents();
        for (char c : titles)
            doc->InsertMedia(doc->GetMediaCount(), Make(std::string(1, c)));
        doc->UpdateAllViews(nullptr, 0, nullptr);
    }

    QItemSelectionModel* Selection() const { return view->GetItemView()->selectionModel(); }

    // Only this row selected and focused.
    void Focus(int row)
    {
        Selection()->clearSelection();
        view->SetFocusedRow(row);
    }

    void Select(std::initializer_list<int> rows)
    {
        Selection()->clearSelection();
        for (int row : rows)
            view->SelectRow(row, true);
        // NoUpdate moves the focus to the first listed row without changing the selection just
        // built. The list must not be empty, since its first element is read.
        Selection()->setCurrentIndex(view->GetModel().index(*rows.begin(), 0), QItemSelectionModel::NoUpdate);
    }

    // The rows' titles in order.
    std::string Order() const
    {
        std::string order;
        for (int i = 0; i < view->GetRowCount(); ++i)
            order += view->GetMediaAt(i)->GetTitle();
        return order;
    }

    void ExpectInSync() const
    {
        // Equal counts are asserted first because the loop uses document indices to read rows.
        ASSERT_EQ(view->GetRowCount(), doc->GetMediaCount());
        for (int i = 0; i < doc->GetMediaCount(); ++i) {
            EXPECT_EQ(view->GetMediaAt(i), doc->m_mediaList[static_cast<std::size_t>(i)]) << "row " << i;
            EXPECT_EQ(view->GetMediaAt(i)->GetListIndex(), i) << "row " << i;
        }
    }

    void ShowView()
    {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    CDeckoraApp app;
    CDeckoraDoc* doc = nullptr;
    std::unique_ptr<CDeckoraView> view;
    RecordingDialogs* dialogs = nullptr;
};
