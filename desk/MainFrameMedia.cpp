// The frame's media property sheet: editing a media of the base (each changed
// mixer value becomes a live action, so a recording sequence keeps it) and
// adding a new media from a file.
#include "desk/MainFrame.h"

#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MessageBox.h"
#include "desk/DTableView.h"
#include "res/StringTable.h"
#include "views/sheets/InfoPage.h"
#include "views/sheets/MediaPropertySheet.h"
#include "views/sheets/MixerPage.h"

// Mode 1 gives the adding title and mode 2 the editing one; another mode gives an empty string. A
// kind other than music, audio or video leaves the inserted word empty, but the title is still
// formatted.
QString CMainFrame::MakeSheetTitle(int mode, int kind)
{
    const int format = mode == 1 ? IDS_ADD_MEDIA_TITLE : mode == 2 ? IDS_EDIT_MEDIA_TITLE : 0;
    if (!format)
        return QString();
    std::string what;
    if (kind == CMedia::kMusic || kind == CMedia::kAudio)
        what = LoadStringResource(IDS_KIND_MUSIC);
    else if (kind == CMedia::kVideo)
        what = LoadStringResource(IDS_KIND_MOVIE);
    return QString::fromStdString(FormatPrintfResource(format, what));
}

namespace {

// The mixer values the sheet can change, as they stood before it ran.
struct MixerValues {
    // Of() fills these by position, so both lists must keep the same order. Eleven neighbours are
    // plain ints, and the compiler would accept two of them swapped.
    int gain, output, volume, balance, bass, mid, treble, killBass, killMid, killTreble, channel;
    double pitch;

    static MixerValues Of(const CMedia& m)
    {
        return {m.GetGain(), m.GetOutput(), m.GetVolume(), m.GetBalance(), m.GetBass(),   m.GetMid(),
                m.GetTreble(), m.GetKillBass(), m.GetKillMid(), m.GetKillTreble(), m.GetChannel(), m.GetPitch()};
    }
};

} // namespace

// Returns 0 without a document or media, IDCANCEL when the sheet is cancelled and 1 after OK.
// IDCANCEL is nonzero too, so a caller has to compare with 1 to know that the edit was taken.
int CMainFrame::EditMediaProperties(CMedia* media)
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc || !media)
        return 0;
    CMediaPropertySheet sheet(MakeSheetTitle(2, media->GetKind()), this, m_lastSheetPage, media->GetKind(), 1);
    // Copied by value before the sheet can write to the media; the comparisons below decide from
    // it which actions are posted.
    const MixerValues before = MixerValues::Of(*media);
    sheet.FillFromMedia(media);
    if (RunDialog(sheet) != QDialog::Accepted)
        return IDCANCEL;
    m_lastSheetPage = sheet.m_activePage;
    // The slot is looked up while the media still has its old settings; a negative result means
    // there is no slot to clear.
    const int held = doc->FindChannelOfMedia(media);
    sheet.ApplyToMedia(media);
    const MixerValues after = MixerValues::Of(*media);

    // The old slot is emptied before the new one is filled, as nothing else here removes the media
    // from it. The strip is given the slot the document returned, not the number chosen in the
    // sheet.
    if (after.channel != before.channel) {
        if (held >= 0)
            doc->ClearChannel(held);
        const int slot = doc->SetChannelMedia(media, after.channel);
        // The new channel's strip shows it (the old one was emptied with its slot).
        if (auto* table = dynamic_cast<CDTableView*>(m_pApp->m_pTableView))
            table->AssignStripMedia(media, slot);
    }
    doc->NotifyMediaEdited(nullptr, media);

    // Posted at time 0: an edit of the media's settings, not a gesture at a mix time.
    if (after.gain != before.gain)
        doc->SetMediaGain(media, 0, after.gain, 0, 0);
    // With output 1 before and 2 chosen, the field goes back to 1 and the action is then asked for
    // 2, so it starts from the output the media really has.
    if (after.output != before.output) {
        // The sheet wrote the field only: the action moves the media to the new output.
        media->SetOutput(before.output);
        doc->SetMediaOutput(media, 0, after.output, 0);
    }
    if (after.pitch != before.pitch)
        doc->SetMediaPitch(media, 0, after.pitch, 0);
    if (after.volume != before.volume)
        doc->SetMediaVolume(media, 0, after.volume, 0, 0);
    if (after.balance != before.balance)
        doc->SetMediaPan(media, 0, after.balance, 0, 0);
    if (after.bass != before.bass)
        doc->SetMediaTone(media, 0, after.bass, CAction::kBass, 0, 0);
    if (after.mid != before.mid)
        doc->SetMediaTone(media, 0, after.mid, CAction::kMid, 0, 0);
    if (after.treble != before.treble)
        doc->SetMediaTone(media, 0, after.treble, CAction::kTreb, 0, 0);
    // The third argument picks the band of the kill switch: 0 for bass, 1 for mid, 2 for treble.
    if (after.killBass != before.killBass)
        doc->SetMediaControl(media, 0, 0, after.killBass, 0);
    if (after.killMid != before.killMid)
        doc->SetMediaControl(media, 0, 1, after.killMid, 0);
    if (after.killTreble != before.killTreble)
        doc->SetMediaControl(media, 0, 2, after.killTreble, 0);
    // Set after any OK, even when no mixer value differs, since the sheet may have changed other
    // fields of the media.
    doc->SetModifiedFlag(1);
    return 1;
}

// Returns 1 once the media is in the base and 0 on cancel or failure. A negative channel lets the
// document choose one.
int CMainFrame::AddNewMedia(int kind, int channel)
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc)
        return 0;
    const CAppSettings& s = m_pApp->m_settings;
    // Must be worked out before the next step replaces a negative channel, or the caller's
    // explicit choice could no longer be told from the document's.
    const bool intoChannel = channel >= 0 || s.IsMixerChangeOn();
    if (channel < 0)
        channel = doc->GetNewMediaChannel();

    CMediaPropertySheet sheet(MakeSheetTitle(1, kind), this, 0, kind, 0);
    // The mixer page counts channels and outputs from 1, the desk from 0: channel 3 is shown as 4.
    // A negative strip output leaves the page's own default.
    sheet.GetMixerPage().m_channel = channel + 1;
    if (auto* table = dynamic_cast<CDTableView*>(m_pApp->m_pTableView))
        if (const int output = table->GetStripOutput(channel); output >= 0)
            sheet.GetMixerPage().m_out = output + 1;
    if (RunDialog(sheet) != QDialog::Accepted)
        return 0;
    const std::string path = sheet.GetInfoPage().m_file;
    if (path.empty())
        return 0;
    // A path the sheet has not accepted yet is read now; if that fails, nothing has been created
    // or inserted.
    if (!sheet.m_fileAccepted && !sheet.FillFromFile(path, std::string(), doc))
        return 0;
    // For sound files the probed kind replaces the requested one, and -1 ends the call. A video
    // keeps the kind it was asked for.
    if (kind == CMedia::kMusic || kind == CMedia::kAudio)
        kind = sheet.m_probedKind;
    if (kind == -1)
        return 0;

    CMedia* media = CDeckoraDoc::CreateMedia(kind);
    if (!media)
        return 0;
    sheet.ApplyToMedia(media);
    doc->InsertMedia(doc->GetMediaCount(), media);
    if (intoChannel) {
        // The document may answer with another slot than the one asked for, so the media stores
        // the returned one.
        media->SetChannel(doc->SetChannelMedia(media, media->GetChannel()));
        // Bit 0 of the open flag skips loading, and with it the cue and BPM steps. Detection comes
        // before matching, so that a freshly found BPM is there to match.
        if (!(media->GetOpenFlag() & 1) && (kind == CMedia::kMusic || kind == CMedia::kVideo)) {
            doc->LoadMediaIntoChannel(media, 1);
            if (s.autoCue)
                media->ProcessBuffer(s.autoCue, s.cueTime, s.cueDb);
            doc->AutoDetectBpm(media);
            doc->AutoMatchBpm(media);
        }
    }
    // Sent last, so that listeners find the media already in its channel and loaded.
    doc->NotifyMediaAdded(nullptr, media);
    return 1;
}
