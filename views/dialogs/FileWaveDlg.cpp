/*
 * Runs the open dialog for a sound file, with a panel that describes the highlighted file and can
 * play it. A selection enters through OnFileNameChange, which keeps the path, shows the file's
 * details and starts playback if the box is checked; the button enters through OnPlayStop and
 * takes the same two steps. ShowFileInfo must run before PlayPreview, because it stops the last
 * sound and gives the new path to the one CMusic object both share. m_state follows playback but
 * is left alone on OK and Cancel.
 */
#include "views/dialogs/FileWaveDlg.h"

#include "app/FileNames.h"
#include "app/Music.h"
#include "res/StringTable.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The system can name a music folder that does not exist on disk; the home folder then takes its
// place.
QString StartFolder()
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return QDir(music).exists() ? music : QDir::homePath();
}

} // namespace

// The caller's state seeds both m_state and the Auto Play box, so GetState returns it unchanged if
// the dialog closes before anything is selected, entered or played.
CFileWaveDlg::CFileWaveDlg(CSoundCard* output, int state, QWidget* parent)
    : QFileDialog(parent), m_output(output), m_preview(std::make_unique<CMusic>()), m_state(state)
{
    setObjectName(QString::number(IDD));
    // Our own widgets go into the dialog: it must be Qt's, not the desktop's.
    setOption(QFileDialog::DontUseNativeDialog, true);
    // Keeps the user from renaming, deleting or creating anything while picking a file.
    setOption(QFileDialog::ReadOnly, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(QString::fromStdString(LoadStringResource(IDS_SELECT_WAVE)));
    setNameFilters(SoundFilters());
    // Sound files come named ".MP3" as often as ".mp3".
    setFilter(filter() & ~QDir::CaseSensitive);
    setDirectory(StartFolder());

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    m_play = new QPushButton(tr("Play Wave"), panel);
    m_play->setObjectName(QString::number(ID_PLAY_WAVE));
    // An auto-default button takes Enter while it has the focus; this one leaves Enter to the
    // dialog's own open button.
    m_play->setAutoDefault(false);
    m_format = new QLineEdit(panel);
    m_format->setObjectName(QString::number(IDC_FORMAT));
    m_format->setReadOnly(true);
    m_size = new QLineEdit(panel);
    m_size->setObjectName(QString::number(IDC_SIZE));
    m_size->setReadOnly(true);
    m_autoPlay = new QCheckBox(tr("Auto Play"), panel);
    m_autoPlay->setObjectName(QString::number(IDC_AUTOPLAY));
    m_autoPlay->setChecked(state != 0);
    grid->addWidget(m_play, 0, 0, 2, 1);
    grid->addWidget(new QLabel(tr("Format"), panel), 0, 1);
    grid->addWidget(m_format, 0, 2);
    grid->addWidget(new QLabel(tr("Size / Time"), panel), 1, 1);
    grid->addWidget(m_size, 1, 2);
    grid->addWidget(m_autoPlay, 0, 3, 2, 1);
    grid->setColumnStretch(2, 1);
    // layout() is Qt's own grid only because the native dialog was ruled out above. The panel gets
    // a new row under it across the full width: in a grid of 4 rows and 3 columns it lands in row
    // 4, columns 0 to 2.
    if (auto* dialogGrid = qobject_cast<QGridLayout*>(layout()))
        dialogGrid->addWidget(panel, dialogGrid->rowCount(), 0, 1, dialogGrid->columnCount());

    // Connected last, so nothing the setup above sets off reaches the handlers.
    connect(m_play, &QPushButton::clicked, this, &CFileWaveDlg::OnPlayStop);
    connect(this, &QFileDialog::currentChanged, this, &CFileWaveDlg::OnFileNameChange);
    connect(this, &QFileDialog::directoryEntered, this, &CFileWaveDlg::OnFolderChange);
}

CFileWaveDlg::~CFileWaveDlg()
{
    // Covers a dialog that is destroyed without having gone through accept or done.
    m_preview->Unload();
}

QStringList CFileWaveDlg::SoundFilters()
{
    return {
        QStringLiteral("All Sound Files (*.wav *.mpa *.mp1 *.mp2 *.mp3 *.au *.aif *.aiff *.snd *.mid *.rmi *.midi "
                       "*.wma *.asf *.wax)"),
        QStringLiteral("Wave Files (*.wav)"),
        QStringLiteral("Mpeg Files (*.mpa *.mp1 *.mp2 *.mp3)"),
    };
}

std::string CFileWaveDlg::GetPathName() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : files.first().toStdString();
}

std::string CFileWaveDlg::GetFileTitle() const
{
    return GetFileTitleNoExt(GetPathName());
}

void CFileWaveDlg::ShowStopped()
{
    m_state = 0;
    m_play->setText(tr("Play Wave"));
}

void CFileWaveDlg::StopPreview()
{
    m_preview->Unload();
    ShowStopped();
}

int CFileWaveDlg::ShowFileInfo(const std::string& path)
{
    // The same CMusic object reads the new file, so the old sound has to be unloaded first.
    StopPreview();
    if (m_preview->OpenInfo(path) != 1) {
        m_preview->CloseInfo();
        return 0;
    }
    std::string format;
    std::string size;
    m_preview->GetFormatText(format, 0);
    m_preview->GetSizeText(size);
    m_format->setText(QString::fromStdString(format));
    m_size->setText(QString::fromStdString(size));
    m_preview->CloseInfo();
    // PlayPreview's Open takes no path, so it depends on the one set here.
    m_preview->SetPath(path);
    return 1;
}

int CFileWaveDlg::PlayPreview()
{
    if (!m_output)
        return 0;
    m_preview->SetVolume(0);
    m_preview->SetBalance(0);
    m_preview->SetPlayPosition(0);
    m_preview->SetStart(0);
    if (m_preview->Open(m_output, 0) != 1)
        return 0;
    // Set after Open, from the length of the file just opened, so that the preview runs to its
    // end.
    m_preview->SetEnd(m_preview->GetLength());
    if (m_preview->Play() != 1)
        return 0;
    // Reached only once the sound plays; after a failure the state stays at the 0 that
    // ShowFileInfo left.
    m_state = 1;
    m_play->setText(tr("Stop Wave"));
    return 1;
}

void CFileWaveDlg::OnPlayStop()
{
    if (m_state == 1) {
        StopPreview();
        return;
    }
    if (m_file.empty())
        return;
    // The details are read again although the selection already did so, since this call also
    // readies the player for PlayPreview.
    if (ShowFileInfo(m_file))
        PlayPreview();
}

void CFileWaveDlg::OnFileNameChange(const QString& path)
{
    // A folder under the cursor is no file to show.
    m_file = path.isEmpty() || QFileInfo(path).isDir() ? std::string() : path.toStdString();
    // One notice uses the flag up. m_file is already updated by then, so Play Wave works on that
    // file, but its details are not shown and it does not start by itself.
    const bool ignore = m_folderChanged;
    m_folderChanged = false;
    if (m_file.empty() || ignore)
        return;
    if (ShowFileInfo(m_file) && m_autoPlay->isChecked())
        PlayPreview();
}

void CFileWaveDlg::OnFolderChange(const QString& folder)
{
    StopPreview();
    // Entering the folder already held stops the sound but leaves the flag clear, so the next
    // selection is shown as usual.
    if (folder != m_folder) {
        m_folder = folder;
        // Only a notice the folder change itself sends is stale: Qt sends its
        // own before this one, so the flag lasts until the change is handled,
        // and the user's next click counts.
        m_folderChanged = true;
        QTimer::singleShot(0, this, [this] { m_folderChanged = false; });
    }
}

void CFileWaveDlg::accept()
{
    // The state stays as it was: the caller keeps it as its auto-play state.
    m_preview->Unload();
    QFileDialog::accept();
}

void CFileWaveDlg::done(int result)
{
    // Cancel, Escape and the window's close all end here.
    m_preview->Unload();
    QFileDialog::done(result);
}
