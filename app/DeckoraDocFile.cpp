// The media-base file (".tvl"): reader, writer and the reduced writer for an
// auto-starting CD.
#include "app/DeckoraDoc.h"

#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/FileNames.h"
#include "app/Media.h"
#include "app/MessageBox.h"
#include "app/SequencerWindow.h"
#include "platform/afx/Archive.h"
#include "platform/afx/ArchiveException.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace {

// The mix fields of the file tail (fields 12 to 25), read whole before any
// of them reaches the document.
struct BaseTail {
    std::uint32_t mixStart = 0, mixEnd = 0;
    std::int32_t loop = 0, storedA = 0, storedB = 0, unlocked = 0, storedC = 0;
    std::int32_t storedD = 0, storedE = 0, storedF = 0;
    std::uint8_t storedG = 0;
    std::uint32_t frozenClock = 0;
    std::int32_t storedH = 0;
    float tempo = 0.0f;
};

// Mode 1 of the autorun writer: the path without its drive ("D:\music\a.mp3"
// gives "\music\a.mp3"). A path without a drive (a Linux path) stays whole.
std::string WithoutDrive(const std::string& path)
{
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
        return path.substr(2);
    return path;
}

} // namespace

void CDeckoraDoc::Serialize(Archive& ar)
{
    if (ar.IsLoading())
        ReadBase(ar);
    else
        WriteBase(ar);
}

void CDeckoraDoc::ReadBase(Archive& ar)
{
    std::string tag;
    try {
        tag = ar.ReadText();
    } catch (const ArchiveException&) {
        tag.clear(); // too short even for its tag
    }
    const bool oldFormat = tag == kOldBaseTag;
    if (!oldFormat && tag != kBaseTag) {
        ShowMessageBox(LoadStringResource(IDS_BAD_FILE_FORMAT), MB_OK | MB_ICONEXCLAMATION);
        m_loadErrorShown = 1;
        throw ArchiveException(ArchiveException::Generic, ar.GetFileName());
    }

    BaseId id{};
    std::string texts[5];
    if (!oldFormat) {
        ar.ReadExact(id.data(), id.size());
        for (std::string& text : texts)
            ar >> text;
    }

    // Media go into the list as they come, so the actions can name them; a
    // failure later empties the document again (the open's error path).
    std::uint32_t mediaCount = 0;
    ar >> mediaCount;
    std::unordered_set<const CMedia*> listed;
    for (std::uint32_t i = 0; i < mediaCount; ++i) {
        CMedia* media = nullptr;
        ar >> media;
        if (!media)
            continue;
        // A media stored once and named again would have two owners.
        if (!listed.insert(media).second)
            throw ArchiveException(ArchiveException::BadIndex, ar.GetFileName());
        media->SetListIndex(static_cast<int>(m_mediaList.size()));
        m_mediaList.push_back(media);
    }

    m_sequence.SetOwner(this);
    m_sequence.SetOwnSequence(1);
    m_sequence.ReadActions(ar); // actions of unknown media are dropped

    BaseTail t;
    ar >> t.mixStart >> t.mixEnd >> t.loop >> t.storedA >> t.storedB >> t.unlocked >> t.storedC;
    ar >> t.storedD >> t.storedE >> t.storedF >> t.storedG >> t.frozenClock >> t.storedH >> t.tempo;

    std::int32_t slotCount = 0, slotWord = 0;
    ar >> slotCount >> slotWord;
    std::int32_t slotIds[kChannelSlots];
    std::fill(std::begin(slotIds), std::end(slotIds), -1);
    for (std::int32_t i = 0; i < slotCount; ++i) {
        std::int32_t slotId = -1;
        ar >> slotId;
        if (i < kChannelSlots)
            slotIds[i] = slotId; // entries beyond the sixteenth are read and ignored
    }

    // The whole file is read: only now does the document take it over.
    if (oldFormat) {
        NewBaseId();
        m_headerTexts[4].clear(); // texts 0 to 3 stay as for a new base
    } else {
        m_baseId = id;
        for (int i = 0; i < 5; ++i)
            m_headerTexts[i] = std::move(texts[i]);
    }
    m_mixStart = t.mixStart;
    m_mixEnd = t.mixEnd;
    m_loop = t.loop;
    m_storedB = t.storedB;
    m_unlocked = t.unlocked;
    m_storedC = t.storedC;
    m_storedD = t.storedD;
    m_storedE = t.storedE;
    m_storedF = t.storedF;
    m_storedG = t.storedG;
    m_storedH = t.storedH;
    m_tempo = t.tempo;
    m_frozenClock = 0;
    m_storedA = 1;
    m_slotWord = slotWord;

    // The channel count is set before the slots load, so each media lands in
    // the slot of its channel under the base's own count.
    SetChannelCount(slotCount);
    ClearChannelSlots();
    for (int i = 0; i < kChannelSlots && i < slotCount; ++i) {
        if (slotIds[i] == -1)
            continue;
        CMedia* media = FindMediaById(static_cast<std::uint32_t>(slotIds[i]));
        if (!media)
            continue;
        m_channelSlots[i] = media;
        if (m_loadSlotsOnOpen)
            LoadSlotMedia(media);
    }
}

void CDeckoraDoc::LoadSlotMedia(CMedia* media)
{
    LoadMediaIntoChannel(media, 0);
    if (m_pApp && m_pApp->m_settings.autoCue)
        media->ProcessBuffer(m_pApp->m_settings.autoCue, m_pApp->m_settings.cueTime, m_pApp->m_settings.cueDb);
    AutoDetectBpm(media);
    AutoMatchBpm(media);
}

void CDeckoraDoc::WriteBase(Archive& ar)
{
    WriteBaseHeader(ar);
    const auto count = std::count_if(m_mediaList.begin(), m_mediaList.end(), [](const CMedia* m) { return m != nullptr; });
    ar << static_cast<std::uint32_t>(count);
    for (const CMedia* media : m_mediaList)
        if (media)
            ar << static_cast<const SerialObject*>(media);
    m_sequence.WriteActions(ar);
    WriteBaseTail(ar);
}

void CDeckoraDoc::WriteBaseHeader(Archive& ar)
{
    ar << kBaseTag;
    WriteBaseId(ar);
    for (const std::string& text : m_headerTexts)
        ar << text;
}

void CDeckoraDoc::WriteBaseTail(Archive& ar)
{
    ar << m_mixStart << m_mixEnd << static_cast<std::int32_t>(m_loop) << m_storedA << m_storedB
       << static_cast<std::int32_t>(m_unlocked) << m_storedC;
    ar << m_storedD << m_storedE << m_storedF << m_storedG << m_frozenClock << m_storedH << m_tempo;
    // Never more entries than there are slots.
    const int count = GetChannelCount();
    const int n = count >= 2 && count <= kChannelSlots ? count : 4;
    ar << static_cast<std::int32_t>(n) << m_slotWord;
    for (int i = 0; i < n; ++i) {
        const CMedia* media = m_channelSlots[i];
        ar << (media ? static_cast<std::int32_t>(media->GetMediaId()) : std::int32_t{-1});
    }
}

int CDeckoraDoc::SaveForAutorun(Archive& ar, std::vector<CMedia*>& list, int mode)
{
    if (ar.IsLoading())
        return 1;
    if (m_sequence.GetSize() == 0)
        return 0;
    WriteBaseHeader(ar);

    for (int i = 0; i < m_sequence.GetSize(); ++i) {
        const CAction* action = m_sequence.GetAt(i);
        CMedia* media = action ? action->GetMedia() : nullptr;
        if (media && std::find(list.begin(), list.end(), media) == list.end())
            list.push_back(media);
    }

    ar << static_cast<std::uint32_t>(list.size());
    for (CMedia* media : list) {
        const std::string own = media->GetPath();
        const std::string stored = mode == 0 ? GetFileNamePart(own) : mode == 1 ? WithoutDrive(own) : own;
        media->SetPath(stored);
        try {
            ar << static_cast<const SerialObject*>(media);
        } catch (...) {
            media->SetPath(own);
            throw;
        }
        media->SetPath(own);
    }
    m_sequence.WriteActions(ar);
    WriteBaseTail(ar);
    return 1;
}

std::string CDeckoraDoc::GetSequenceFileName(int save) const
{
    return m_sequence.GetSequenceFileName(GetTitle(), save ? 1 : 0, GetDirectoryPart(m_pathName));
}

int CDeckoraDoc::LoadSequence(const std::string& path)
{
    // The file already loaded: reading it again would undo the edits since.
    if (path == m_sequence.GetFilePath())
        return 1;
    // The actions about to go may be queued or playing.
    StopMix();
    const int result = m_sequence.LoadFile(path, 1);
    if (result == CMixSequence::kLoadOk)
        m_sequence.SetFilePath(path);
    // Whatever was read, the new mix starts at its beginning.
    m_mixStart = 0;
    SetMixLength(static_cast<std::uint32_t>(std::max(m_sequence.GetTotalLength(), 0)));
    m_frozenClock = 0;
    UpdateTimeDisplay();
    if (m_pApp && m_pApp->m_pActionView)
        static_cast<CDocumentView*>(m_pApp->m_pActionView)->OnUpdate(nullptr, kHintReload, nullptr);
    return result == CMixSequence::kLoadOk ? 1 : 0;
}

int CDeckoraDoc::SaveSequence(const std::string& path)
{
    if (m_sequence.SaveFile(path))
        return 1;
    ShowMessageBox("The mix sequence could not be written to \"" + path + "\".", MB_OK | MB_ICONEXCLAMATION);
    return 0;
}
