/*
 * Renders the selected music of a view into WAV or MP3 files, one after another, behind a progress
 * window. OnConvert asks for the settings and passes them to Convert, which names each output,
 * gets the media loaded and calls m_render, set to RenderWithEngine by the constructor. The
 * renderer's result steers the loop: a positive one goes on, 0 asks the user, and a negative one
 * ends the run.
 */
#include "views/library/MediaConverter.h"

#include "app/DeckoraDoc.h"
#include "app/FileNames.h"
#include "app/MediaPathResolver.h"
#include "app/MessageBox.h"
#include "app/Music.h"
#include "audio/DeckEngine.h"
#include "desk/ProgressDlg.h"
#include "res/StringTable.h"
#include "views/DeckoraView.h"
#include "views/library/ConvertMediaDlg.h"

#include <filesystem>
#include <system_error>

namespace {

// A media without an engine gives 0, the same result Convert takes for a failure. The bit rate is
// narrowed to 16 bits, so it must lie within 0..65535.
int RenderWithEngine(CMusic& music, const std::string& output, int throughChain, int mp3, int bitRate, int startMs,
                     int endMs, CProgressDlg* progress)
{
    CDeckEngine* engine = music.GetEngine();
    return engine ? engine->ConvertToFile(output, throughChain != 0, mp3 != 0, static_cast<uint16_t>(bitRate), startMs,
                                          endMs, progress)
                  : 0;
}

} // namespace

CMediaConverter::CMediaConverter(CDeckoraView& view)
    : m_view(view)
    , m_render(RenderWithEngine)
{
}

std::string CMediaConverter::OutputName(const std::string& folder, const std::string& source, int mp3)
{
    // The extension is cut from the file name only, never from a dot in a folder name.
    std::string name = GetFileNamePart(source);
    // Only the last dot counts: "song.v2.flac" becomes "song.v2" and then "song.v2.mp3". A name
    // without a dot is kept whole.
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    return JoinPath(folder, name) + (mp3 ? ".mp3" : ".wav");
}

int CMediaConverter::IsSameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    // Compares the files themselves, so two links to one file are found equal. It needs existing
    // files; for an output not yet written the resolved paths are compared below, and a path that
    // cannot be resolved counts as different.
    if (std::filesystem::equivalent(a, b, error))
        return 1;
    const auto ca = std::filesystem::weakly_canonical(a, error);
    if (error)
        return 0;
    const auto cb = std::filesystem::weakly_canonical(b, error);
    return !error && ca == cb ? 1 : 0;
}

// Looks at the focused row alone, while Convert goes through the selected rows and checks the kind
// of each again.
int CMediaConverter::CanConvert() const
{
    const CMedia* media = m_view.GetMediaAt(m_view.GetFocusedRow());
    const CDeckoraDoc* doc = m_view.GetDoc();
    return media && doc && media->GetKind() == CMedia::kMusic && !doc->IsMixPlaying() ? 1 : 0;
}

void CMediaConverter::OnConvert()
{
    if (m_view.GetNextSelectedRow(-1) < 0)
        return;
    CConvertMediaDlg dialog(&m_view);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Convert(dialog.m_folder, dialog.m_mp3, dialog.m_bitRate, dialog.m_directMode);
}

void CMediaConverter::Convert(const std::string& folder, int mp3, int bitRate, int directMode)
{
    CDeckoraDoc* doc = m_view.GetDoc();
    if (!doc)
        return;
    CProgressDlg progress(IDS_SAVE_MEDIA_IN_WAVE);
    if (!progress.Create(&m_view))
        return;
    for (int row = m_view.GetNextSelectedRow(-1); row >= 0; row = m_view.GetNextSelectedRow(row)) {
        auto* music = dynamic_cast<CMusic*>(m_view.GetMediaAt(row));
        if (!music || music->GetKind() != CMedia::kMusic)
            continue;
        // The file the media plays from, which a moved base finds beside it.
        const std::string path = MediaPathResolver::Resolve(music->GetPath());
        const std::string output = OutputName(folder, path, mp3);
        // True, for example, when "/m/a.wav" is converted to WAV into "/m".
        if (IsSameFile(output, path)) {
            // Rendering into its own source would destroy what it reads.
            ShowMessageBox("The converted file would replace its own source, so it is not converted:\n" + path,
                           MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        // With the low bit set the media is not loaded again, only stopped and rewound if it is
        // playing; otherwise it is loaded first, since rendering needs its engine.
        if (music->GetOpenFlag() & 1) {
            if (music->IsPlaying()) {
                doc->RunStopAction(nullptr, music);
                music->Seek(0);
            }
        } else if (!doc->LoadMediaIntoChannel(music, 1)) {
            progress.SetText(LoadStringResource(IDS_ERROR_OPENING_FILE) + path);
        }
        progress.SetText(LoadStringResource(IDS_COPYING) + path + " to " + folder);
        if (music->GetEngine()) {
            // directMode is turned round for the renderer, which takes throughChain: direct 1
            // passes 0. Only the part between the media's start and end positions is rendered.
            const int done = m_render(*music, output, directMode ? 0 : 1, mp3, bitRate, music->GetStartPos(),
                                      music->GetEndPos(), &progress);
            // After a failure Yes goes on with the next row and any other answer ends the run. A
            // negative result or a pressed Cancel ends it without asking.
            if (done == 0) {
                if (ShowMessageBox(LoadStringResource(IDS_CONVERT_ERROR), MB_YESNO | MB_ICONQUESTION) != IDYES)
                    break;
            } else if (done < 0 || progress.IsCancelled()) {
                break;
            }
        }
        music->Seek(0);
    }
    // The breaks above lead here too, so the progress window goes away however the loop ends.
    progress.DestroyWindow();
}
