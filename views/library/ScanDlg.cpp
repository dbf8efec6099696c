/*
 * Lets the user choose folders, file kinds and tag filters, and runs the scan that adds matching
 * files to the document. The choices live in the shared record behind ScanSettings(): ShowValues
 * copies it to the widgets and TakeValues copies them back, so a handler that changes texts in the
 * record calls TakeValues before and ShowValues after, or unsaved typing would be lost. OnOK
 * stores the values, makes the filter and passes each folder to AddFolderFiles, which needs
 * m_progress to be set. What was added is then announced to the views and may be loaded onto the
 * channels.
 */
#include "views/library/ScanDlg.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MessageBox.h"
#include "audio/FileKinds.h"
#include "desk/MainFrame.h"
#include "res/StringTable.h"
#include "views/FolderBrowser.h"
#include "views/library/CopyMediaDlg.h"
#include "views/library/FolderScan.h"
#include "views/library/ScanSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>

namespace {

// These lists only feed the two labels. What a scan accepts is decided in IsWanted, so a new
// extension here changes nothing but the text.
constexpr const char* kSoundExtensions[] = {".wav", ".mp3", ".mp2", ".mp1", ".mpa", ".aif", ".au", ".snd", ".wma",
                                            ".wax", ".asf", ".asx", ".pls", ".mid", ".midi", ".rmi"};
constexpr const char* kVideoExtensions[] = {".mpg", ".avi", ".mov"};

template <std::size_t N>
QString ExtensionText(const char* const (&extensions)[N])
{
    QString text;
    for (const char* e : extensions)
        text += QLatin1String(e) + QLatin1Char(' ');
    return text;
}

std::string Trim(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

std::string Upper(const std::string& text)
{
    return QString::fromStdString(text).toUpper().toStdString();
}

std::string Format(int id, const std::string& path, int count = -1)
{
    // The count goes in before the path, so a "%d" that happens to be part of a file name is left
    // alone. With the default count of -1 a "%d" in the pattern stays as it is.
    QString pattern = QString::fromStdString(LoadStringResource(id));
    if (count >= 0)
        pattern.replace(QLatin1String("%d"), QString::number(count));
    pattern.replace(QLatin1String("%s"), QString::fromStdString(path));
    return pattern.toStdString();
}

QPushButton* Button(QWidget* parent, const QString& text, int id)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    // Otherwise a focused button in a dialog would take the Enter key in place of OK.
    b->setAutoDefault(false);
    return b;
}

} // namespace

CScanDlg::CScanDlg(QWidget* parent, CDeckoraDoc* doc)
    : QDialog(parent), m_doc(doc)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Scan drive or directory"));
    // Each check box is entered in m_boxes under its id, which is how ShowValues and TakeValues
    // find it. Their lookups use at(), which throws for an id that was not registered here.
    const auto box = [this](QWidget* parent, const QString& text, int id) {
        auto* b = new QCheckBox(text, parent);
        b->setObjectName(QString::number(id));
        m_boxes[id] = b;
        return b;
    };
    // The same for the line edits, in m_edits.
    const auto edit = [this](QWidget* parent, int id) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::number(id));
        m_edits[id] = e;
        return e;
    };

    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left, 1);

    auto* kinds = new QHBoxLayout;
    auto* sound = new QGroupBox(tr("Sound Files"), this);
    auto* sg = new QVBoxLayout(sound);
    sg->addWidget(box(sound, tr("All sound"), IDC_ALL_SOUND));
    auto* soundRow = new QHBoxLayout;
    soundRow->addWidget(box(sound, tr("*.mp3"), IDC_MP3));
    soundRow->addWidget(box(sound, tr("*.wav"), IDC_WAVE));
    soundRow->addWidget(box(sound, tr("*.mid"), IDC_MIDI));
    sg->addLayout(soundRow);
    auto* soundText = new QLabel(sound);
    soundText->setObjectName(QString::number(IDC_SOUND_EXTENSIONS));
    soundText->setWordWrap(true);
    soundText->setText(ExtensionText(kSoundExtensions));
    sg->addWidget(soundText);
    auto* video = new QGroupBox(tr("Video Files"), this);
    auto* vg = new QVBoxLayout(video);
    vg->addWidget(box(video, tr("All video"), IDC_ALL_VIDEO));
    auto* videoRow = new QHBoxLayout;
    videoRow->addWidget(box(video, tr("*.mpg"), IDC_MPEG));
    videoRow->addWidget(box(video, tr("*.avi"), IDC_AVI));
    vg->addLayout(videoRow);
    auto* videoText = new QLabel(video);
    videoText->setObjectName(QString::number(IDC_VIDEO_EXTENSIONS));
    videoText->setWordWrap(true);
    videoText->setText(ExtensionText(kVideoExtensions));
    vg->addWidget(videoText);
    vg->addStretch(1);
    kinds->addWidget(sound, 3);
    kinds->addWidget(video, 2);
    left->addLayout(kinds);

    auto* folderRow = new QHBoxLayout;
    QLineEdit* folders = edit(this, IDC_FOLDERS);
    folders->setMinimumWidth(folders->fontMetrics().averageCharWidth() * 40);
    folderRow->addWidget(folders, 1);
    auto* selectDir = Button(this, tr("Select Dir"), IDC_SELECT_DIR);
    auto* allDrives = Button(this, tr("All Drives"), IDC_ALL_DRIVES);
    folderRow->addWidget(selectDir);
    folderRow->addWidget(allDrives);
    left->addLayout(folderRow);
    auto* options = new QHBoxLayout;
    options->addWidget(box(this, tr("Scan Subdirectories"), IDC_SUB_FOLDERS));
    options->addWidget(box(this, tr("Delete Media List"), IDC_DELETE_MEDIA));
    options->addStretch(1);
    left->addLayout(options);

    m_advancedGroup = new QGroupBox(tr("Advanced search"), this);
    m_advancedGroup->setObjectName(QString::number(IDC_ADVANCED));
    auto* ag = new QGridLayout(m_advancedGroup);
    const std::pair<const char*, int> fields[] = {{"Title", IDC_TITLE}, {"Author", IDC_AUTHOR}, {"Genre", IDC_GENRE},
                                                  {"Album", IDC_ALBUM}, {"Year", IDC_YEAR},     {"Comment", IDC_COMMENT}};
    // After the six fields the row stands at 6, and the line of switches below takes that row
    // across both columns.
    int row = 0;
    for (const auto& [label, id] : fields) {
        ag->addWidget(new QLabel(tr(label), m_advancedGroup), row, 0);
        ag->addWidget(edit(m_advancedGroup, id), row, 1);
        ++row;
    }
    // The tempo filter is only reachable through the profile.
    QLineEdit* bpm = edit(m_advancedGroup, IDC_BPM);
    // It is in no layout and stays hidden, but being in m_edits it still carries its text from the
    // settings and back.
    bpm->hide();
    auto* switches = new QHBoxLayout;
    switches->addWidget(box(m_advancedGroup, tr("Exact search"), IDC_EXACT));
    switches->addWidget(box(m_advancedGroup, tr("All fields search"), IDC_ALL_FIELDS));
    switches->addStretch(1);
    ag->addLayout(switches, row, 0, 1, 2);
    left->addWidget(m_advancedGroup);
    left->addStretch(1);

    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    auto* cancel = Button(this, tr("Cancel"), 2);
    auto* more = Button(this, tr("More"), IDC_MORE);
    auto* init = Button(this, tr("Init"), IDC_INIT);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addSpacing(12);
    buttons->addWidget(more);
    buttons->addWidget(init);
    buttons->addStretch(1);
    top->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &CScanDlg::OnOK);
    // Cancel drops what the widgets hold, but not what a handler has already written to the
    // settings, such as a folder picked with Select Dir or the More state.
    connect(cancel, &QPushButton::clicked, this, &CScanDlg::reject);
    connect(more, &QPushButton::clicked, this, &CScanDlg::OnMore);
    connect(init, &QPushButton::clicked, this, &CScanDlg::OnInit);
    connect(selectDir, &QPushButton::clicked, this, &CScanDlg::OnSelectDir);
    connect(allDrives, &QPushButton::clicked, this, &CScanDlg::OnAllDrives);
    // The clicked signal comes from the user only, not from setChecked, so ShowValues can fill the
    // boxes without starting these handlers.
    for (int id : {IDC_MP3, IDC_WAVE, IDC_MIDI})
        connect(m_boxes[id], &QCheckBox::clicked, this, &CScanDlg::OnSoundKind);
    for (int id : {IDC_MPEG, IDC_AVI})
        connect(m_boxes[id], &QCheckBox::clicked, this, &CScanDlg::OnVideoKind);
}

// Finds a check box or push button by its id, which the constructor stored as the object name. The
// result is null for an unknown id and for OK, which was given no name.
QAbstractButton* CScanDlg::Control(int id) const
{
    return findChild<QAbstractButton*>(QString::number(id));
}

// Brings the widgets in line with the settings before the dialog is shown. A blank folder text is
// replaced in the settings themselves, so the home folder stays there even after Cancel.
void CScanDlg::OnInitDialog()
{
    CScanSettings& s = ScanSettings();
    // A drive root was the default; here the user's own folder is.
    if (Trim(s.folders).empty())
        s.folders = QDir::homePath().toStdString();
    ShowValues();
    m_advancedGroup->setVisible(s.advanced != 0);
    // The size is fitted after the group is shown or hidden, since a hidden group takes no room in
    // the layout.
    adjustSize();
}

// The widgets are filled on each run, so a dialog object used twice starts from the current
// settings. Opening it with show() would skip this.
int CScanDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

// Copies the settings to the widgets, overwriting whatever was typed or ticked since the last
// TakeValues.
void CScanDlg::ShowValues()
{
    const CScanSettings& s = ScanSettings();
    const std::pair<int, int> boxes[] = {
        {IDC_ALL_SOUND, s.all},   {IDC_MP3, s.mp3},           {IDC_WAVE, s.wave},
        {IDC_MIDI, s.midi},       {IDC_ALL_VIDEO, s.allVideo}, {IDC_MPEG, s.mpeg},
        {IDC_AVI, s.avi},         {IDC_SUB_FOLDERS, s.subFolders}, {IDC_EXACT, s.exact},
        {IDC_ALL_FIELDS, s.allFields}, {IDC_DELETE_MEDIA, s.deleteMedia},
    };
    for (const auto& [id, on] : boxes)
        m_boxes.at(id)->setChecked(on != 0);
    const std::pair<int, const std::string*> edits[] = {
        {IDC_FOLDERS, &s.folders}, {IDC_TITLE, &s.title}, {IDC_AUTHOR, &s.author}, {IDC_GENRE, &s.genre},
        {IDC_ALBUM, &s.album},     {IDC_YEAR, &s.year},   {IDC_BPM, &s.bpm},       {IDC_COMMENT, &s.comment},
    };
    for (const auto& [id, text] : edits)
        m_edits.at(id)->setText(QString::fromStdString(*text));
}

// The reverse of ShowValues, and its two tables must name the same ids: one left out here would
// lose the user's change at the next ShowValues. The More state is not among them because OnMore
// writes it directly.
void CScanDlg::TakeValues()
{
    CScanSettings& s = ScanSettings();
    const std::pair<int, int*> boxes[] = {
        {IDC_ALL_SOUND, &s.all},   {IDC_MP3, &s.mp3},           {IDC_WAVE, &s.wave},
        {IDC_MIDI, &s.midi},       {IDC_ALL_VIDEO, &s.allVideo}, {IDC_MPEG, &s.mpeg},
        {IDC_AVI, &s.avi},         {IDC_SUB_FOLDERS, &s.subFolders}, {IDC_EXACT, &s.exact},
        {IDC_ALL_FIELDS, &s.allFields}, {IDC_DELETE_MEDIA, &s.deleteMedia},
    };
    for (const auto& [id, value] : boxes)
        *value = m_boxes.at(id)->isChecked() ? 1 : 0;
    const std::pair<int, std::string*> edits[] = {
        {IDC_FOLDERS, &s.folders}, {IDC_TITLE, &s.title}, {IDC_AUTHOR, &s.author}, {IDC_GENRE, &s.genre},
        {IDC_ALBUM, &s.album},     {IDC_YEAR, &s.year},   {IDC_BPM, &s.bpm},       {IDC_COMMENT, &s.comment},
    };
    for (const auto& [id, text] : edits)
        *text = m_edits.at(id)->text().toStdString();
}

// Adds the chosen folder to the list in the edit, with one ";" between entries. "C:/Music" and
// "D:/Sets" become "C:/Music;D:/Sets"; a text already ending in ";" gets no second one.
void CScanDlg::OnSelectDir()
{
    TakeValues();
    CScanSettings& s = ScanSettings();
    const std::string folder = BrowseForFolder(this);
    // A cancelled choice adds nothing.
    if (!folder.empty()) {
        s.folders = Trim(s.folders);
        if (!s.folders.empty()) {
            if (s.folders.back() != ';')
                s.folders += ';';
            s.folders += folder;
        } else {
            s.folders = folder;
        }
    }
    ShowValues();
}

void CScanDlg::OnAllDrives()
{
    TakeValues();
    // The drives replace the folder text, where Select Dir appends to it.
    ScanSettings().folders = CFolderScan::AllDrives();
    ShowValues();
}

// Empties the texts listed below, among them the bit rate, which has no edit here. The kind ticks,
// Scan Subdirectories and Delete Media List survive, because TakeValues has just stored them and
// ShowValues puts them back.
void CScanDlg::OnInit()
{
    TakeValues();
    CScanSettings& s = ScanSettings();
    for (std::string* text : {&s.folders, &s.title, &s.author, &s.genre, &s.album, &s.year, &s.bpm, &s.bitRate})
        text->clear();
    s.exact = 0;
    s.allFields = 0;
    ShowValues();
}

// Only the visibility changes, so the widgets keep unsaved input and no TakeValues is needed. The
// flag also matters to the scan: MakeFilter uses the texts only while it is set.
void CScanDlg::OnMore()
{
    CScanSettings& s = ScanSettings();
    s.advanced = !s.advanced;
    m_advancedGroup->setVisible(s.advanced != 0);
    adjustSize();
}

// Ticking a single kind takes the tick off "All sound"; unticking one changes "All sound" only if
// another is still ticked. "All sound" has no handler of its own, so it can be ticked beside
// single kinds, which does no harm as IsWanted accepts a file that fits either.
void CScanDlg::OnSoundKind()
{
    if (m_boxes[IDC_MP3]->isChecked() || m_boxes[IDC_WAVE]->isChecked() || m_boxes[IDC_MIDI]->isChecked())
        m_boxes[IDC_ALL_SOUND]->setChecked(false);
}

void CScanDlg::OnVideoKind()
{
    if (m_boxes[IDC_MPEG]->isChecked() || m_boxes[IDC_AVI]->isChecked())
        m_boxes[IDC_ALL_VIDEO]->setChecked(false);
}

// Turns the settings into the criteria passed along with each file. With the advanced part folded
// away the texts are ignored and the filter has no criteria, though the exact flag is still set.
CMediaFilter CScanDlg::MakeFilter(const CScanSettings& s)
{
    CMediaFilter filter;
    filter.exact = s.exact;
    filter.mode = 0;
    if (!s.advanced)
        return filter;
    const auto add = [&filter](int field, const std::string& text) {
        // Criteria beyond the record's capacity are dropped, which keeps the write inside the
        // array.
        if (filter.count < CMediaFilter::kMaxCriteria)
            filter.criteria[filter.count++] = {field, Upper(text)};
    };
    // One criterion stands for the whole search: the author text, or the title text when the
    // author is blank. The other fields are not looked at.
    if (s.allFields) {
        add(CMediaFilter::kAnyField, Trim(s.author).empty() ? s.title : s.author);
        return filter;
    }
    const std::pair<int, const std::string*> texts[] = {
        {CMediaFilter::kTitle, &s.title}, {CMediaFilter::kAuthor, &s.author}, {CMediaFilter::kAlbum, &s.album},
        {CMediaFilter::kGenre, &s.genre}, {CMediaFilter::kComment, &s.comment}, {CMediaFilter::kYear, &s.year},
        {kBpmField, &s.bpm},
    };
    // Blank fields add no criterion. A title " love " and a year "1999" give two, "LOVE" and
    // "1999", in the order of the table.
    for (const auto& [field, text] : texts)
        if (!Trim(*text).empty())
            add(field, Trim(*text));
    return filter;
}

// Decides from the path and the ticks alone, before a media is made. One matching tick is enough,
// and "All sound" takes stream and MIDI files as well as audio files.
bool CScanDlg::IsWanted(const CScanSettings& s, const std::string& path)
{
    return (s.mp3 && IsMp3File(path)) || (s.wave && IsWavFile(path)) || (s.midi && IsMidiFile(path))
        || (s.all && (IsAudioFile(path) || IsStreamFile(path) || IsMidiFile(path))) || (s.avi && IsAviFile(path))
        || (s.mpeg && IsMpgFile(path)) || (s.allVideo && IsVideoFile(path));
}

// Checks the input, then runs the whole scan before returning. The early returns leave the dialog
// open, with the entered values already stored in the settings.
void CScanDlg::OnOK()
{
    TakeValues();
    CScanSettings& s = ScanSettings();
    if (!s.AnyKind())
        return;
    if (Trim(s.folders).empty()) {
        m_edits[IDC_FOLDERS]->setFocus();
        return;
    }
    if (!m_doc)
        return;
    // The progress window lives on this stack frame, so m_progress may point to it only until the
    // end of the scan.
    CCopyMediaDlg progress(windowTitle().toStdString());
    if (!progress.Create(this))
        return;
    m_progress = &progress;

    const CMediaFilter filter = MakeFilter(s);
    // The old list is emptied only after every check has passed, so an OK without a kind or a
    // folder cannot cost the user the list.
    if (s.deleteMedia) {
        m_doc->DeleteContents();
        m_doc->UpdateAllViews(nullptr, 0, nullptr);
    }
    // Taken after the optional delete, so that it is the list index of the first media this scan
    // adds.
    const int first = m_doc->GetMediaCount();
    int added = 0;
    // One walk for all pieces: a folder reached again (a volume mounted inside
    // another piece) is listed once.
    CFolderScan scan;
    // Pieces up to each ";": a final ";" adds no empty piece.
    std::string rest = s.folders + ";";
    // For "A; ;B" the pieces are "A", a blank one that is skipped, and "B". Each piece is cut off
    // before it is scanned, so the text shown afterwards names the folders still to come.
    for (std::size_t end; (end = rest.find(';')) != std::string::npos;) {
        const std::string piece = Trim(rest.substr(0, end));
        rest.erase(0, end + 1);
        if (piece.empty())
            continue;
        // Stopping here undoes nothing: media added so far stay in the list and are loaded and
        // announced below like those of a full scan.
        if (progress.CheckCancel() || !AddFolderFiles(scan, piece, &filter, added))
            break;
        progress.SetText(rest);
    }

    if (added > 0 && m_doc->GetMediaCount() > 0) {
        const CDeckoraApp* app = CDeckoraApp::Get();
        // Without an application object the channels are loaded as if the setting were on.
        if (!app || app->m_settings.IsMixerChangeOn())
            LoadNewestOnChannels();
        // The pointer argument carries the index of the first new media as a plain number. A view
        // must cast it back and not follow it.
        m_doc->UpdateAllViews(nullptr, 34, reinterpret_cast<void*>(static_cast<std::intptr_t>(first)));
    } else {
        // A scan cancelled before its first media ends here too.
        ShowMessageBox(LoadStringResource(IDS_NO_MEDIA_FOUND), MB_OK, this);
    }
    if (CMainFrame* frame = CMainFrame::Get())
        frame->ShowMediaTotal();
    // Cleared before the window goes, so GetProgress never hands out a pointer to a finished one.
    m_progress = nullptr;
    progress.DestroyWindow();
    // The base class is called by name because this class's accept() runs OnOK, which would start
    // the scan again.
    QDialog::accept();
}

// Lists one folder piece and offers each wanted file to the document. The added count runs on over
// all pieces, so the progress text shows the total of the whole scan.
bool CScanDlg::AddFolderFiles(CFolderScan& scan, const std::string& piece, const CMediaFilter* filter, int& added)
{
    CScanSettings& s = ScanSettings();
    // A big drive takes long to list: Cancel is looked at between its folders.
    const std::vector<std::string> paths = scan.ScanFolder(piece, s.subFolders != 0, [this] {
        // The listing runs on the UI thread, so a click on Cancel is only noticed if events are
        // handled here. Returning true asks the walk to stop.
        m_progress->PumpMessages();
        return m_progress->IsCancelPending();
    });
    // A cancelled listing may be incomplete, so none of its paths are added.
    if (m_progress->IsCancelPending())
        return false;
    for (const std::string& path : paths) {
        if (!IsWanted(s, path))
            continue;
        CMedia* media = nullptr;
        // Passing the current count as the position keeps new media together at the end of the
        // list, where the index in OnOK and LoadNewestOnChannels expect them.
        if (!m_doc->AddMediaFile(path, m_doc->GetMediaCount(), &media, filter))
            return false;
        // Success without a media means the file was turned down; it is named in the progress
        // window but not counted.
        if (!media) {
            m_progress->SetText(Format(IDS_SCAN_REJECTING, path));
            continue;
        }
        ++added;
        m_progress->SetText(Format(IDS_SCAN_ADDING, path, added));
        if (m_progress->CheckCancel())
            return false;
    }
    return true;
}

// Goes backwards from the end of the list, one media per channel. With ten media and four channels
// it takes indices 9, 8, 7 and 6; with two media it stops after two. It looks at the whole list,
// so a scan that added fewer media than there are channels loads older ones too.
void CScanDlg::LoadNewestOnChannels()
{
    const int count = m_doc->GetMediaCount();
    const int channels = m_doc->GetChannelCount();
    for (int k = 0; k < channels && count - 1 - k >= 0; ++k) {
        CMedia* media = m_doc->m_mediaList[static_cast<std::size_t>(count - 1 - k)];
        // The channel that the document returns is stored in the media before the load that
        // follows.
        media->SetChannel(m_doc->SetChannelMedia(media, media->GetChannel()));
        m_doc->LoadMediaIntoChannel(media, 0);
        // Detection comes before matching, so that matching can work with a tempo that was just
        // found.
        m_doc->AutoDetectBpm(media);
        m_doc->AutoMatchBpm(media);
    }
}
