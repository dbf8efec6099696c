/*
 * Turns a mix sequence into a folder that can start by itself. exec() fills the members from the
 * document and shows them; OK runs accept(), which reads the controls back into those members,
 * checks them, and saves the reduced media base into memory. AUTORUN.INF and the mix are written
 * from there, and CopyFiles may then add the media and the program. The order matters: the checks
 * come before the first write, and the list that saving the base receives is the one CopyFiles
 * walks later.
 */
#include "views/library/AutoRunDlg.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/FileNames.h"
#include "app/Media.h"
#include "app/MediaPathResolver.h"
#include "app/MessageBox.h"
#include "platform/afx/Archive.h"
#include "platform/afx/MemoryStream.h"
#include "platform/win/AtomicFile.h"
#include "res/StringTable.h"
#include "views/FolderBrowser.h"
#include "views/kit/DataExchange.h"
#include "views/kit/StepSpin.h"
#include "views/library/CopyMediaDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

// LauncherName returns this name with a space added, so its result is text for the OPEN line and
// not a usable path.
constexpr const char* kLauncher = "RunTavel.exe";
constexpr const char* kProgram = "tavellopro";

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Without an application object this is empty, and the names appended to it become relative paths.
std::string ProgramDirectory()
{
    const CDeckoraApp* app = CDeckoraApp::Get();
    return app ? app->GetProgramDirectory() : std::string();
}

// The same file, however the two paths are spelt (links, "..", a trailing "/").
bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    // weakly_canonical also accepts a path whose last parts do not exist yet, which is the usual
    // case for a new mix file. A failure to resolve either path counts as "not the same".
    std::error_code error;
    const auto ca = std::filesystem::weakly_canonical(a, error);
    if (error)
        return false;
    const auto cb = std::filesystem::weakly_canonical(b, error);
    return !error && ca == cb;
}

// The file is readable by everyone and writable by its owner, so another account can still read
// what was prepared.
bool WriteWholeFile(const std::string& path, std::string_view bytes)
{
    using std::filesystem::perms;
    return AtomicFile::Replace(path, bytes, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
}

} // namespace

// Builds the controls but puts no values in them; OnInitDialog does that. The object names are the
// control numbers, and Qt frees the widgets with their parents.
CAutoRunDlg::CAutoRunDlg(QWidget* parent, CDeckoraDoc* doc)
    : QDialog(parent), m_doc(doc)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Create AutoRun"));
    auto* top = new QVBoxLayout(this);

    auto* options = new QGroupBox(tr("Auto properties when loading mix"), this);
    auto* og = new QGridLayout(options);
    m_runBox = new QCheckBox(tr("Run"), options);
    m_runBox->setObjectName(QString::number(IDC_RUN));
    m_closeBox = new QCheckBox(tr("Close"), options);
    m_closeBox->setObjectName(QString::number(IDC_CLOSE));
    m_loopBox = new QCheckBox(tr("Loop"), options);
    m_loopBox->setObjectName(QString::number(IDC_LOOP));
    m_startEdit = new QLineEdit(options);
    m_startEdit->setObjectName(QString::number(IDC_START));
    m_startEdit->setMaximumWidth(m_startEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    m_startSpin = new StepSpin(options);
    m_startSpin->setObjectName(QString::number(IDC_START_SPIN));
    // With the number shown, a step starts from what is typed in the edit, so ShowValues can set
    // the edit's text without also setting the spin's position.
    m_startSpin->SetBuddy(m_startEdit, true);
    og->addWidget(m_runBox, 0, 0);
    og->addWidget(m_closeBox, 1, 0);
    og->addWidget(m_loopBox, 2, 0);
    og->addWidget(new QLabel(tr("Start playlist\nfor autorun"), options), 0, 1, 2, 1);
    auto* start = new QHBoxLayout;
    start->setSpacing(0);
    start->addWidget(m_startEdit);
    start->addWidget(m_startSpin);
    og->addLayout(start, 0, 2, 2, 1);
    og->addWidget(new QLabel(tr("(0=Shuffle)"), options), 2, 1, 1, 2);
    og->setColumnStretch(3, 1);
    top->addWidget(options);

    top->addWidget(new QLabel(tr("Mix file Name (without .tvl)"), this));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QString::number(IDC_NAME));
    top->addWidget(m_nameEdit);

    top->addWidget(new QLabel(tr("Directory where to save autorun inf and mix (.tvl)"), this));
    auto* folderRow = new QHBoxLayout;
    m_folderEdit = new QLineEdit(this);
    m_folderEdit->setObjectName(QString::number(IDC_FOLDER));
    m_folderEdit->setMinimumWidth(m_folderEdit->fontMetrics().averageCharWidth() * 48);
    auto* select = new QPushButton(tr("Select"), this);
    select->setObjectName(QString::number(IDC_SELECT));
    // A push button in a QDialog can become the default one by itself; turning that off keeps
    // Enter in an edit from opening the folder chooser.
    select->setAutoDefault(false);
    folderRow->addWidget(m_folderEdit, 1);
    folderRow->addWidget(select);
    top->addLayout(folderRow);

    m_copyMediaBox = new QCheckBox(tr("Copy Playlist Media in this directory"), this);
    m_copyMediaBox->setObjectName(QString::number(IDC_COPY_MEDIA));
    m_copyExecBox = new QCheckBox(tr("Copy Exec in this directory"), this);
    m_copyExecBox->setObjectName(QString::number(IDC_COPY_EXEC));
    top->addWidget(m_copyMediaBox);
    top->addWidget(m_copyExecBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    top->addWidget(buttons);
    connect(select, &QPushButton::clicked, this, &CAutoRunDlg::OnSelect);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAutoRunDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAutoRunDlg::reject);
}

void CAutoRunDlg::OnInitDialog()
{
    if (m_doc) {
        m_mixName = GetFileTitleNoExt(m_doc->GetTitle());
        // The range starts at 0 because 0 stands for shuffle; with 12 entries the spin runs from 0
        // to 12. A typed number is not held to this range here, so accept() checks it again.
        m_startSpin->SetRange(0, m_doc->m_sequence.GetSize());
        // A drive root was the default; here it is the user's own folder.
        m_folder = QDir::homePath().toStdString();
    }
    ShowValues();
}

int CAutoRunDlg::exec()
{
    // Runs at each exec(), so a second showing takes the mix name and folder from the document
    // again, while the other values stay as the members hold them.
    OnInitDialog();
    return QDialog::exec();
}

void CAutoRunDlg::ShowValues()
{
    m_runBox->setChecked(m_run != 0);
    m_closeBox->setChecked(m_close != 0);
    m_loopBox->setChecked(m_loop != 0);
    m_startEdit->setText(QString::number(m_start));
    m_nameEdit->setText(Q(m_mixName));
    m_folderEdit->setText(Q(m_folder));
    m_copyMediaBox->setChecked(m_copyMedia != 0);
    m_copyExecBox->setChecked(m_copyExec != 0);
}

// Reads the controls into the members. The number goes first: when it can't be read, the members
// below keep their old values and accept() leaves the dialog open.
bool CAutoRunDlg::TakeValues()
{
    if (!ExchangeUInt(m_startEdit, m_start))
        return false;
    m_run = m_runBox->isChecked();
    m_close = m_closeBox->isChecked();
    m_loop = m_loopBox->isChecked();
    m_mixName = m_nameEdit->text().toStdString();
    // Trimmed, so a folder of blanks only is caught by the empty check in accept().
    m_folder = m_folderEdit->text().trimmed().toStdString();
    m_copyMedia = m_copyMediaBox->isChecked();
    m_copyExec = m_copyExecBox->isChecked();
    return true;
}

void CAutoRunDlg::OnSelect()
{
    const std::string folder = BrowseForFolder(this);
    // A cancelled choice keeps the folder: an empty one would write into wherever the program runs.
    if (folder.empty())
        return;
    m_folder = folder;
    // The edit has to follow, because TakeValues reads the folder from it and overwrites m_folder.
    m_folderEdit->setText(Q(m_folder));
}

// The directory must end with a separator, as the name is appended directly: "/opt/mix/" gives
// "/opt/mix/RunTavel.exe".
std::string CAutoRunDlg::LauncherName(const std::string& programDirectory)
{
    if (QFileInfo::exists(Q(programDirectory + kLauncher)))
        return std::string(kLauncher) + " ";
    return kProgram;
}

// Builds the text from its arguments alone. Launcher "tavellopro", mix "My Set.tvl", run 1 and
// start 3, with close and loop 0, give the line OPEN=tavellopro "My Set.tvl" /R 3.
std::string CAutoRunDlg::AutorunText(const std::string& launcher, const std::string& mixFile, int run, unsigned start,
                                     int close, int loop)
{
    // Unquoted, a name with a space would reach the program as two arguments.
    const std::string name = mixFile.find(' ') != std::string::npos ? "\"" + mixFile + "\"" : mixFile;
    std::string text = "[autorun]\r\n";
    text += "OPEN=" + launcher + " " + name + " ";
    if (run)
        text += "/R " + std::to_string(start);
    if (close)
        text += "/C ";
    if (loop)
        text += "/L ";
    text += "\r\n";
    // The number after the comma is the icon's index in that file, here the first one.
    text += "ICON=" + launcher + ",0\r\n";
    return text;
}

std::string CAutoRunDlg::CopyDestination(int pathMode, const std::string& folder, const std::string& source)
{
    if (pathMode == 0)
        return JoinPath(folder, GetFileNamePart(source));
    // The empty result tells CopyFiles that the mode is unknown; it then stops copying altogether.
    if (pathMode != 1)
        return {};
    // The whole path below the folder, as it stood below its drive's root.
    std::string rest = source;
    // The drive and the leading separators go so that the rest can be joined below the folder:
    // "C:/Music/a.mp3" becomes "Music/a.mp3". The cast is needed because isalpha is undefined for
    // negative char values.
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':')
        rest.erase(0, 2);
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\'))
        rest.erase(0, 1);
    return JoinPath(folder, rest);
}

void CAutoRunDlg::accept()
{
    if (!TakeValues())
        return;
    const unsigned actions = m_doc ? static_cast<unsigned>(m_doc->m_sequence.GetSize()) : 0;
    // A start beyond the sequence falls back to the first entry: 9 with 5 entries becomes 1. Zero
    // passes, since it means shuffle.
    if (m_start > actions)
        m_start = 1;
    if (m_mixName.find(".tvl") == std::string::npos)
        m_mixName += ".tvl";
    if (m_folder.empty()) {
        m_folderEdit->setFocus();
        return;
    }
    const std::string mixPath = JoinPath(m_folder, m_mixName);
    // The mix file holds just the media of the sequence, so writing it over the open base would
    // lose the rest. The test needs the final name, hence its place after the extension is added.
    if (m_doc && SameFile(mixPath, m_doc->GetPathName())) {
        ShowMessageBox(LoadStringResource(IDS_AUTORUN_SAME_PATH), MB_OK | MB_ICONHAND, this);
        return;
    }

    // The base is made first: a sequence that cannot be saved leaves no file behind.
    std::vector<CMedia*> list;
    // Declared outside the try because its bytes are written to disk further down, after the
    // archive is gone.
    MemoryStream memory;
    bool baseMade = false;
    if (m_doc) {
        try {
            Archive ar(memory, Archive::Storing, 4096);
            baseMade = m_doc->SaveForAutorun(ar, list, m_pathMode) != 0;
            // Closed inside the try, so an exception while the last bytes go out also counts as a
            // base that was not made.
            ar.Close();
        } catch (const std::exception&) {
            baseMade = false;
        }
    }
    // Also reached when there is no document, as baseMade then stays false.
    if (!baseMade) {
        ShowMessageBox(LoadStringResource(IDS_AUTORUN_MIX_ERROR), MB_OK | MB_ICONHAND, this);
        reject();
        return;
    }

    const std::string programDirectory = ProgramDirectory();
    const std::string launcher = LauncherName(programDirectory);
    // Rebuilt from the constants because the launcher's name carries a trailing space that must
    // not get into a path.
    const std::string launcherPath = programDirectory + (launcher == kProgram ? kProgram : kLauncher);
    if (!WriteWholeFile(JoinPath(m_folder, "AUTORUN.INF"),
                        AutorunText(launcher, m_mixName, m_run, m_start, m_close, m_loop))) {
        ShowMessageBox(LoadStringResource(IDS_AUTORUN_FILE_ERROR), MB_OK | MB_ICONHAND, this);
        reject();
        return;
    }
    const auto& bytes = memory.Data();
    if (!WriteWholeFile(mixPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        ShowMessageBox(LoadStringResource(IDS_AUTORUN_MIX_ERROR), MB_OK | MB_ICONHAND, this);
        reject();
        return;
    }
    // The base and AUTORUN.INF are complete by now; files that fail to copy are reported, but the
    // dialog still ends as accepted.
    if (m_copyMedia || m_copyExec)
        CopyFiles(list, launcherPath);
    QDialog::accept();
}

void CAutoRunDlg::CopyFiles(const std::vector<CMedia*>& list, const std::string& launcherPath)
{
    CCopyMediaDlg progress;
    if (!progress.Create(this))
        return;
    std::vector<std::string> failed;
    // Notes a failure and lets the caller go on with the next file. A target that already exists
    // counts as a failure too: it is left as it was and listed at the end.
    const auto copy = [&](const std::string& from, const std::string& to) {
        if (progress.CopyFileNoReplace(from, to))
            return;
        const std::string error = LoadStringResource(IDS_COPY_ERROR) + to;
        progress.SetError(error);
        failed.push_back(error);
    };
    bool knownMode = true;
    if (m_copyMedia) {
        for (CMedia* media : list) {
            // The copy is named as the base names it; it is read where the
            // file lies now (a moved base finds its files beside it).
            const std::string target = CopyDestination(m_pathMode, m_folder, media->GetPath());
            const std::string source = MediaPathResolver::Resolve(media->GetPath());
            if (target.empty()) {
                knownMode = false;
                break;
            }
            progress.SetText(LoadStringResource(IDS_COPYING_MEDIA) + source + " to " + (m_pathMode == 0 ? m_folder : target));
            // Pumps the messages, which lets the new text appear, and takes a pending Cancel. A
            // Cancel during a copy makes that copy fail and be listed; the flag stays set, so this
            // test ends the loop on the next round.
            if (progress.CheckCancel())
                break;
            copy(source, target);
        }
    }
    // A Cancel pressed during the last media's copy is still pending: it ends the
    // media copy only, the program is copied all the same.
    progress.CheckCancel();
    if (knownMode && m_copyExec)
        copy(launcherPath, JoinPath(m_folder, GetFileNamePart(launcherPath)));
    progress.DestroyWindow();
    // The error line goes with the window: what failed is told once more.
    if (!failed.empty()) {
        std::string text;
        for (const std::string& line : failed)
            text += line + "\n";
        ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION, this);
    }
}
