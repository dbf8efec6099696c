/*
 * Holds the timed actions of a mix and owns them: inserting hands an action over, TakeAt gives it
 * back, and removing deletes it. The edits work by index and rely on a list ordered by start time,
 * which InsertAt does not enforce. Reading needs the owner, which finds each action's media by id;
 * LoadFile gathers everything in locals and swaps it in at the end, while SaveFile builds the
 * whole file in memory before it replaces the one on disk.
 */
#include "app/MixSequence.h"

#include "app/Action.h"
#include "app/ActionVoice.h"
#include "app/Media.h"
#include "platform/afx/Archive.h"
#include "platform/afx/FileException.h"
#include "platform/afx/FileStream.h"
#include "platform/afx/MemoryStream.h"
#include "platform/win/AtomicFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unordered_set>

// Voice actions are only ever made by class name while reading; naming the
// classes here keeps them in the program when the sequence is linked in.
extern const RuntimeClass* const g_sequenceActionClasses[2];
const RuntimeClass* const g_sequenceActionClasses[2] = {RUNTIME_CLASS_OF(CAction), RUNTIME_CLASS_OF(CActionVoice)};

namespace {

const char kHeader[] = "TLsq\n";

// Sums of starts and lengths are made in 64 bits and brought back here, so 2147483647 + 1 stays
// 2147483647 instead of turning negative.
int ClampToInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The cause, with the file name, for the line under the message.
std::string Detail(const std::exception& e)
{
    return e.what();
}

} // namespace

CMixSequence::CMixSequence()
{
    m_actions.reserve(100);
    Reset();
}

CMixSequence::~CMixSequence()
{
    RemoveAll();
}

// Leaves the actions alone; RemoveAll frees those. The owner is dropped too, so reading and
// loading are refused until one is set again.
void CMixSequence::Reset()
{
    m_owner = nullptr;
    m_ownSequence = 0;
    m_totalLength = 0;
    std::fill(std::begin(m_values), std::end(m_values), 0);
    m_block.fill(0);
    m_fileBaseId.fill(0);
    for (int i = 0; i < 4; ++i)
        m_texts[i].clear();
    m_filePath.clear();
}

void CMixSequence::RemoveAll()
{
    for (CAction* action : m_actions)
        delete action;
    m_actions.clear();
}

CAction* CMixSequence::GetAt(int index) const
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return m_actions[static_cast<size_t>(index)];
}

// The action that stood there is not deleted, so the caller must already have charge of it. With
// an index out of range nothing is stored and the new action stays the caller's.
void CMixSequence::SetAt(int index, CAction* action)
{
    if (index >= 0 && index < GetSize())
        m_actions[static_cast<size_t>(index)] = action;
}

void CMixSequence::InsertAt(int index, CAction* action)
{
    // An index past the end appends, a negative one inserts at the front.
    index = std::clamp(index, 0, GetSize());
    m_actions.insert(m_actions.begin() + index, action);
}

CAction* CMixSequence::TakeAt(int index)
{
    CAction* action = GetAt(index);
    if (action)
        m_actions.erase(m_actions.begin() + index);
    return action;
}

int CMixSequence::InsertCopyAt(int index, const CAction* action)
{
    if (!action)
        return 0;
    // A plain action, so that a voice action is kept as an action of its type.
    auto* copy = new CAction(CAction::kPlay, nullptr);
    copy->CopyFrom(*action);
    // Cleared on the copy only; the caller's action keeps its flag.
    copy->SetTypeWord(copy->GetTypeWord() & ~CAction::kFromMixer);
    InsertAt(index, copy);
    return 1;
}

// Inserts a copy at its place by start time and gives the index, or -1 when the same media already
// has an action of that type at that start. The offset lets the new action pass entries that start
// a little later: with starts 0, 500, 1000, a new start of 450 and an offset of 100, 500 counts as
// 400 and is passed, 1000 counts as 900, so the index is 2. With offset 0 it would be 1.
int CMixSequence::AddSorted(const CAction* action, int offset)
{
    if (!action)
        return -1;
    const int start = action->GetStart();
    // Every action of the same start is checked, not only those before the
    // place found: an equal action may follow another one of that start.
    for (const CAction* a : m_actions) {
        if (a->GetStart() == start && a->GetMedia() == action->GetMedia() && a->GetType() == action->GetType())
            return -1;
    }
    int index = GetSize();
    for (int i = 0; i < GetSize(); ++i) {
        if (static_cast<int64_t>(m_actions[static_cast<size_t>(i)]->GetStart()) - offset >= start) {
            index = i;
            break;
        }
    }
    return InsertCopyAt(index, action) ? index : -1;
}

void CMixSequence::RemoveAt(int index, int closeGap)
{
    CAction* action = GetAt(index);
    if (!action)
        return;
    // The following action moves to the start of the removed one and the rest keep their distance
    // to it: removing 1000 before 3000 and 5000 shifts by -2000, leaving 1000 and 3000. An action
    // without length closes no gap, nor does one that shares its start with the next.
    if (closeGap && action->GetLength() != 0 && index + 1 < GetSize()) {
        const CAction* next = m_actions[static_cast<size_t>(index + 1)];
        if (next->GetStart() != action->GetStart())
            ShiftFrom(index + 1, GetSize(), ClampToInt(static_cast<int64_t>(action->GetStart()) - next->GetStart()));
    }
    delete action;
    m_actions.erase(m_actions.begin() + index);
}

// Moves the actions from first up to, but not including, end. Starts stop at 0: 300 moved by -500
// becomes 0, so actions near the front can lose their distance to each other.
void CMixSequence::ShiftFrom(int first, int end, int delta)
{
    first = std::max(first, 0);
    end = std::min(end, GetSize());
    for (int i = first; i < end; ++i) {
        CAction* a = m_actions[static_cast<size_t>(i)];
        a->SetStart(ClampToInt(std::max<int64_t>(0, static_cast<int64_t>(a->GetStart()) + delta)));
    }
}

int CMixSequence::RemoveMediaActions(const CMedia* media)
{
    if (!media)
        return 0;
    int count = 0;
    // From the back, so an erase only moves entries that were already checked.
    for (int i = GetSize() - 1; i >= 0; --i) {
        if (m_actions[static_cast<size_t>(i)]->GetMedia() == media) {
            delete m_actions[static_cast<size_t>(i)];
            m_actions.erase(m_actions.begin() + i);
            ++count;
        }
    }
    return count;
}

// Tells whether the action at index would break the order if it started at time. Equal starts are
// in order: between neighbours at 1000 and 3000, both 1000 and 3000 are accepted. At either end of
// the list the missing neighbour sets no limit.
int CMixSequence::IsOutOfOrder(int index, int time) const
{
    const CAction* previous = GetAt(index - 1);
    const CAction* next = GetAt(index + 1);
    if (previous && time < previous->GetStart())
        return 1;
    if (next && next->GetStart() < time)
        return 1;
    return 0;
}

// Gives the latest end of any action and keeps it in m_totalLength.
int CMixSequence::GetTotalLength()
{
    int64_t total = 0;
    const int count = GetSize();
    for (int i = count - 1; i >= 0; --i) {
        const CAction* a = m_actions[static_cast<size_t>(i)];
        int64_t end = static_cast<int64_t>(a->GetStart()) + a->GetLength();
        if (end <= total)
            continue;
        // A play lasts until the first later action that ends it. A play at 1000 of length 5000
        // would end at 6000; a stop of the same media at 4000 with length 500 makes that 4500.
        if (a->GetType() == CAction::kPlay) {
            for (int j = i + 1; j < count; ++j) {
                const CAction* b = m_actions[static_cast<size_t>(j)];
                // Relies on the order by start: past the play's own end nothing further on can cut
                // it short.
                if (b->GetStart() > end)
                    break;
                if (b->GetMedia() == a->GetMedia() && b->EndsPlay()) {
                    end = static_cast<int64_t>(b->GetStart()) + b->GetLength();
                    break;
                }
            }
        }
        total = std::max(total, end);
    }
    m_totalLength = ClampToInt(total);
    return m_totalLength;
}

// Reads a count, then an id and an action for each entry. Gives 1 when all were kept, 0 when some
// were dropped for want of a media. If reading throws, the actions gathered so far are freed and
// out is unchanged. The owner must be set.
int CMixSequence::ReadActionList(Archive& ar, std::vector<CAction*>& out)
{
    std::vector<CAction*> kept;
    // Dropped actions live until the section is read: a later object tag may
    // still name one of them.
    std::vector<CAction*> dropped;
    std::unordered_set<const CAction*> seen;
    bool droppedAny = false;
    auto freeAll = [&] {
        for (CAction* a : kept)
            delete a;
        for (CAction* a : dropped)
            delete a;
    };
    try {
        uint32_t count = 0;
        ar >> count;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t id = 0;
            CAction* action = nullptr;
            ar >> id >> action;
            if (!action) {
                droppedAny = true;
                continue;
            }
            // Each action is written once; a second reference would give one
            // action two owners.
            if (!seen.insert(action).second)
                throw ArchiveException(ArchiveException::BadIndex, ar.GetFileName());
            CMedia* media = id != 0 ? m_owner->FindMediaById(id) : nullptr;
            if (media) {
                action->SetMedia(media);
                kept.push_back(action);
            } else {
                dropped.push_back(action);
                droppedAny = true;
            }
        }
    } catch (...) {
        freeAll();
        throw;
    }
    const bool allKept = !droppedAny;
    for (CAction* a : dropped)
        delete a;
    out = std::move(kept);
    return allKept ? 1 : 0;
}

int CMixSequence::ReadActions(Archive& ar)
{
    if (!m_owner)
        return 0;
    std::vector<CAction*> actions;
    const int result = ReadActionList(ar, actions);
    // Appended to what the sequence holds, and only after the whole section was read.
    m_actions.insert(m_actions.end(), actions.begin(), actions.end());
    return result;
}

int CMixSequence::WriteActions(Archive& ar) const
{
    ar << static_cast<uint32_t>(m_actions.size());
    for (const CAction* action : m_actions) {
        const CMedia* media = action->GetMedia();
        // The id goes before its action, the order ReadActionList expects. An action without a
        // media is written with id 0 and is dropped when read back.
        ar << (media ? media->GetMediaId() : 0u);
        ar << static_cast<const SerialObject*>(action);
    }
    return 1;
}

int CMixSequence::Serialize(Archive& ar)
{
    return ar.IsLoading() ? ReadActions(ar) : WriteActions(ar);
}

// Loads a sequence file in place of the present content. With verbose 0 nothing is shown or asked:
// a sequence made for another base is then accepted, as are dropped actions.
int CMixSequence::LoadFile(const std::string& path, int verbose)
{
    using Prompt = Owner::Prompt;
    if (!m_owner)
        return kLoadRefused;

    FileStream file;
    FileException openError(FileException::None, 0, path);
    if (!file.Open(path, FileStream::ModeRead, &openError)) {
        if (verbose)
            m_owner->AskUser(kMsgBadFile, kTextBadFile, Detail(openError), Prompt::Ok);
        return kLoadCannotOpen;
    }
    Archive ar(file, Archive::Loading, 4096);

    std::string header;
    try {
        header = ar.ReadText();
    } catch (const std::exception&) {
        // A file too short or too odd for a text read is reported as not being a sequence, not as
        // a damaged one.
        header.clear();
    }
    if (header != kHeader) {
        if (verbose)
            m_owner->AskUser(kMsgNotSequence, kTextNotSequence, path, Prompt::Ok);
        return kLoadNotSequence;
    }

    // Everything is read before the sequence changes, so a damaged file leaves
    // it as it was.
    BaseId block{}, fileBaseId{};
    std::string texts[6];
    int32_t totalLength = 0;
    int32_t values[4] = {0, 0, 0, 0};
    std::vector<CAction*> actions;
    int allKept = 1;
    try {
        // The order of these reads mirrors the writes in SaveFile; a change to one needs the same
        // change in the other.
        ar.ReadExact(block.data(), block.size());
        ar.ReadExact(fileBaseId.data(), fileBaseId.size());
        // Asked before any action is read, so a No can return with nothing to free.
        if (fileBaseId != m_owner->GetBaseId() && verbose &&
            !m_owner->AskUser(kMsgOtherBase, kTextOtherBase, path, Prompt::YesNo))
            return kLoadOtherBase;
        for (std::string& text : texts)
            ar >> text;
        ar >> totalLength;
        for (int32_t& value : values)
            ar >> value;
        allKept = ReadActionList(ar, actions);
    } catch (const std::exception& e) {
        if (verbose)
            m_owner->AskUser(kMsgBadFile, kTextBadFile, Detail(e), Prompt::Ok);
        return kLoadCannotOpen;
    }

    // From here on nothing is read from the file, so the old actions can go.
    RemoveAll();
    m_actions = std::move(actions);
    m_block = block;
    m_fileBaseId = fileBaseId;
    for (int i = 0; i < 6; ++i)
        m_texts[i] = std::move(texts[i]);
    m_totalLength = totalLength;
    std::copy(std::begin(values), std::end(values), std::begin(m_values));

    // The swap is already done here: a No changes only the answer, and the sequence holds the
    // actions that were kept.
    if (!allKept && verbose && !m_owner->AskUser(kMsgActionsDropped, kTextActionsDropped, path, Prompt::YesNo))
        return kLoadRefused;
    return kLoadOk;
}

int CMixSequence::SaveFile(const std::string& path)
{
    MemoryStream memory;
    try {
        Archive ar(memory, Archive::Storing);
        ar << kHeader;
        ar.Write(m_block.data(), m_block.size());
        // The id of the owner's present base is written, not the one remembered from the last
        // load.
        const BaseId baseId = m_owner ? m_owner->GetBaseId() : BaseId{};
        ar.Write(baseId.data(), baseId.size());
        for (const std::string& text : m_texts)
            ar << text;
        ar << static_cast<int32_t>(GetTotalLength());
        for (int32_t value : m_values)
            ar << value;
        WriteActions(ar);
        // Closed before the bytes are taken from memory, so nothing is left behind in the archive.
        ar.Close();
    } catch (const std::exception&) {
        return 0;
    }
    const auto& data = memory.Data();
    const std::string_view content(reinterpret_cast<const char*>(data.data()), data.size());
    using std::filesystem::perms;
    // Written by its owner, readable by everyone.
    return AtomicFile::Replace(path, content, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read)
               ? 1
               : 0;
}

// Mode 0 gives a search pattern, "party_*" plus the extension for a base titled "party.x".
// Otherwise a sequence that is not the base's own keeps its file path, and an own one gets the
// first free number: with _seq1 and _seq2 in the folder, _seq3. That name comes back without the
// folder.
std::string CMixSequence::GetSequenceFileName(const std::string& baseTitle, int mode, const std::string& folder) const
{
    const size_t dot = baseTitle.rfind('.');
    const std::string base = dot == std::string::npos ? baseTitle : baseTitle.substr(0, dot);
    if (mode == 0)
        return base + "_*" + kExtension;
    if (!m_ownSequence)
        return m_filePath;
    for (int i = 1; i <= 65000; ++i) {
        std::string name = base + "_seq" + std::to_string(i) + kExtension;
        const std::filesystem::path where = folder.empty() ? std::filesystem::path(name)
                                                           : std::filesystem::path(folder) / name;
        std::error_code ec;
        if (!std::filesystem::exists(where, ec))
            return name;
    }
    // With all 65000 numbers taken, the bare title is returned, without number or extension.
    return base;
}
