// The strip's exchange with the companion loop program: the frame it plays
// (with its samples) or a part of its song, sent over the companion link.
#include "desk/strip/ChannelStrip.h"

#include "app/DeckoraApp.h"
#include "app/Media.h"
#include "app/Music.h"
#include "audio/DeckEngine.h"
#include "audio/PcmStream.h"
#include "audio/TimeEdit.h"
#include "desk/strip/CompanionRecord.h"
#include "desk/strip/StripDialogs.h"
#include "platform/win/CopyDataLink.h"

#include <algorithm>

namespace {

constexpr int kSendFrame = 32270, kSendSong = 32271;

// Where the engine stands now: from the play cursor while it plays or pauses, else its stored position.
int EnginePosition(CDeckEngine& engine)
{
    if (engine.m_playing || engine.m_paused)
        return engine.CursorToPosition(static_cast<std::uint32_t>(engine.GetPlayCursor()));
    return engine.m_storedPosition;
}

} // namespace

std::string CChannelStrip::s_companionName = "Rondeq Communication";
int CChannelStrip::s_companionTimeoutMs = CopyDataLink::kDefaultTimeoutMs;

int CChannelStrip::SendToCompanion(int command)
{
    if (command != kSendFrame && command != kSendSong)
        return 0;
    // With no media the cast gives null and nothing is sent. SendFrame and SendSong rely on the
    // engine tested here.
    auto* music = dynamic_cast<CMusic*>(m_media);
    if (!music || music->GetKind() != CMedia::kMusic || !music->GetEngine())
        return 0;
    // The link is opened before either record is built, so when it does not open the user is not
    // shown the song dialog.
    CopyDataLink link(QString::fromStdString(s_companionName), s_companionTimeoutMs);
    if (!link.Open())
        return 0;
    return command == kSendFrame ? SendFrame(link, *music) : SendSong(link, *music);
}

int CChannelStrip::SendFrame(CopyDataLink& link, CMusic& music)
{
    CDeckEngine& engine = *music.GetEngine();
    if (!engine.m_stream || !engine.m_stream->GetFormat())
        return 0;
    const PcmWaveFormat& format = *engine.m_stream->GetFormat();
    const int align = std::max(1, static_cast<int>(format.blockAlign));
    // Only whole sample blocks are sent: 1003 frame bytes with a block of 4 give 250 * 4 = 1000.
    // The lower bound of 1 on align keeps this division from failing on a block size of 0.
    const int n = static_cast<int>(engine.m_frameBytes) / align * align;
    const bool paused = music.IsPaused();
    // This comes before the stream figures and samples are read below, so they describe the frame
    // after the refill; a paused engine is left as it is.
    if (!paused)
        engine.RefillToCursor();

    CCompanionRecord::Frame f;
    f.title = music.GetTitle();
    f.path = music.GetPath();
    f.positionMs = music.GetAbsolutePosition();
    f.streamedMs = static_cast<int>(engine.BytesToMs(engine.m_streamedBytes));
    // A frame longer than what was streamed starts at 0: 500 ms streamed and a frame of 800 ms
    // give 0, not -300.
    f.frameStartMs = std::max(0, f.streamedMs - engine.m_frameLength);
    f.streamLengthMs = engine.m_streamLength;
    f.tagTempo = music.GetTagTempo();
    f.frameLengthText = music.GetFrameLengthText();
    f.pitch = music.GetPitch();
    f.volume = music.GetVolume();
    f.balance = music.GetBalance();
    f.loop = music.IsLooping();
    f.format = {format.formatTag, format.channels, format.samplesPerSec, format.avgBytesPerSec,
                format.blockAlign, format.bitsPerSample, format.extraSize};
    // The record is built without samples and CopyFrameData writes them in behind the header, so n
    // must be the same in both calls.
    std::vector<std::uint8_t> record = CCompanionRecord::BuildFrame(f, nullptr, n);
    // Read before the copy and the send, so the difference taken afterwards covers both.
    const int before = paused ? 0 : EnginePosition(engine);
    if (n)
        engine.CopyFrameData(reinterpret_cast<char*>(record.data() + CCompanionRecord::kFrameHeader),
                             static_cast<int>(engine.m_writePosition), n);
    link.Send(CCompanionRecord::kFrameId, record.data(), static_cast<std::uint32_t>(record.size()));

    // What played while the companion read the frame, so it can join in step.
    const int64_t played = paused ? engine.GetFrameCursor()
                                  : engine.MsToBytes(std::max(0, EnginePosition(engine) - before));
    // The amount travels in the message id itself, with no data: 1000 played bytes give kPlayedId
    // + 1000. A position that moved backwards meanwhile counts as 0.
    return link.Send(CCompanionRecord::kPlayedId + static_cast<std::uint64_t>(std::max<int64_t>(0, played)), nullptr, 0);
}

int CChannelStrip::SendSong(CopyDataLink& link, CMusic& music)
{
    CStripDialogs* dialogs = Dialogs();
    if (!dialogs)
        return 0;
    // A reference into the app, so the answers come up again the next time. The dialog works on
    // the copies in s, and a cancel leaves these values untouched.
    CDeckoraApp::SongSendValues& kept = m_app->m_songSend;
    CCompanionRecord::Song s;
    s.parts = kept.parts;
    s.beatsPerPart = kept.beatsPerPart;
    s.saveParts = kept.saveParts;
    std::string start = CTimeEdit(music.GetAbsolutePosition()).GetNoHoursText();
    if (!dialogs->AskSongToSend(this, start, s.parts, s.beatsPerPart, s.saveParts))
        return 1;
    kept = {s.parts, s.beatsPerPart, s.saveParts};
    s.title = music.GetTitle();
    s.path = music.GetPath();
    s.startMs = CTimeEdit(start).GetMs();
    s.tagTempo = music.GetTagTempo();
    s.pitch = music.GetPitch();
    const std::vector<std::uint8_t> record = CCompanionRecord::BuildSong(s);
    return link.Send(CCompanionRecord::kSongId, record.data(), static_cast<std::uint32_t>(record.size()));
}
