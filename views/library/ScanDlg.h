#pragma once
// UI thread only; the scan runs inside OK, the progress window letting events run.
#include "app/MediaFilter.h"

#include <QDialog>

#include <map>
#include <string>

class CCopyMediaDlg;
class CDeckoraDoc;
class CFolderScan;
class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLineEdit;
struct CScanSettings;

// "Scan drive or directory" (command 8015): fills the media base from folders
// or every drive, with the kinds of file ticked and, with "More", filters on
// the tags. The newest media go onto the mixer channels at the end.
class CScanDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        ID_SCAN = 8015, // the frame's command
        IDD = 228,
        IDC_MORE = 3,
        IDC_SELECT_DIR = 113,
        IDC_INIT = 114,
        IDC_TITLE = 1500,
        IDC_AUTHOR = 1508,
        IDC_BPM = 1509,
        IDC_GENRE = 1511,
        IDC_ALBUM = 1512,
        IDC_COMMENT = 1513,
        IDC_YEAR = 2317,
        IDC_MIDI = 2318,
        IDC_ALL_DRIVES = 7842,
        IDC_FOLDERS = 9310,
        IDC_ALL_SOUND = 9316,
        IDC_MP3 = 9317,
        IDC_SOUND_EXTENSIONS = 9318,
        IDC_WAVE = 9319,
        IDC_SUB_FOLDERS = 9321,
        IDC_ALL_VIDEO = 9324,
        IDC_MPEG = 9325,
        IDC_AVI = 9326,
        IDC_VIDEO_EXTENSIONS = 9327,
        IDC_ADVANCED = 9427,
        IDC_EXACT = 9428,
        IDC_ALL_FIELDS = 9430,
        IDC_DELETE_MEDIA = 9431,
    };
    // The filter's field code of the tempo: it matches no media.
    static constexpr int kBpmField = 7;

    CScanDlg(QWidget* parent, CDeckoraDoc* doc);

    void OnInitDialog();
    int exec() override;
    void OnSelectDir();
    void OnAllDrives();
    void OnInit();
    void OnMore();
    void OnSoundKind();
    void OnVideoKind();
    // Scans; stays open without a kind or a folder.
    void OnOK();
    void accept() override { OnOK(); }

    // The filter record of the settings' advanced texts.
    static CMediaFilter MakeFilter(const CScanSettings& settings);
    // Whether the scan takes the path with the kinds ticked.
    static bool IsWanted(const CScanSettings& settings, const std::string& path);

    // The progress window of the running scan (tests press its Cancel).
    CCopyMediaDlg* GetProgress() const { return m_progress; }
    QAbstractButton* Control(int id) const;

private:
    void ShowValues();
    void TakeValues();
    // False when the scan must end (a media could not be made, or Cancel).
    bool AddFolderFiles(CFolderScan& scan, const std::string& piece, const CMediaFilter* filter, int& added);
    void LoadNewestOnChannels();

    CDeckoraDoc* m_doc;
    CCopyMediaDlg* m_progress = nullptr;
    std::map<int, QCheckBox*> m_boxes;
    std::map<int, QLineEdit*> m_edits;
    QGroupBox* m_advancedGroup = nullptr;
};
