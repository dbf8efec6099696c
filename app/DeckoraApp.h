#pragma once
#include "app/CommandLine.h"
#include "app/Settings.h"
#include "platform/sound/DeviceId.h"
#include "platform/win/ProfileStore.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class CDeckoraDoc;
class CopyDataSender;
class CMainFrame;
class CMainWindow;
class CMediaListWindow;
class CMidiIn;
class CMixerTableWindow;
class CSequencerWindow;
class CSkinConfig;
class CSoundCard;
class CSpeechVoice;
class CVideoOutput;
class CWaveEditorFactory;

// The application object: starts and stops the program and is the hub through
// which the other parts reach the document, the views, the sound cards and the
// settings. One at a time (Get); user-interface thread only.
class CDeckoraApp : public QObject {
    Q_OBJECT
public:
    CDeckoraApp();
    ~CDeckoraApp() override;

    static CDeckoraApp* Get();

    // Start-up with the program's arguments (without the program name); a
    // QApplication must exist. 0 ends the program (the frame was refused or the
    // document could not be opened).
    int InitInstance(const std::vector<std::string>& arguments);
    // Shutdown after the main window closed; the exit code.
    int ExitInstance();

    std::string GetProgramDirectory() const;
    // Where the cached plug-in list is read and saved: a relative path is taken
    // below the user's settings folder.
    std::string PluginListPath(const std::string& stored) const;
    void SetProgramDirectory(const std::string& folder) { m_programDirectory = folder; }
    void ReadSkinsFileSetting();
    void SaveSkinsFileSetting();
    int LoadSkin();
    std::string GetDjName() const;

    // Profile section "Settings" (and others) of "Kelvarn" / "Tavello PRO".
    ProfileStore& GetProfile() { return m_profile; }
    int GetProfileInt(const char* section, const std::string& key, int defaultValue) const;
    std::string GetProfileString(const char* section, const std::string& key, const std::string& defaultValue = {}) const;
    void WriteProfileInt(const char* section, const std::string& key, int value);
    void WriteProfileString(const char* section, const std::string& key, const std::string& value);

    // Recent files, eight entries, newest first.
    void AddToRecentFileList(const std::string& path);
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles; }

    // File New and Open through the single document template: the document,
    // the frame and its views are made the first time.
    int OnFileNew();
    int OpenDocumentFile(const std::string& path);
    // The File commands and the About box (commands 57600, 57601, 57603, 57604, 57664).
    void OnFileOpen();
    int OnFileSave();
    int OnFileSaveAs();
    void OnAppAbout();

    // Playlists: commands 8000 "&Import file" and 8001 "&Export file".
    void OnImportPlaylist();
    void OnExportPlaylist();
    // 8001 is greyed while the base holds no media.
    bool OnUpdateExportPlaylist() const;
    // The media of the playlist's lines join the end of the media list, each in
    // its channel slot and announced; the number added, -1 when the playlist
    // cannot be read. Lines that name no playable file are passed over.
    int ImportPlaylist(const std::string& path);
    // Appends the base's media paths to the playlist; 1, or 0 when nothing was
    // written (no media, or the file cannot be written).
    int ExportPlaylist(const std::string& path);
    // The export's proposed name: the base's title without its extension.
    std::string GetExportPlaylistName() const;

    // The options "/L", "/R", "/C" (step after the frame exists).
    void ApplyCommandLineOptions(const CCommandLine& line);
    // The process priority class of PRIORITY: 1 high, 2 real-time, else normal.
    static void ApplyPriority(int priority);
    // Its nice value (0 for normal, which changes nothing).
    static int PriorityNiceValue(int priority);

    // Members reached by the rest of the program. The windows are seen through
    // the core's own interfaces; each view sets its pointer while it exists.
    CMediaListWindow* m_pMediaView = nullptr;
    CSequencerWindow* m_pActionView = nullptr;
    CMixerTableWindow* m_pTableView = nullptr;
    CDeckoraDoc* m_pDoc = nullptr;
    CMainWindow* m_pMainFrame = nullptr;
    // Makes the wave editors; set by the library views, not owned.
    CWaveEditorFactory* m_pWaveEditorFactory = nullptr;
    CSoundCard* m_pDefaultCard = nullptr;
    CSoundCard* m_pCards[kMaxSoundCards] = {};
    DeviceId m_captureGuids[kMaxSoundCards];
    int m_nCards = 0;
    CSoundCard* m_pMonitorCard = nullptr;
    CSpeechVoice* m_pVoices[kMaxVoices] = {};
    CMidiIn* m_pMidiIn = nullptr;
    // The three video windows and the probe window (made and owned by the main frame).
    CVideoOutput* m_pVideoWnds[kMaxVideoWindows] = {};
    CVideoOutput* m_pProbeWnd = nullptr;
    // The interface description.
    CSkinConfig& GetSkin() { return *m_pSkin; }
    std::string m_skinPath;
    CAppSettings m_settings;
    // The sound-file dialog's "Auto Play" state, kept from one use to the next.
    int m_autoPlayWave = 0;
    // The list colours and fonts of %MAIN (text, back, font index or -1).
    int m_mediaTextColor = 0xFFFFFF, m_mediaBackColor = 0x1E1E1E, m_mediaFont = -1;
    int m_seqTextColor = 0xFFFFFF, m_seqBackColor = 0x1E1E1E, m_seqFont = -1;
    // The send-song dialog's values, kept from one use to the next (not saved).
    struct SongSendValues {
        int parts = 4;
        int beatsPerPart = 16;
        int saveParts = 1;
    };
    SongSendValues m_songSend;
    // The link that sends frames and songs to the companion, off this thread and in order.
    CopyDataSender& GetCompanionSender();
    // Set when the start-up's wait hid the cross-fader bar.
    bool m_crossFaderHidden = false;
    // The exit code: 0 normally and for a start refused with a quit message
    // (no sound card), 1 when start-up failed otherwise.
    int m_exitCode = 0;
    bool m_quitPosted = false;

    // Deletes the sound cards (the frame's close does this).
    void DeleteSoundCards();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first start of New or Open: the document, then the frame with its views; 0 when the frame was refused.
    int CreateDocumentAndFrame();
    // The main frame itself, for the work only the application object does with it.
    CMainFrame* Frame() const;
    void LoadRecentFiles();
    void SaveRecentFiles();
    void RunCountDown(const std::string& timeText, long long delay);
    void AddAppCommands();

    ProfileStore m_profile;
    std::unique_ptr<CSkinConfig> m_pSkin;
    std::unique_ptr<CopyDataSender> m_companionSender;
    std::string m_programDirectory;
    std::vector<std::string> m_recentFiles;
};
