/*
 * Runs the modal property sheet of one media, with the pages' public members as a working copy
 * between the media and the controls. FillFromMedia or FillFromFile loads that copy, exec() shows
 * the sheet, accept() has the opened pages store their controls, and ApplyToMedia writes the copy
 * to a media. A page's controls are loaded when its tab is first activated, so the members must be
 * filled before exec(). Pages that were not opened keep their filled values, which ApplyToMedia
 * writes like the others.
 */
#include "views/sheets/MediaPropertySheet.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/FileNames.h"
#include "app/Id3Tag.h"
#include "app/Media.h"
#include "app/MessageBox.h"
#include "audio/TimeEdit.h"
#include "res/StringTable.h"
#include "views/dialogs/FileWaveDlg.h"
#include "views/dialogs/LocationsPage.h"
#include "views/sheets/CoverPage.h"
#include "views/sheets/EqPage.h"
#include "views/sheets/InfoPage.h"
#include "views/sheets/MixerPage.h"
#include "views/sheets/VoicePage.h"
#include "views/sheets/VolumePage.h"

namespace {

// Ends an edited range this close to the file's end at the end itself.
constexpr int kEndSnapMs = 30;

} // namespace

CMediaPropertySheet::CMediaPropertySheet(const QString& caption, QWidget* parent, int startPage, int kind,
                                         int existing)
    : QDialog(parent), m_kind(kind), m_existing(existing), m_startPage(startPage)
{
    setWindowTitle(caption);
    setObjectName(QStringLiteral("mediaPropertySheet"));
    m_tabs = new QTabWidget(this);
    m_info = new CInfoPage(this);
    m_mixer = new CMixerPage(this);
    m_volume = new CVolumePage(this);
    m_voice = new CVoicePage(this);
    m_cover = new CCoverPage(this);
    m_eq = new CEqPage(this);
    m_locations = new CLocationsPage(this);
    // Only a music gets the EQ tab, but the page object exists for every kind, so the fill and
    // apply code can use m_eq without a test.
    m_eqShown = kind == CMedia::kMusic;

    const auto add = [this](CSheetPage* page) {
        // The page's init and ok steps are stored as callables, so the sheet can handle the
        // locations page, added by hand below, in the same list.
        m_pages.push_back({page, [page] { page->OnInitDialog(); }, [page] { return page->OnOK(); }});
    };
    // The mixer page has to stay second: SelectMediaFile looks it up as m_pages[1].
    add(m_info);
    add(m_mixer);
    add(m_volume);
    add(m_voice);
    add(m_cover);
    if (m_eqShown)
        add(m_eq);
    else
        m_eq->hide();
    // The result of its OnOK is not used; the wrapper returns true, so this page cannot stop the
    // sheet from closing.
    m_pages.push_back({m_locations, [this] { m_locations->OnInitDialog(); }, [this] {
                           m_locations->OnOK();
                           return true;
                       }});
    for (const Page& page : m_pages)
        m_tabs->addTab(page.widget, page.widget->windowTitle());

    // No Apply: OK writes the media, Cancel leaves it.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMediaPropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMediaPropertySheet::reject);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_tabs);
    top->addWidget(buttons);
    // Connected after the tabs were added: the first addTab already changes the current index, and
    // reacting to it would initialise the first page before its members are filled.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CMediaPropertySheet::OnPageActivated);
}

CMediaPropertySheet::~CMediaPropertySheet()
{
    if (!m_eqShown)
        delete m_eq; // never given to the tabs
}

int CMediaPropertySheet::GetPageCount() const
{
    return static_cast<int>(m_pages.size());
}

QWidget* CMediaPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[size_t(index)].widget : nullptr;
}

int CMediaPropertySheet::GetActiveIndex() const
{
    return m_tabs->currentIndex();
}

void CMediaPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        index = 0;
    // QTabWidget sends no currentChanged when the index stays the same, as for page 0 on a new
    // sheet, so the page is activated directly in that case.
    if (m_tabs->currentIndex() == index)
        OnPageActivated(index);
    else
        m_tabs->setCurrentIndex(index);
}

void CMediaPropertySheet::OnPageActivated(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    Page& page = m_pages[size_t(index)];
    if (page.initialised)
        return;
    // Set before the call, so that an activation arriving during init does not run it a second
    // time. Later visits skip init and keep what the user typed.
    page.initialised = true;
    page.init();
}

int CMediaPropertySheet::exec()
{
    // Runs before the dialog is shown, so the start page is already loaded when it appears; an
    // index out of range opens page 0.
    SetActivePage(m_startPage);
    return QDialog::exec();
}

void CMediaPropertySheet::accept()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        Page& page = m_pages[size_t(i)];
        // A page that was not opened has empty controls, and storing them would overwrite its
        // filled members, so it is skipped. The first page that refuses is brought to the front
        // and the sheet stays open; pages before it have already stored their values in their
        // members, but the media is not touched here.
        if (page.initialised && !page.ok()) {
            m_tabs->setCurrentIndex(i);
            return;
        }
    }
    QDialog::accept();
}

void CMediaPropertySheet::done(int result)
{
    // OK, Cancel and Escape all end here, so the active page is kept whichever way the sheet
    // closes. The max turns the -1 of a tab widget without a current page into 0.
    m_activePage = std::max(0, GetActiveIndex());
    QDialog::done(result);
}

// Copies the media into the page members only, not into controls, so a page that is already
// initialised does not show the new values by itself.
void CMediaPropertySheet::FillFromMedia(CMedia* media)
{
    if (!media)
        return;
    CInfoPage& info = *m_info;
    info.m_author = media->GetAuthor();
    info.m_file = media->GetPath();
    info.m_genre = media->GetGenre();
    info.m_title = media->GetTitle();
    info.m_album = media->GetAlbum();
    info.m_comment = media->GetComment();
    info.m_year = media->GetYear();
    info.m_pick = media->GetPick();
    info.m_remix = media->GetRemix();
    media->GetFormatText(info.m_format, 1);

    CVolumePage& volume = *m_volume;
    // Lifts a volume below the slider's range to its floor; ApplyToMedia turns the floor back into
    // -1000, so silence survives an unchanged OK.
    volume.m_volume = std::max(media->GetVolume(), CVolumePage::kVolumeFloor);
    volume.m_pan = std::clamp(media->GetBalance(), -CVolumePage::kPanRange, CVolumePage::kPanRange);
    volume.m_gain = media->GetGain();
    const CFade& in = media->GetFadeIn();
    const CFade& out = media->GetFadeOut();
    volume.m_fadeIn = in.GetLength();
    volume.m_fadeInOn = in.IsEnabled();
    volume.m_fadeInType = in.GetShape();
    volume.m_fadeOut = out.GetLength();
    volume.m_fadeOutOn = out.IsEnabled();
    volume.m_fadeOutType = out.GetShape();

    CMixerPage& mixer = *m_mixer;
    mixer.m_baseTempo = media->GetTagTempo();
    // Output and channel are held one higher than in the media, so -1 becomes 0; ApplyToMedia
    // subtracts the one again.
    mixer.m_out = media->GetOutput() + 1;
    mixer.m_channel = media->GetChannel() + 1;
    mixer.m_speed = media->GetPitch();
    mixer.m_start = media->GetStartText();
    mixer.m_end = media->GetEndText();
    mixer.m_duration = media->GetLengthText();
    mixer.m_length = media->GetLength();
    mixer.m_loop = media->IsLooping();
    mixer.m_loopCounter = media->GetOnceFlag();
    mixer.m_frameLength = media->GetFrameLengthText();

    CEqPage& eq = *m_eq;
    eq.m_gain[CEqPage::Bass] = media->GetBass();
    eq.m_gain[CEqPage::Mid] = media->GetMid();
    eq.m_gain[CEqPage::Treble] = media->GetTreble();
    eq.m_kill[CEqPage::Bass] = media->GetKillBass();
    eq.m_kill[CEqPage::Mid] = media->GetKillMid();
    eq.m_kill[CEqPage::Treble] = media->GetKillTreble();
    eq.m_stereoMode = media->GetStereoMode();

    m_voice->m_message = media->GetVoiceText();
    m_voice->m_voice = media->GetVoiceNumber() + 1;
    m_voice->m_speak = media->GetVoiceFlag();

    m_media = media;
    m_cover->m_coverPath = media->GetCoverPath();
    m_cover->m_coverTitle = media->GetCoverName();
    m_locations->m_list.Copy(media->GetLocations());
    m_locations->SetUpperBound(media->GetEndPos());
}

// Probes a file and takes its length, and for a music perhaps its tag, into the page members.
// Returns 1 when the file was accepted, and 0 when it was refused or there is no document; without
// a document nothing changes. Controls are not updated here: SelectMediaFile does that afterwards.
int CMediaPropertySheet::FillFromFile(const std::string& path, const std::string& fileTitle, CDeckoraDoc* doc)
{
    if (!doc)
        return 0;
    int length = 0, size = 0, rate = 0, fileTime = 0;
    m_probedKind = doc->ProbeMediaFile(path, &length, &size, &rate, &fileTime);
    CMixerPage& mixer = *m_mixer;
    CInfoPage& info = *m_info;
    if (m_probedKind == -1) {
        // A refused file also drops the path, end and lengths of an earlier choice, while the
        // title and tags stay.
        info.m_file.clear();
        mixer.m_end.clear();
        mixer.m_duration.clear();
        mixer.m_speed = 0;
        mixer.m_length = 0;
        ShowMessageBox(LoadStringResource(IDS_MEDIA_FILE_REFUSED), MB_OK | MB_ICONEXCLAMATION, this);
        m_fileAccepted = 0;
        return 0;
    }
    mixer.m_length = length;
    mixer.m_end = mixer.m_duration = CTimeEdit(length).GetText();
    mixer.m_start = "00:00:00.0";
    mixer.m_speed = 0;
    m_locations->SetUpperBound(length);
    // The tag is read only when all five of these texts are empty, so it does not mix with details
    // already there. The genre is not part of the test and may be replaced.
    if (m_probedKind == CMedia::kMusic && info.m_title.empty() && info.m_author.empty() && info.m_album.empty()
        && info.m_year.empty() && info.m_comment.empty()) {
        // Goes through a local, so the base tempo changes only when the tag was read.
        float tempo = mixer.m_baseTempo;
        if (ReadId3Tag(path, info.m_title, info.m_author, info.m_album, info.m_year, info.m_comment, info.m_genre,
                       tempo))
            mixer.m_baseTempo = tempo;
    }
    info.m_file = path;
    // The title falls back in steps: the one already set or read from the tag, then the title the
    // caller passed, then the file name without its extension.
    if (info.m_title.empty())
        info.m_title = fileTitle.empty() ? GetFileTitleNoExt(path) : fileTitle;
    m_fileAccepted = 1;
    return 1;
}

// Returns the path and title of the chosen file. An empty path means that the user cancelled or
// that this kind has no file dialog.
std::pair<std::string, std::string> CMediaPropertySheet::ChooseFile()
{
    // A chooser that has been set replaces the dialogs altogether and is given the media's kind.
    if (m_chooseFile)
        return m_chooseFile(m_kind);
    CDeckoraApp* app = CDeckoraApp::Get();
    if (m_kind == CMedia::kMusic || m_kind == 8) {
        auto dlg = std::make_unique<CFileWaveDlg>(app ? app->m_pCards[0] : nullptr, app ? app->m_autoPlayWave : 0,
                                                  this);
        const int answer = dlg->DoModal();
        // Stored before the answer is looked at, so the auto-play choice is kept after a cancel
        // too.
        if (app)
            app->m_autoPlayWave = dlg->GetState();
        if (answer != QDialog::Accepted)
            return {};
        return {dlg->GetPathName(), dlg->GetFileTitle()};
    }
    if (m_kind == CMedia::kVideo) {
        const QString path = QFileDialog::getOpenFileName(this, tr("Select"), QString(),
                                                          tr("Video Files (*.mpg *.avi *.mov)"), nullptr,
                                                          QFileDialog::ReadOnly);
        if (path.isEmpty())
            return {};
        // completeBaseName cuts only the last extension: "clip.v2.avi" gives the title "clip.v2".
        return {path.toStdString(), QFileInfo(path).completeBaseName().toStdString()};
    }
    return {};
}

void CMediaPropertySheet::SelectMediaFile()
{
    if (m_existing == 1)
        return;
    const auto [path, title] = ChooseFile();
    if (path.empty())
        return;
    CDeckoraApp* app = CDeckoraApp::Get();
    // The result is not needed: after a refusal the pages have to be shown again as well, because
    // their members were cleared.
    FillFromFile(path, title, app ? app->m_pDoc : nullptr);
    m_info->Refresh();
    // A mixer page that was not opened yet takes the new values from its members at its first
    // activation.
    if (m_pages[1].initialised)
        m_mixer->Refresh();
}

// Writes the page members to the media, whichever pages were opened. It belongs after an accepted
// exec(), since a cancelled sheet is meant to leave the media alone.
void CMediaPropertySheet::ApplyToMedia(CMedia* media)
{
    if (!media)
        return;
    const CInfoPage& info = *m_info;
    media->SetPath(info.m_file);
    media->SetTitle(info.m_title);
    media->SetAuthor(info.m_author);
    media->SetGenre(info.m_genre);
    media->SetAlbum(info.m_album);
    media->SetComment(info.m_comment);
    media->SetYear(info.m_year);
    media->SetPick(info.m_pick);
    media->SetRemix(info.m_remix);

    const CMixerPage& mixer = *m_mixer;
    media->SetTagTempo(mixer.m_baseTempo);
    media->SetStart(CTimeEdit(mixer.m_start).GetMs());
    int end = CTimeEdit(mixer.m_end).GetMs();
    // With a length of 180000 ms, an end of 179980 gives 180010 and becomes 180000, while 179960
    // stays. An end past the file is cut to the length too, and a length of 0 makes the end 0.
    if (end + kEndSnapMs > mixer.m_length)
        end = mixer.m_length;
    media->SetEnd(end);
    // Fills in a length only where the media has none; a known length is not replaced.
    if (mixer.m_length != 0 && media->GetLength() == 0)
        media->SetLength(mixer.m_length);
    // The fields only: the caller turns each change into an action of the mix.
    media->CMedia::SetPitch(mixer.m_speed, 0, 0);
    // These two run once the tempo, pitch, start, end and length are all in place.
    media->UpdateBpm();
    media->ClampPoints();
    media->SetFrameLengthText(mixer.m_frameLength);

    const CVolumePage& volume = *m_volume;
    // The CMedia:: prefix here and below calls the base version even if the media's own class
    // overrides it, which keeps to the fields as for the pitch above.
    media->CMedia::SetGain(volume.m_gain);
    // The slider's floor is silence; the pan's ends are the full sides.
    media->CMedia::SetVolume(volume.m_volume <= CVolumePage::kVolumeFloor ? -1000 : volume.m_volume);
    int pan = volume.m_pan;
    if (pan <= -CVolumePage::kPanRange)
        pan = -1000;
    else if (pan >= CVolumePage::kPanRange)
        pan = 1000;
    media->CMedia::SetBalance(pan);
    CFade& in = media->GetFadeIn();
    in.SetLength(volume.m_fadeIn);
    in.SetEnabled(volume.m_fadeInOn);
    in.SetShape(volume.m_fadeInType);
    CFade& out = media->GetFadeOut();
    out.SetLength(volume.m_fadeOut);
    out.SetEnabled(volume.m_fadeOutOn);
    out.SetShape(volume.m_fadeOutType);

    media->SetOutput(mixer.m_out - 1);
    media->SetChannel(mixer.m_channel - 1);
    media->SetOnceFlag(mixer.m_loopCounter);
    media->CMedia::SetLoop(mixer.m_loop);

    const CEqPage& eq = *m_eq;
    // Without an EQ tab these are the values FillFromMedia loaded, written back unchanged.
    media->CMedia::SetBass(eq.m_gain[CEqPage::Bass]);
    media->CMedia::SetTreble(eq.m_gain[CEqPage::Treble]);
    media->CMedia::SetMid(eq.m_gain[CEqPage::Mid]);
    media->CMedia::SetKillBass(eq.m_kill[CEqPage::Bass]);
    media->CMedia::SetKillTreble(eq.m_kill[CEqPage::Treble]);
    media->CMedia::SetKillMid(eq.m_kill[CEqPage::Mid]);
    media->SetStereoMode(eq.m_stereoMode);

    media->SetVoiceText(m_voice->m_message);
    // The page counts from 1 and the media from 0, so 2 is stored as 1; a number outside 1..3
    // leaves the media's voice as it was.
    if (m_voice->m_voice >= 1 && m_voice->m_voice <= 3)
        media->SetVoiceNumber(m_voice->m_voice - 1);
    media->SetVoiceFlag(m_voice->m_speak);

    media->SetCoverPath(m_cover->m_coverPath);
    media->SetCoverName(m_cover->m_coverTitle);
    media->GetLocations().Copy(m_locations->m_list);
    // Sorted after the copy, as the edited list need not be in order of position.
    media->GetLocations().SortByPosition();
}
