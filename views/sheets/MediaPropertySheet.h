#pragma once
// The property sheet of one media: its file and tags, mixer settings, volume
// and fades, announcement, cover, equaliser (music only) and locations.
// UI thread only; modal, on the caller's stack.
//
// Editing a media of the base:
//   CMediaPropertySheet sheet(caption, frame, lastPage, media->GetKind(), 1);
//   sheet.FillFromMedia(media);
//   if (sheet.exec() == QDialog::Accepted) { sheet.ApplyToMedia(media); lastPage = sheet.m_activePage; }
// Adding a new file: construct with existing 0, preset the pages' members
// (channel, output, voice), exec(); after OK read GetInfoPage().m_file, call
// FillFromFile when m_fileAccepted is 0, use m_probedKind, ApplyToMedia.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class CCoverPage;
class CDeckoraDoc;
class CEqPage;
class CInfoPage;
class CLocationsPage;
class CMedia;
class CMixerPage;
class CVoicePage;
class CVolumePage;
class QTabWidget;

class CMediaPropertySheet : public QDialog {
    Q_OBJECT
public:
    // existing: 1 when the sheet edits a media of the base, 0 for a new file.
    CMediaPropertySheet(const QString& caption, QWidget* parent, int startPage, int kind, int existing);
    ~CMediaPropertySheet() override;

    // Copies the media's values into the pages and remembers the media.
    void FillFromMedia(CMedia* media);
    // Probes the file through the document and fills the pages for it; the
    // file-accepted flag (1, or 0 after saying the file cannot be played).
    int FillFromFile(const std::string& path, const std::string& fileTitle, CDeckoraDoc* doc);
    // The Info page's "Select".
    void SelectMediaFile();
    // Writes the pages into the media.
    void ApplyToMedia(CMedia* media);

    // The pages in their tab order (no EQ page for a media that is not music).
    int GetPageCount() const;
    QWidget* GetPage(int index) const;
    int GetActiveIndex() const;
    void SetActivePage(int index);
    QTabWidget* GetTabs() const { return m_tabs; }

    CInfoPage& GetInfoPage() { return *m_info; }
    CMixerPage& GetMixerPage() { return *m_mixer; }
    CVolumePage& GetVolumePage() { return *m_volume; }
    CVoicePage& GetVoicePage() { return *m_voice; }
    CCoverPage& GetCoverPage() { return *m_cover; }
    CEqPage& GetEqPage() { return *m_eq; }
    CLocationsPage& GetLocationsPage() { return *m_locations; }
    bool HasEqPage() const { return m_eqShown; }

    // Every opened page read back; a page that refuses keeps the sheet open on it.
    void accept() override;
    void done(int result) override;
    int exec() override;

    int m_kind;
    int m_existing;
    int m_fileAccepted = 0;
    int m_activePage = 0;
    CMedia* m_media = nullptr;
    int m_probedKind = -1;

    // Picks the file for "Select" in place of the file dialogs (tests): the
    // chosen path and title, or an empty path for Cancel.
    std::function<std::pair<std::string, std::string>(int kind)> m_chooseFile;

private:
    struct Page {
        QWidget* widget;
        std::function<void()> init;
        std::function<bool()> ok;
        bool initialised = false;
    };
    void OnPageActivated(int index);
    std::pair<std::string, std::string> ChooseFile();

    QTabWidget* m_tabs;
    CInfoPage* m_info;
    CMixerPage* m_mixer;
    CVolumePage* m_volume;
    CVoicePage* m_voice;
    CCoverPage* m_cover;
    CEqPage* m_eq;
    CLocationsPage* m_locations;
    bool m_eqShown;
    std::vector<Page> m_pages;
    int m_startPage;
};
