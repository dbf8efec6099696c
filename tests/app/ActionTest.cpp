/*
 * Checks actions on their own, without the engine: the table of types and its lookup by name,
 * parameters read from and turned into text, the archive forms, copying and the setup of a fade.
 * The storage tests write the expected bytes by hand with the Put helpers, load them through
 * LoadObject and compare what StoreObject writes with the same bytes. This pins the file format
 * independently of the code that reads and writes it, so a change of field order or width shows up
 * here.
 */
#include "app/Action.h"
#include "app/ActionVoice.h"
#include "app/Media.h"
#include "platform/afx/Archive.h"
#include "platform/afx/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, whatever the machine: 2000, or 0x7D0, becomes D0 07 00 00.
void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutFloat(Bytes& b, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(b, v);
}
// The length goes into a single byte, so this helper suits short texts; a size of 256 would be
// written as 0.
void PutText(Bytes& b, const std::string& s)
{
    b.push_back(static_cast<uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}
// Writes the header of a newly met class: FF FF, the schema and the name's length as 16-bit values
// with the low byte first, then the name without a terminator. The schema therefore starts at
// index 2, which the test of other schemas relies on.
void PutClassTag(Bytes& b, uint16_t schema, const std::string& name)
{
    b.insert(b.end(), {0xFF, 0xFF, static_cast<uint8_t>(schema), static_cast<uint8_t>(schema >> 8),
                       static_cast<uint8_t>(name.size()), 0x00});
    b.insert(b.end(), name.begin(), name.end());
}

// Start measure 3 + 0.5 beats, length measure 2 + 0 beats, kind 5 both, and a
// fade with shape 3, length 2000, direction out, enabled.
void PutMeasuresAndFade(Bytes& b)
{
    Put32(b, 3);
    PutFloat(b, 0.5f);
    b.push_back(5);
    Put32(b, 2);
    PutFloat(b, 0.0f);
    b.push_back(5);
    Put32(b, 3);
    Put32(b, 2000);
    Put32(b, 1);
    Put32(b, 1);
}

// A Play from the sequence (0x8000) of a schema-2 object: volume -250, pan 300,
// position 45000, pitch 12.5 %, start 61000, length 180000.
Bytes SchemaTwoPlay(const std::string& startText, const std::string& lengthText)
{
    Bytes b;
    PutClassTag(b, 2, "CAction");
    // One word holds both parts: 0x8000 marks an action from the sequence, and the 1 is the type
    // Play.
    Put32(b, 0x8001);
    Put32(b, static_cast<uint32_t>(-250));
    Put32(b, 300);
    Put32(b, 45000);
    PutFloat(b, 12.5f);
    Put32(b, 61000);
    Put32(b, 180000);
    PutText(b, startText);
    PutText(b, lengthText);
    PutMeasuresAndFade(b);
    return b;
}

// The archive creates the object of the class named in the bytes, so the result may be a
// CActionVoice behind the base pointer. The caller gets ownership; archive exceptions pass through
// to the test.
std::unique_ptr<CAction> LoadObject(const Bytes& bytes)
{
    MemoryStream in(bytes);
    Archive ar(in, Archive::Loading);
    CAction* action = nullptr;
    ar >> action;
    return std::unique_ptr<CAction>(action);
}

Bytes StoreObject(const CAction& action)
{
    MemoryStream out;
    Archive ar(out, Archive::Storing);
    ar << static_cast<const SerialObject*>(&action);
    // Closed before the data is taken, so that nothing still held by the archive is missing from
    // the bytes.
    ar.Close();
    return out.Data();
}

TEST(ActionTypes, FindTypeByNameIgnoresCaseAndSkipsUnnamedTypes)
{
    // The whole name has to match apart from case: "Frame" is not taken for "Frame beat", and
    // "Play " with its blank fails. "Controler" is the spelling in the table, so "Controller"
    // gives -1, and so does an empty name even though some types have none.
    const std::pair<const char*, int> cases[] = {
        {"play", 1},       {"PLAY", 1},       {"Frame beat", 30}, {"Frame", 15}, {"frame eff", 9},
        {"Controler", 8},  {"Treb", 18},      {"CFade", 28},      {"Eff vol", 31}, {"Master Fade Out", 26},
        {"", -1},          {"Controller", -1}, {"Treble", -1},    {"Play ", -1},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(CAction::FindTypeByName(name), type) << '"' << name << '"';
}

TEST(ActionTypes, InternalTypesHaveNoNameAndAreNotRecorded)
{
    int named = 0;
    for (int type = 0; type < CAction::kTypeCount; ++type) {
        const CAction::TypeInfo& info = CAction::GetTypeInfo(type);
        // A type can be recorded exactly when it has a name, so giving an internal type a name
        // without thought for recording fails here.
        EXPECT_EQ(info.recordable, info.name ? 1 : 0) << type;
        named += info.name ? 1 : 0;
    }
    EXPECT_EQ(named, 26);
    for (int type : {0, 10, 11, 12, 20, 23})
        EXPECT_EQ(CAction::GetTypeInfo(type).name, nullptr) << type;
    EXPECT_EQ(CAction::GetTypeInfo(32).columnCount, 0);
    EXPECT_EQ(CAction::GetTypeInfo(-1).name, nullptr);

    const CAction::TypeInfo& play = CAction::GetTypeInfo(CAction::kPlay);
    ASSERT_EQ(play.columnCount, 4);
    EXPECT_STREQ(play.columns[3].name, "Pitch");
    EXPECT_EQ(play.columns[3].kind, CAction::kKindPitch);
    const CAction::TypeInfo& effVol = CAction::GetTypeInfo(CAction::kEffVol);
    EXPECT_EQ(effVol.icon, 4);
    EXPECT_STREQ(effVol.columns[1].name, "Vol");
    EXPECT_EQ(effVol.columns[1].kind, CAction::kKindEffectVolume);
}

TEST(ActionTypes, SetTypeByNameKeepsTheFlagBits)
{
    // The word mixes the type with flag bits. Changing the type must replace the type part alone,
    // and an unknown name must change nothing and return -1.
    CAction action(CAction::kFromSequence | 0x3000 | CAction::kVol);
    EXPECT_EQ(action.SetTypeByName("stop"), CAction::kStop);
    EXPECT_EQ(action.GetTypeWord(), CAction::kFromSequence | 0x3000u | CAction::kStop);
    EXPECT_EQ(action.SetTypeByName("Rewind"), -1);
    EXPECT_EQ(action.GetTypeWord(), CAction::kFromSequence | 0x3000u | CAction::kStop);
    EXPECT_EQ(action.EndsPlay(), 1);
}

// The value is a double so that one field can hold the integer and the float kinds; for refused
// texts it is not looked at.
struct ParamCase {
    int type;
    int column;
    const char* text;
    bool accepted;
    double value;
};

TEST(ActionParams, SetParamFromTextStoresOnlyValuesInsideTheKindsRange)
{
    // The limits themselves are accepted: volume takes -1000 but neither -1001 nor 1, pitch takes
    // 125 but not 125.1. Blanks around a number are allowed, while trailing letters, a decimal
    // comma, "nan" and numbers too large to hold are refused.
    const ParamCase cases[] = {
        {CAction::kVol, 0, "-1001", false, 0},
        {CAction::kVol, 0, "-1000", true, -1000},
        {CAction::kVol, 0, "1", false, 0},
        {CAction::kPlay, 1, "1000", true, 1000},
        {CAction::kPlay, 1, "1001", false, 0},
        {CAction::kPlay, 2, "268435455", true, 268435455},
        {CAction::kPlay, 2, "268435456", false, 0},
        {CAction::kPlay, 2, "-1", false, 0},
        {CAction::kPitch, 0, "125", true, 125},
        {CAction::kPitch, 0, "125.1", false, 0},
        {CAction::kPitch, 0, "-95", true, -95},
        {CAction::kPitch, 0, "-95.5", false, 0},
        {CAction::kPlay, 3, " 12.5 ", true, 12.5},
        {CAction::kFrameBeat, 0, "16", true, 16},
        {CAction::kFrameBeat, 0, "16.01", false, 0},
        {CAction::kFrameBeat, 0, "0.25", true, 0.25},
        {CAction::kOut, 0, "0", false, 0},
        {CAction::kOut, 0, "4", true, 4},
        {CAction::kOut, 0, "5", false, 0},
        {CAction::kGain, 0, "-20", true, -20},
        {CAction::kGain, 0, "+20", true, 20},
        {CAction::kGain, 0, "-21", false, 0},
        {CAction::kBass, 0, "-100", true, -100},
        {CAction::kBass, 0, "101", false, 0},
        {CAction::kEff, 0, "2", true, 2},
        {CAction::kEff, 0, "3", false, 0},
        {CAction::kEff, 1, "1", true, 1},
        {CAction::kEff, 1, "2", false, 0},
        {CAction::kControler, 0, "6", true, 6},
        {CAction::kControler, 0, "7", false, 0},
        {CAction::kEffVol, 1, "-1000", true, -1000},
        // Not a number of the column's kind.
        {CAction::kVol, 0, "", false, 0},
        {CAction::kVol, 0, "-12abc", false, 0},
        {CAction::kVol, 0, "-1.5", false, 0},
        {CAction::kVol, 0, "+-5", false, 0},
        {CAction::kPitch, 0, "nan", false, 0},
        {CAction::kPitch, 0, "12,5", false, 0},
        {CAction::kPitch, 0, "99999999999999999999", false, 0},
        {CAction::kPlay, 2, "99999999999999999999", false, 0},
        // Columns the type does not have.
        {CAction::kVol, 1, "-5", false, 0},
        {CAction::kStop, 0, "0", false, 0},
        {CAction::kVol, -1, "-5", false, 0},
    };
    for (const ParamCase& c : cases) {
        CAction action(static_cast<uint32_t>(c.type));
        const int column = c.column < 0 ? 0 : c.column;
        const uint32_t sentinel = 0x7A7A7A7A;
        // All four parameters get a value no case would store, so a refused text shows up wherever
        // it might have been written, also in a neighbouring column.
        for (int i = 0; i < 4; ++i)
            action.SetParamRaw(i, sentinel);
        action.SetParamFromText(c.column, c.text);
        const std::string what = std::to_string(c.type) + "/" + std::to_string(c.column) + " \"" + c.text + "\"";
        if (!c.accepted) {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(action.GetParamRaw(i), sentinel) << what;
            continue;
        }
        // Integers and floats share the same raw storage, so the kind of the column decides which
        // getter gives back a meaningful value.
        const int kind = CAction::GetTypeInfo(c.type).columns[column].kind;
        if (CAction::GetKindInfo(kind)->isFloat)
            EXPECT_EQ(action.GetParamFloat(column), static_cast<float>(c.value)) << what;
        else
            EXPECT_EQ(action.GetParam(column), static_cast<int32_t>(c.value)) << what;
    }
}

TEST(ActionParams, ParamTextsUseTheirKindsFormat)
{
    CAction play(CAction::kPlay);
    play.SetParam(0, -250);
    play.SetParam(2, 45000);
    // Float kinds are shown with four decimals, so 12.5 gives "12.5000"; integer kinds are shown
    // plainly.
    play.SetParamFloat(3, 12.5f);
    std::string text;
    play.GetParamText(0, text);
    EXPECT_EQ(text, "-250");
    play.GetParamText(2, text);
    EXPECT_EQ(text, "45000");
    play.GetParamText(3, text);
    EXPECT_EQ(text, "12.5000");
    play.SetParamFloat(3, -0.125f);
    play.GetParamText(3, text);
    EXPECT_EQ(text, "-0.1250");

    CAction beat(CAction::kFrameBeat);
    beat.SetParamFloat(0, 4.0f);
    beat.GetParamText(0, text);
    EXPECT_EQ(text, "4.0000");

    // A column the type lacks leaves the text alone.
    text = "kept";
    beat.GetParamText(1, text);
    EXPECT_EQ(text, "kept");
    CAction stop(CAction::kStop);
    stop.GetParamText(0, text);
    EXPECT_EQ(text, "kept");
}

TEST(ActionTexts, TimeAndMediaTextIsCutToTwentyFourBytes)
{
    CMedia media;
    media.SetTitle("A very long title of a dance track");
    CAction action(CAction::kPlay, &media);
    action.SetStart(61000);
    const std::string text = action.GetTimeAndMediaText();
    EXPECT_EQ(text.size(), 24u);
    // The expected prefix comes from CTimeEdit itself, so the test checks the cut and not the
    // format of the time. The 24 bytes include this prefix.
    const std::string prefix = CTimeEdit(61000).GetMinSecText() + " ";
    EXPECT_EQ(text, prefix + media.GetTitle().substr(0, 24 - prefix.size()));
    EXPECT_EQ(action.GetMediaName(), media.GetTitle());

    CAction none(CAction::kStop);
    EXPECT_EQ(none.GetMediaName(), "");
    EXPECT_EQ(none.GetStartText(), CTimeEdit(0).GetNoHoursText());
}

TEST(ActionTexts, CutNeverSplitsACharacter)
{
    const std::string prefix = CTimeEdit(5000).GetMinSecText() + " ";
    // The first two-byte letter takes bytes 23 and 24: it is left out whole.
    const std::string filler(24 - prefix.size() - 1, 'x');
    CMedia media;
    media.SetTitle(filler + "\xC3\xA9\xC3\xA9");
    CAction action(CAction::kPlay, &media);
    action.SetStart(5000);
    // Prefix and filler make 23 bytes. A plain cut at 24 would keep the byte C3 without its
    // partner A9, so the text has to end one byte short of the limit.
    EXPECT_EQ(action.GetTimeAndMediaText(), prefix + filler);
}

TEST(ActionStorage, SchemaTwoLoadsAndStoresByteForByte)
{
    const Bytes fixture = SchemaTwoPlay("", "");
    auto action = LoadObject(fixture);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->GetRuntimeClass(), RUNTIME_CLASS_OF(CAction));
    EXPECT_EQ(action->GetTypeWord(), 0x8001u);
    EXPECT_EQ(action->GetType(), CAction::kPlay);
    EXPECT_EQ(action->GetParam(0), -250);
    EXPECT_EQ(action->GetParam(1), 300);
    EXPECT_EQ(action->GetParam(2), 45000);
    EXPECT_EQ(action->GetParamFloat(3), 12.5f);
    EXPECT_EQ(action->GetStart(), 61000);
    EXPECT_EQ(action->GetLength(), 180000);
    EXPECT_EQ(action->GetStartMesure().GetBeat(), 3u);
    EXPECT_EQ(action->GetStartMesure().GetFraction(), 0.5f);
    EXPECT_EQ(action->GetLengthMesure().GetBeat(), 2u);
    EXPECT_EQ(action->GetFade().GetShape(), 3);
    EXPECT_EQ(action->GetFade().GetLength(), 2000);
    EXPECT_EQ(action->GetFade().GetDirection(), 1);
    EXPECT_EQ(action->GetFade().IsEnabled(), 1);
    // Media and row are not part of the stored bytes; a loaded action has neither until they are
    // set.
    EXPECT_EQ(action->GetMedia(), nullptr);
    EXPECT_EQ(action->GetRow(), -1);

    EXPECT_EQ(StoreObject(*action), fixture);
}

TEST(ActionStorage, SchemaTwoReadsTheTextsAndDropsThem)
{
    // The texts are dropped but must still be read, or the fields behind them would shift; the
    // fade length of 2000 proves that they did not. Storing writes empty texts.
    auto action = LoadObject(SchemaTwoPlay("01:01.000", "03:00.000"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->GetStartTextHolder().GetText(), "");
    EXPECT_EQ(action->GetLengthTextHolder().GetText(), "");
    EXPECT_EQ(action->GetFade().GetLength(), 2000);
    EXPECT_EQ(StoreObject(*action), SchemaTwoPlay("", ""));
}

TEST(ActionStorage, SchemaOneLoadsTwoParametersAndKeepsTheTexts)
{
    Bytes b;
    // The older form holds two parameters instead of four, and pairs of unused words before the
    // parameters and after the texts. The filler 0xDEADBEEF would stand out if one of them ended
    // up in a field; parameters 2 and 3 have to come out as 0.
    PutClassTag(b, 1, "CAction");
    Put32(b, 4);            // Vol
    Put32(b, 0xDEADBEEF);   // skipped
    Put32(b, 0xDEADBEEF);   // skipped
    Put32(b, static_cast<uint32_t>(-300));
    Put32(b, 77);
    Put32(b, 2500);
    Put32(b, 0);
    PutText(b, "00:00:02.500");
    PutText(b, "00:00:00.000");
    Put32(b, 0xDEADBEEF);   // skipped
    Put32(b, 0xDEADBEEF);   // skipped
    PutMeasuresAndFade(b);
    b.push_back(0xAB);      // whatever follows the action

    // LoadObject is not used because the archive is needed afterwards: reading 0xAB next shows
    // that the load consumed exactly the action's bytes.
    MemoryStream in(b);
    Archive ar(in, Archive::Loading);
    CAction* raw = nullptr;
    ar >> raw;
    std::unique_ptr<CAction> action(raw);
    ASSERT_TRUE(action);
    uint8_t next = 0;
    ar >> next;
    EXPECT_EQ(next, 0xAB);
    EXPECT_EQ(action->GetType(), CAction::kVol);
    EXPECT_EQ(action->GetParam(0), -300);
    EXPECT_EQ(action->GetParam(1), 77);
    EXPECT_EQ(action->GetParam(2), 0);
    EXPECT_EQ(action->GetParam(3), 0);
    EXPECT_EQ(action->GetStart(), 2500);
    EXPECT_EQ(action->GetStartTextHolder().GetText(), "00:00:02.500");
    EXPECT_EQ(action->GetLengthTextHolder().GetText(), "00:00:00.000");
    EXPECT_EQ(action->GetStartMesure().GetBeat(), 3u);
    EXPECT_EQ(action->GetFade().GetLength(), 2000);
}

TEST(ActionStorage, OtherSchemasAndTruncationAreArchiveErrors)
{
    Bytes three = SchemaTwoPlay("", "");
    // Index 2 is the low byte of the schema, behind the two bytes FF FF.
    three[2] = 3;
    try {
        LoadObject(three);
        FAIL() << "schema 3 loaded";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), ArchiveException::BadSchema);
    }

    Bytes cut = SchemaTwoPlay("", "");
    // This leaves one byte of the last four-byte field, the fade's enabled flag, so the read fails
    // at the very end.
    cut.resize(cut.size() - 3);
    try {
        LoadObject(cut);
        FAIL() << "truncated action loaded";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), ArchiveException::EndOfFile);
    }
}

TEST(ActionCopy, CopyFromTakesAllButTheTexts)
{
    CMedia media;
    auto source = LoadObject(SchemaTwoPlay("", ""));
    ASSERT_TRUE(source);
    source->SetMedia(&media);
    source->SetRow(12);
    source->SetFadeStartLevel(-321);
    // Set after loading so that the source has a text to lose: the copy's empty one then proves
    // that texts are not copied.
    source->GetStartTextHolder().SetText("00:00:01.000");

    CAction copy(CAction::kStop);
    copy.CopyFrom(*source);
    EXPECT_EQ(copy.GetTypeWord(), source->GetTypeWord());
    EXPECT_EQ(copy.GetMedia(), &media);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(copy.GetParamRaw(i), source->GetParamRaw(i));
    EXPECT_EQ(copy.GetStart(), 61000);
    EXPECT_EQ(copy.GetLength(), 180000);
    EXPECT_EQ(copy.GetRow(), 12);
    EXPECT_EQ(copy.GetFadeStartLevel(), -321);
    EXPECT_EQ(copy.GetStartMesure().GetFraction(), 0.5f);
    EXPECT_TRUE(copy.GetFade().SameSettings(source->GetFade()));
    EXPECT_EQ(copy.GetStartTextHolder().GetText(), "");
}

TEST(ActionFade, SetFadeRampsTheVolumeAndNotesTheMediasLevel)
{
    CMedia media;
    media.StoreVolume(-200);
    CAction stop(CAction::kStop, &media);
    stop.GetFade().SetDirection(1);
    stop.GetFade().SetLength(2000);
    // The media's level of -200 is noted apart from the ramp, which runs between -450 and 0 even
    // for a fade-out and whatever that level is.
    stop.SetFade(400, 8, 10000, 0);
    EXPECT_EQ(stop.GetFadeStartLevel(), -200);
    EXPECT_EQ(stop.GetFade().GetFrom(), -450);
    EXPECT_EQ(stop.GetFade().GetTo(), 0);
    EXPECT_EQ(stop.GetFade().GetStartTime(), 10000);
    EXPECT_EQ(stop.GetFade().GetTickCount(), 0);

    // Starting 800 ms late: two periods already passed.
    CAction play(CAction::kPlay, &media);
    play.GetFade().SetLength(2000);
    // 800 ms late with a period of 400 ms means 800 / 400 = 2 ticks are already counted, and the
    // start time moves back to 10000 - 800 = 9200.
    play.SetFade(400, 8, 10000, 800);
    EXPECT_EQ(play.GetFade().GetTickCount(), 2);
    EXPECT_EQ(play.GetFade().GetStartTime(), 9200);
}

TEST(ActionVoice, StoresOnlyItsOwnPart)
{
    Bytes b;
    // A voice action stores its text, voice, volume, pitch and speed, and no field of the base
    // action: no type, start or fade.
    PutClassTag(b, 1, "CActionVoice");
    PutText(b, "The song is &t ");
    Put32(b, 2);
    Put32(b, static_cast<uint32_t>(-100));
    // A pitch beyond 16 bits, to show that the field is kept in its full width.
    Put32(b, 0x00010064);
    Put32(b, 180);

    auto loaded = LoadObject(b);
    ASSERT_TRUE(loaded);
    auto* voice = dynamic_cast<CActionVoice*>(loaded.get());
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->GetMessage(), "The song is &t ");
    EXPECT_EQ(voice->GetVoice(), 2);
    EXPECT_EQ(voice->GetVolume(), -100);
    EXPECT_EQ(voice->GetPitch(), 0x00010064);
    EXPECT_EQ(voice->GetSpeed(), 180);
    // The type is not stored, so after loading it is Play, unlike the kVoice of the actions the
    // engine schedules.
    EXPECT_EQ(voice->GetType(), CAction::kPlay);
    EXPECT_EQ(voice->GetSpeechVoice(), nullptr);
    EXPECT_EQ(StoreObject(*voice), b);
}

} // namespace
