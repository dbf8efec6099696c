#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Archive;
class CAction;
class CMedia;

// The document's mix: its actions in start-time order (owned), the texts and
// values that travel with a sequence file, and that file's reader and writer.
// Used on the UI thread only.
class CMixSequence {
public:
    using BaseId = std::array<uint8_t, 16>;

    // What the sequence needs of the document that owns its media.
    class Owner {
    public:
        enum class Prompt { Ok, YesNo };

        virtual CMedia* FindMediaById(uint32_t id) = 0;
        virtual BaseId GetBaseId() const = 0;
        // Shows string stringId (its text given) with an optional detail line;
        // true for OK or Yes.
        virtual bool AskUser(int stringId, const std::string& text, const std::string& detail, Prompt prompt) = 0;

    protected:
        ~Owner() = default;
    };

    // Messages of the sequence file reader.
    static constexpr int kMsgBadFile = 61258;
    static constexpr int kMsgNotSequence = 61259;
    static constexpr int kMsgOtherBase = 61260;
    static constexpr int kMsgActionsDropped = 61261;
    static constexpr const char* kTextBadFile = "Bad sequence file";
    static constexpr const char* kTextNotSequence = "not a sequence file";
    static constexpr const char* kTextOtherBase = "the sequence is not attached to the database continue ?";
    static constexpr const char* kTextActionsDropped = "problem in file sequence ";

    // Results of LoadFile.
    static constexpr int kLoadOk = 0;
    static constexpr int kLoadCannotOpen = -1;   // also a damaged or truncated file
    static constexpr int kLoadOtherBase = -2;
    static constexpr int kLoadNotSequence = -3;
    static constexpr int kLoadRefused = -4;

    static constexpr const char* kExtension = ".tsq";

    CMixSequence();
    ~CMixSequence();
    CMixSequence(const CMixSequence&) = delete;
    CMixSequence& operator=(const CMixSequence&) = delete;

    // Clears the owner, the flags, values and texts 1 to 4 and the file path;
    // texts 5 and 6 and the actions stay.
    void Reset();
    void RemoveAll();

    // A plain copy of the action (a voice action becomes a plain one) without
    // the mixer mark, at the index (clamped to the array); 0 for a null action.
    int InsertCopyAt(int index, const CAction* action);
    // A copy at its start-time place: before the first action whose start minus
    // the offset is at least the new start. -1 when an action with the same
    // start, media and type is already there.
    int AddSorted(const CAction* action, int offset);
    // Takes the action out without deleting it: the caller owns it (null for
    // an index outside the array). InsertAt puts an owned action back.
    CAction* TakeAt(int index);
    // Takes ownership of the action at the index (clamped to the array).
    void InsertAt(int index, CAction* action);
    // Deletes the action; with closeGap the following actions move up so that
    // the next one takes its start.
    void RemoveAt(int index, int closeGap);
    // Adds delta to the starts of [first, end), not below 0.
    void ShiftFrom(int first, int end, int delta);
    int RemoveMediaActions(const CMedia* media);
    int IsOutOfOrder(int index, int time) const;
    // End of the last-ending action; a Play ends at the first Stop, Pause or Cue
    // of its media that follows it. Stored and returned.
    int GetTotalLength();

    // The action section of a media base or sequence file: count, then media id
    // and action object for each. Reading needs the owner; it keeps the actions
    // whose media the owner has and returns 0 when it dropped any (or has no
    // owner). Reading is all or nothing: an archive error leaves the sequence
    // as it was.
    int ReadActions(Archive& ar);
    int WriteActions(Archive& ar) const;
    // ReadActions when loading, WriteActions when storing.
    int Serialize(Archive& ar);

    // Reads a ".tsq" file: 0, or kLoadCannotOpen, kLoadOtherBase,
    // kLoadNotSequence, kLoadRefused. The messages and questions go to the owner
    // when verbose. A refused, damaged or truncated file leaves the sequence as
    // it was (except a refusal after dropped actions, which keeps what was read).
    int LoadFile(const std::string& path, int verbose);
    // Writes a ".tsq" file in one piece (an existing file is replaced only when
    // the whole new one is written); 1, or 0 when it could not be written.
    int SaveFile(const std::string& path);

    // A name for the sequence file dialogs. baseTitle is the document title;
    // folder is where the names are checked (the media base's folder).
    // Mode 0: "<base>_*.tsq"; other modes: the first free "<base>_seq<i>.tsq"
    // for the base's own sequence, else the file path.
    std::string GetSequenceFileName(const std::string& baseTitle, int mode, const std::string& folder) const;

    int GetSize() const { return static_cast<int>(m_actions.size()); }
    CAction* GetAt(int index) const;
    // Replaces the entry without deleting the old one (the sequencer view
    // reorders the sequence's own actions).
    void SetAt(int index, CAction* action);

    Owner* GetOwner() const { return m_owner; }
    void SetOwner(Owner* owner) { m_owner = owner; }
    int IsOwnSequence() const { return m_ownSequence; }
    void SetOwnSequence(int own) { m_ownSequence = own; }
    const std::string& GetFilePath() const { return m_filePath; }
    void SetFilePath(const std::string& path) { m_filePath = path; }
    const BaseId& GetFileBaseId() const { return m_fileBaseId; }
    const BaseId& GetSequenceBlock() const { return m_block; }
    void SetSequenceBlock(const BaseId& block) { m_block = block; }
    // Texts 1 to 6.
    const std::string& GetText(int i) const { return m_texts[i - 1]; }
    void SetText(int i, const std::string& text) { m_texts[i - 1] = text; }
    // Stored values 1 to 4.
    int32_t GetValue(int i) const { return m_values[i - 1]; }
    void SetValue(int i, int32_t value) { m_values[i - 1] = value; }
    // The length last computed by GetTotalLength.
    int GetStoredTotalLength() const { return m_totalLength; }

private:
    // Reads a section into new actions; nothing changes on error.
    int ReadActionList(Archive& ar, std::vector<CAction*>& out);

    Owner* m_owner = nullptr;
    std::string m_texts[6];
    std::string m_filePath;
    int32_t m_values[4] = {0, 0, 0, 0};
    int32_t m_totalLength = 0;
    BaseId m_block{};
    BaseId m_fileBaseId{};
    int m_ownSequence = 0;
    std::vector<CAction*> m_actions;
};
