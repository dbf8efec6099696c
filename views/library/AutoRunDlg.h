#pragma once
// UI thread only; nothing read on the tick.
#include <QDialog>

#include <string>
#include <vector>

class CDeckoraDoc;
class CMedia;
class QCheckBox;
class QLineEdit;
class StepSpin;

// "Create AutoRun" (command 32044): prepares a folder from which the mix plays
// by itself, typically the root of a disc to burn. It writes AUTORUN.INF, whose
// OPEN line starts the program (or the launcher beside it) on the mix with the
// start-up options, saves a media base holding only the media of the mix
// sequence, and can copy those media and the program into the folder. No drive
// is touched: it works the same without one.
class CAutoRunDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        ID_CREATE_AUTORUN = 32044, // the frame's command
        IDD = 224,
        IDC_SELECT = 113,
        IDC_NAME = 1500,
        IDC_CLOSE = 9302,
        IDC_RUN = 9303,
        IDC_LOOP = 9304,
        IDC_START = 9308,
        IDC_START_SPIN = 9309,
        IDC_FOLDER = 9310,
        IDC_COPY_MEDIA = 9311,
        IDC_COPY_EXEC = 9312,
    };

    CAutoRunDlg(QWidget* parent, CDeckoraDoc* doc);

    // The values, read from the controls on OK.
    int m_run = 1;
    int m_close = 0;
    int m_loop = 0;
    unsigned m_start = 1;
    // 0: media copied into the folder itself; 1: below it, on their whole path.
    int m_pathMode = 0;
    std::string m_mixName;
    std::string m_folder;
    int m_copyMedia = 0;
    int m_copyExec = 0;

    // Mix name, start range and folder from the document; the controls filled.
    void OnInitDialog();
    int exec() override;
    void OnSelect();
    // Writes the folder (below); the dialog stays open only for a name that
    // would overwrite the open media base, or an empty folder.
    void accept() override;

    // The name AUTORUN.INF starts: the launcher "RunTavel.exe" (written with a
    // trailing space) when it is in the program folder, else the program.
    static std::string LauncherName(const std::string& programDirectory);
    // AUTORUN.INF's bytes; a mix name with a space is quoted.
    static std::string AutorunText(const std::string& launcher, const std::string& mixFile, int run, unsigned start,
                                   int close, int loop);
    // Where a media's copy goes for the path mode; empty for an unknown mode.
    static std::string CopyDestination(int pathMode, const std::string& folder, const std::string& source);

    // For tests.
    QLineEdit* GetStartEdit() const { return m_startEdit; }
    StepSpin* GetStartSpin() const { return m_startSpin; }

private:
    void ShowValues();
    bool TakeValues();
    void CopyFiles(const std::vector<CMedia*>& list, const std::string& launcherPath);

    CDeckoraDoc* m_doc;
    QCheckBox* m_runBox;
    QCheckBox* m_closeBox;
    QCheckBox* m_loopBox;
    QLineEdit* m_startEdit;
    StepSpin* m_startSpin;
    QLineEdit* m_nameEdit;
    QLineEdit* m_folderEdit;
    QCheckBox* m_copyMediaBox;
    QCheckBox* m_copyExecBox;
};
