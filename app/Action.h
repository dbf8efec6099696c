#pragma once
#include "app/Fade.h"
#include "app/Mesure.h"
#include "audio/TimeEdit.h"
#include "platform/afx/SerialObject.h"

#include <cstdint>
#include <string>

class CMedia;
class CSoundCard;

// One timed event of the mix: a type, up to four typed parameters, a start and
// a length on the mix clock, and the media it applies to (not owned).
class CAction : public SerialObject {
    SERIAL_DECLARE(CAction)

public:
    // Action types (bits 0-11 of the type word).
    enum Type : int {
        kNone = 0,
        kPlay = 1,
        kStop = 2,
        kClose = 3,
        kVol = 4,
        kPan = 5,
        kPause = 6,
        kEff = 7,
        kControler = 8,
        kFrameEff = 9,
        kEndOfPlay = 11,
        kFadeOutStep = 12,
        kVoice = 13,
        kMove = 14,
        kFrame = 15,
        kBass = 16,
        kMid = 17,
        kTreb = 18,
        kOut = 19,
        kGain = 21,
        kSeek = 22,
        kFadeInStep = 23,
        kPitch = 24,
        kMasterFadeIn = 25,
        kMasterFadeOut = 26,
        kPitchBend = 27,
        kCrossFade = 28,
        kCue = 29,
        kFrameBeat = 30,
        kEffVol = 31,
    };
    static constexpr int kTypeCount = 32;
    static constexpr uint32_t kTypeMask = 0x0FFF;
    // The operation came from the control that shows the value: the handler does
    // not move that control back.
    static constexpr uint32_t kFromMixer = 0x4000;
    // Queued from the mix sequence rather than a live operation.
    static constexpr uint32_t kFromSequence = 0x8000;

    // Value kinds of the parameter columns.
    enum Kind : int {
        kKindVolume = 1,
        kKindPan = 2,
        kKindTime = 3,
        kKindEqLevel = 4,
        kKindPitch = 5,
        kKindOutput = 6,
        kKindEffectSlot = 7,
        kKindEffectVolume = 8,
        kKindBeats = 9,
        kKindGain = 10,
        kKindOnOff = 11,
        kKindControl = 12,
    };

    struct Column {
        const char* name;
        int kind;
    };
    struct TypeInfo {
        int recordable;
        int icon;
        const char* name;   // null for internal types
        int columnCount;
        Column columns[4];
    };
    struct KindInfo {
        int minimum;
        int maximum;
        int isFloat;   // stored as a 32-bit float
    };

    // The row of a type; types beyond the table get an empty row.
    static const TypeInfo& GetTypeInfo(int type);
    // The range of a kind, or null for an unknown kind.
    static const KindInfo* GetKindInfo(int kind);

    explicit CAction(uint32_t typeWord = kPlay, CMedia* media = nullptr);

    // Copies everything but the two texts.
    void CopyFrom(const CAction& other);

    uint32_t GetTypeWord() const { return m_typeWord; }
    void SetTypeWord(uint32_t word) { m_typeWord = word; }
    int GetType() const { return static_cast<int>(m_typeWord & kTypeMask); }
    CMedia* GetMedia() const { return m_media; }
    void SetMedia(CMedia* media) { m_media = media; }
    // The output a master fade acts on (those actions have no media); not owned.
    CSoundCard* GetTargetCard() const { return m_card; }
    void SetTargetCard(CSoundCard* card) { m_card = card; }

    // Raw parameters: integers, or the bits of a float for the float kinds.
    int32_t GetParam(int i) const { return static_cast<int32_t>(m_params[i]); }
    void SetParam(int i, int32_t value) { m_params[i] = static_cast<uint32_t>(value); }
    float GetParamFloat(int i) const;
    void SetParamFloat(int i, float value);
    uint32_t GetParamRaw(int i) const { return m_params[i]; }
    void SetParamRaw(int i, uint32_t bits) { m_params[i] = bits; }

    int GetStart() const { return m_start; }
    void SetStart(int ms) { m_start = ms; }
    int GetLength() const { return m_length; }
    void SetLength(int ms) { m_length = ms; }
    int GetRow() const { return m_row; }
    void SetRow(int row) { m_row = row; }

    CMesure& GetStartMesure() { return m_startMesure; }
    const CMesure& GetStartMesure() const { return m_startMesure; }
    CMesure& GetLengthMesure() { return m_lengthMesure; }
    const CMesure& GetLengthMesure() const { return m_lengthMesure; }
    CFade& GetFade() { return m_fade; }
    const CFade& GetFade() const { return m_fade; }
    int GetFadeStartLevel() const { return m_fadeStartLevel; }
    void SetFadeStartLevel(int level) { m_fadeStartLevel = level; }

    // The texts kept with the action (filled only by the older stored form).
    const CTimeEdit& GetStartTextHolder() const { return m_startText; }
    CTimeEdit& GetStartTextHolder() { return m_startText; }
    const CTimeEdit& GetLengthTextHolder() const { return m_lengthText; }
    CTimeEdit& GetLengthTextHolder() { return m_lengthText; }

    std::string GetMediaName() const;
    // Start as minutes and seconds, a blank, the media name; at most 24 bytes.
    std::string GetTimeAndMediaText() const;
    std::string GetStartText() const;
    std::string GetLengthText() const;

    // Parameter texts in the C locale whatever the user's locale: "%3.4f" for
    // the float kinds, "%d" for the others. Nothing for a column the type lacks.
    void GetParamText(int column, std::string& out) const;
    // Stores the value only when the text is a number inside the kind's range;
    // anything else leaves the parameter as it was.
    void SetParamFromText(int column, const std::string& text);

    // Case-insensitive; types without a name never match; -1 when none.
    static int FindTypeByName(const std::string& name);
    // Replaces bits 0-11 and keeps the others; -1 (and no change) when unknown.
    int SetTypeByName(const std::string& name);

    // A volume ramp with this tick period and divider from the start time,
    // advanced by the elapsed time when it starts late; notes the media's volume.
    void SetFade(int period, int divider, int startTime, int elapsed);

    // Stop, Pause and Cue end a play.
    int EndsPlay() const;

    void Serialize(Archive& ar) override;
    void Store(Archive& ar);
    // Schema 2, or the older schema 1; any other throws BadSchema.
    void Load(Archive& ar);

private:
    CMedia* m_media = nullptr;
    CSoundCard* m_card = nullptr;
    uint32_t m_typeWord = kPlay;
    uint32_t m_params[4] = {0, 0, 0, 0};
    int m_start = 0;
    int m_length = 0;
    int m_row = -1;
    CMesure m_startMesure;
    CMesure m_lengthMesure;
    CTimeEdit m_startText{std::string()};
    CTimeEdit m_lengthText{std::string()};
    CFade m_fade;
    int m_fadeStartLevel = 0;
};
