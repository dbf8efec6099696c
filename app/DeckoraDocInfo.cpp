// A media's settings saved beside its file (".tfo"), and the web links of its
// comment or album.
#include "app/DeckoraDoc.h"

#include "app/FileNames.h"
#include "app/Media.h"
#include "app/MediaPathResolver.h"
#include "app/MixerTableWindow.h"
#include "app/Music.h"
#include "audio/Effects.h"
#include "platform/afx/Archive.h"
#include "platform/afx/MemoryStream.h"
#include "platform/shell/ShellOpen.h"
#include "platform/win/AtomicFile.h"

#include <QUrl>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace {

bool IsExistingFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

} // namespace

std::string CDeckoraDoc::MakeInfoFileName(const std::string& mediaPath)
{
    // Only the file name's own dot counts: "/music/v1.2/track" has no extension.
    const size_t nameStart = mediaPath.find_last_of("/\\");
    const size_t dot = mediaPath.rfind('.');
    if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart))
        return mediaPath + ".tfo";
    return mediaPath.substr(0, dot) + ".tfo";
}

std::string CDeckoraDoc::GetMediaInfoFileName(const CMedia* media) const
{
    if (!media)
        return {};
    return MakeInfoFileName(MediaPathResolver::Resolve(media->GetPath()));
}

int CDeckoraDoc::SaveMediaInfo(CMedia* media)
{
    if (!media)
        return 0;
    // A stream or a file that is not where the media says has no folder to
    // write beside: the writer would make one from the address.
    const std::string mediaFile = MediaPathResolver::Resolve(media->GetPath());
    if (IsUrl(mediaFile) || !IsExistingFile(mediaFile))
        return 0;

    MemoryStream memory;
    Archive ar(memory, Archive::Storing);
    ar << kInfoMarker;
    media->Serialize(ar);
    ar.Close();
    const auto& data = memory.Data();
    using std::filesystem::perms;
    return AtomicFile::Replace(MakeInfoFileName(mediaFile),
                               std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                               perms::owner_read | perms::owner_write | perms::group_read | perms::others_read)
        ? 1
        : 0;
}

int CDeckoraDoc::LoadMediaInfo(CMedia* media)
{
    if (!media)
        return 0;
    const auto content = AtomicFile::ReadAll(GetMediaInfoFileName(media));
    if (!content)
        return 0;
    MemoryStream memory(std::vector<std::uint8_t>(content->begin(), content->end()));
    Archive ar(memory, Archive::Loading);
    std::string marker;
    try {
        marker = ar.ReadText();
    } catch (const ArchiveException&) {
        return 0; // too short even for the marker
    }
    if (marker != kInfoMarker)
        return 0;

    // What belongs to the base and to where the media is now, not to the file:
    // its id, the path the file was found by, and the slot and card it is open on.
    const std::uint32_t id = media->GetMediaId();
    const std::string path = media->GetPath();
    const bool open = media->GetOpenFlag() & 1;
    const int channel = media->GetChannel();
    const int output = media->GetOutput();
    auto* music = dynamic_cast<CMusic*>(media);
    std::vector<CEffects*> oldEffects;
    if (music)
        for (int i = 0; i < music->GetEffectChainLength(); ++i)
            oldEffects.push_back(music->GetEffect(i));

    // The media reads everything before it takes anything over: a damaged file
    // throws here and leaves it as it was.
    ar.SetObjectSchema(2);
    media->Serialize(ar);

    media->SetMediaId(id);
    media->SetPath(path);
    if (open) {
        media->SetChannel(channel);
        media->SetOutput(output);
    }
    if (music) {
        // The loaded chain replaces the old one (added after it, the old effects
        // would shadow the new ones of their slots). The engine lets go of each
        // old effect before it is freed, then gets the new ones.
        if (!oldEffects.empty())
            music->CloseEffectsWindow();
        for (CEffects* effect : oldEffects)
            music->RemoveEffect(effect);
        music->UpdateEngineEffects();
    }
    return 1;
}

std::string CDeckoraDoc::NormalizeLink(const std::string& text)
{
    for (const char* start : {"http://", "https://", "ftp://", "www"}) {
        const size_t at = text.find(start);
        if (at != std::string::npos)
            return text.substr(at);
    }
    switch (CountDots(text)) {
    case 2: return "http://" + text;
    case 3: return "ftp://" + text;
    default: return {};
    }
}

int CDeckoraDoc::OpenLink(const std::string& link)
{
    // A comment is outside text: only a web or file-transfer address leaves
    // this program, never a local file or anything the desktop would run.
    const auto blank = std::find_if(link.begin(), link.end(), [](unsigned char c) { return std::isspace(c); });
    std::string address(link.begin(), blank);
    if (address.rfind("www", 0) == 0)
        address = "http://" + address;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ftp")))
        return 0;
    return ShellOpen::Open(url.toString(QUrl::FullyEncoded).toStdString()) ? 1 : 0;
}

int CDeckoraDoc::OpenInternetLink(CMedia* media)
{
    if (!media)
        return 0;
    std::string link = NormalizeLink(media->GetComment());
    if (link.empty())
        link = NormalizeLink(media->GetAlbum());
    if (link.empty())
        return 0;
    return OpenLink(link);
}

void CDeckoraDoc::SetMediaFrameLength(CMedia* media, int ms)
{
    if (!media)
        return;
    media->SetFrameLength(ms);
    int slot = -1;
    if (CMixerTableWindow* table = StripOf(media, &slot))
        table->UpdateStripFrameLength(slot);
}
