#pragma once
// UI thread only; nothing read on the tick.
#include <QFileDialog>

#include <memory>
#include <string>

class CMusic;
class CSoundCard;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The open dialog in which a sound file is picked for a media: the file
// dialog with a panel that shows the chosen file's format and size or
// duration, and a preview of the file on the caller's card, on demand ("Play
// Wave" / "Stop Wave") or at each selection ("Auto Play"). The preview is
// stopped at every new selection, folder change, OK and Cancel.
class CFileWaveDlg : public QFileDialog {
    Q_OBJECT
public:
    enum {
        IDD = 111,
        IDC_FORMAT = 1602,
        IDC_SIZE = 1603,
        IDC_AUTOPLAY = 1604,
        ID_PLAY_WAVE = 32120,
    };

    // output: the card the preview plays on (lent, may be null: no preview).
    // state: the "Auto Play" state the box starts with.
    CFileWaveDlg(CSoundCard* output, int state, QWidget* parent = nullptr);
    ~CFileWaveDlg() override;

    // The filters "description (patterns)"; the patterns match any case.
    static QStringList SoundFilters();

    int DoModal() { return exec(); }
    // After OK: the chosen file and its title (the name without its extension).
    std::string GetPathName() const;
    std::string GetFileTitle() const;
    // 1 while the preview plays, 0 when stopped (OK and Cancel stop the sound
    // but leave it): the caller keeps it as its auto-play state.
    int GetState() const { return m_state; }

    // The file dialog's notices.
    void OnFileNameChange(const QString& path);
    void OnFolderChange(const QString& folder);
    void OnPlayStop();
    // The file's format and size shown; 0 when its information cannot be read.
    int ShowFileInfo(const std::string& path);
    // The previewed file played from its start on the output; 0 on failure.
    int PlayPreview();
    void StopPreview();

    void accept() override;
    void done(int result) override;

    // For tests.
    QLineEdit* GetFormatEdit() const { return m_format; }
    QLineEdit* GetSizeEdit() const { return m_size; }
    QCheckBox* GetAutoPlayBox() const { return m_autoPlay; }
    QPushButton* GetPlayButton() const { return m_play; }
    CMusic* GetPreview() const { return m_preview.get(); }

private:
    void ShowStopped();

    CSoundCard* m_output;
    std::unique_ptr<CMusic> m_preview;
    std::string m_file;
    QString m_folder;
    int m_state;
    bool m_folderChanged = false;
    QLineEdit* m_format = nullptr;
    QLineEdit* m_size = nullptr;
    QCheckBox* m_autoPlay = nullptr;
    QPushButton* m_play = nullptr;
};
