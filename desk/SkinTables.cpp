/*
 * Holds the built-in look of the desk as constant data: keyword records for each window kind,
 * fonts, channel captions and frames, and the named bitmaps. CSkinConfig copies these records into
 * its working tables on a reset and then reads the description's section over the copies, so
 * whatever a description leaves out keeps the value given here. A record's position in its table
 * is its keyword index, so the order of entries is part of the interface. The names are string
 * literals that live as long as the program, which is why a table put back to these records stays
 * valid after the loaded text is freed.
 */
#include "desk/SkinTables.h"

namespace {

// Packs red into the lowest byte, so Rgb(255, 8, 0) gives 0x0008FF. Components must lie in 0 to
// 255, since a larger one would spill into the next colour. The result then never exceeds 0xFFFFFF
// and can't equal the -1 used in the colour fields, while 0 is a real colour, black.
constexpr int Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr std::uint32_t kVis = kSkinChildVisible;
// The three styles below share the bits 0x50000000 and differ in the lower ones. A record takes
// its style whole, so one given here replaces kVis and isn't added to it.
constexpr std::uint32_t kButtonStyle = 0x50000080;
constexpr std::uint32_t kKnobStyle = 0x50000010;
constexpr std::uint32_t kComboStyle = 0x50A00103;
// All three bytes are equal, so the value reads the same in either byte order and needs no Rgb
// call.
constexpr int kWhite = 0xFFFFFF;
constexpr int kGrey192 = Rgb(192, 192, 192);
// Knob colours of the channel's built-in records: inner border, inner fill, outer fill.
constexpr int kKnobCt = Rgb(20, 20, 20), kKnobCb = Rgb(60, 60, 60), kKnobCo = Rgb(170, 170, 170);

// name, style, x, y, w, h, ct, cb, co, tooltip, option, font, present, user
constexpr SkinItem None = {nullptr, 0, 0, 0, 0, 0, -1, -1, -1, nullptr, 0, -1, 0, 0};

// Builds a channel record that has a place on the strip. The arguments after the tooltip are
// optional but positional: a record that needs another style must also spell out present, as
// PLAYPAUSE does with 1. PLAY passes 0 there, so it keeps its rectangle and tooltip but starts as
// not present.
constexpr SkinItem Ch(const char* name, int x, int y, int w, int h, const char* tip, int present = 1,
                      std::uint32_t style = kVis, int ct = -1, int cb = -1, int co = -1)
{
    // The order must follow the SkinItem fields exactly. Most of them are plain integers, so two
    // swapped values would still compile. Option and user start at 0 and font at -1, the negative
    // index for which the font getters use the caller's default.
    return {name, style, x, y, w, h, ct, cb, co, tip, 0, -1, present, 0};
}

// Builds a record that keeps its keyword and its slot but has no rectangle, no tooltip and present
// 0. Dropping such an entry instead would shift the index of every keyword after it and make its
// name unknown to the keyword lookup.
constexpr SkinItem Off(const char* name, std::uint32_t style = kVis)
{
    return {name, style, 0, 0, 0, 0, -1, -1, -1, nullptr, 0, -1, 0, 0};
}

} // namespace

// Entry 0 is None in every item table here, so real keywords start at index 1. Its name is null,
// so code that compares names must step over it or test for null first. If a table had fewer
// entries than its count, the rest would be zero-filled, giving black colours and font 0 where -1
// is meant.
const SkinItem kSkinMainItems[SKIN_MAIN_COUNT] = {
    None,
    {"MAIN", 0, 0, 0, 0, 0, 0, 0, -1, nullptr, 0, -1, 0, 0},
    {"MEDIABASE", 0, 0, 0, 0, 0, kWhite, Rgb(30, 30, 30), -1, nullptr, 0, -1, 1, 0},
    {"SEQUENCER", 0, 0, 0, 0, 0, kWhite, Rgb(30, 30, 30), -1, nullptr, 0, -1, 1, 0},
};

// The font field of the item records is an index into this table: DJNAME's 4 is Arial at 18 points
// and COUNTER's 3 is MS Sans Serif at 14. Reordering the entries therefore changes the windows'
// text. Sizes are points, turned into pixels by FontPixelHeight: at 96 dpi, 18 gives -24, and 8
// gives -10 after 10.67 is truncated. The last two entries have a null face and leave room for
// fonts a description adds.
const SkinFont kSkinBuiltInFonts[kSkinMaxFonts] = {
    {"MS Sans Serif", 8, 0, 0, 0},
    {"Terminal", 6, 0, 0, 0},
    {"MS Sans Serif", 10, 0, 0, 0},
    {"MS Sans Serif", 14, 0, 0, 0},
    {"Arial", 18, 3, 0, 0},
    {nullptr, 0, 0, 0, 0},
    {nullptr, 0, 0, 0, 0},
};

// CHANNEL's 160 x 326 is the size the built-in channel records are laid out for, so the two must
// change together. COUNTER is present although its width and height are 0, so present can't be
// deduced from the rectangle.
const SkinItem kSkinMixerItems[SKIN_MIXER_COUNT] = {
    None,
    {"MIXER", 0, 0, 0, 10, 10, -1, -1, -1, nullptr, 0, -1, 1, 0},
    {"CHANNEL", 0, 4, 40, 160, 326, -1, -1, -1, nullptr, 3, -1, 1, 0},
    {"DJNAME", kVis, 18, 1, 120, 40, -1, -1, -1, "Dj Name", 0, 4, 1, 0},
    {"COUNTER", kVis, 0, 1, 0, 0, -1, -1, -1, "Master Counter", 0, 3, 1, 0},
};

// The small built-in strip of 160 x 326 pixels.
const SkinItem kSkinChannelItems[SKIN_CHANNEL_COUNT] = {
    None,
    Ch("CH", 4, 4, 20, 20, "Select the  channel", 1, kVis, kGrey192, -1, kWhite),
    Ch("LEVEL", 28, 4, 80, 20, "level (click to change type)"),
    Ch("MUTE", 112, 6, 16, 16, "Mute"),
    Ch("LOOP", 130, 6, 16, 16, "Loop"),
    Ch("SLAVE", 148, 31, 10, 23, "Master channel (click to change)"),
    Ch("TIME", 5, 31, 68, 23, "Time (elapsed or remaining)"),
    Ch("DUR", 79, 31, 68, 23, "Media end"),
    Ch("STATE", 148, 6, 10, 16, "Play state"),
    Ch("PLAYPAUSE", 4, 60, 46, 22, "Play / pause", 1, kButtonStyle),
    Ch("CUE", 52, 60, 46, 22, "Cue", 1, kButtonStyle),
    Ch("PLAY", 4, 86, 46, 22, "Play", 0, kButtonStyle),
    Ch("STOP", 52, 86, 46, 22, "Stop (double click: close)", 0, kButtonStyle),
    Ch("FRAME", 4, 86, 46, 22, "Play the frame", 1, kButtonStyle),
    Ch("DISPLAY", 52, 86, 46, 22, "Wave editor", 1, kButtonStyle),
    Ch("ADD", 104, 86, 22, 22, "Add a media to this channel", 0, kButtonStyle),
    Ch("EDIT", 128, 86, 22, 22, "Media properties", 0, kButtonStyle),
    Ch("FWD", 52, 112, 46, 22, "Forward (double click: to the end)", 1, kButtonStyle),
    Ch("BACK", 4, 112, 46, 22, "Backward (double click: to the start)", 1, kButtonStyle),
    Ch("BPM", 6, 160, 40, 18, "Tempo (space bar: tap)"),
    Ch("GAIN", 104, 76, 40, 40, "Gain", 1, kKnobStyle, kKnobCt, kKnobCb, kKnobCo),
    Ch("OUT", 100, 118, 48, 48, "Output", 1, kVis, kKnobCt, kKnobCb, kKnobCo),
    Ch("PITCH", 98, 203, 50, 18, "Pitch %"),
    Ch("MONITOR", 52, 140, 16, 16, "Pre-listen"),
    Ch("VOL", 148, 60, 10, 170, "Volume"),
    Ch("PAN", 4, 278, 100, 12, "Balance"),
    Ch("EFFECTS", 52, 160, 44, 34, "Effects (double click: settings)"),
    Ch("BASS", 12, 236, 40, 40, "Bass", 1, kVis, kKnobCt, kKnobCb, kKnobCo),
    Ch("MID", 56, 236, 40, 40, "Medium", 1, kVis, kKnobCt, kKnobCb, kKnobCo),
    Ch("TREB", 100, 236, 40, 40, "Treble", 1, kVis, kKnobCt, kKnobCb, kKnobCo),
    Ch("KBASS", 4, 200, 14, 14, "Kill bass"),
    Ch("KMID", 20, 200, 14, 14, "Kill medium"),
    Ch("KTREB", 36, 200, 14, 14, "Kill treble"),
    Ch("DIRECT", 70, 140, 16, 16, "Direct (no processing)"),
    Ch("VOICE", 88, 140, 8, 16, "Voice removal"),
    Off("PLAYBAR"), Off("JOG"), Off("PITCHBEND"), Off("NAME"), Off("PITCHBUTTON"),
    Ch("MEDIA", 1, 291, 156, 150, "Media channel list", 1, kComboStyle),
    Off("EFFECTS1"), Off("EFFECTS2"), Off("EFFECTS3"), Off("EFFECTS4"), Off("EFFECTS5"), Off("EFFECTS6"),
    Off("EFFECTSVOL1"), Off("EFFECTSVOL2"), Off("EFFECTSVOL3"), Off("EFFECTSVOL4"), Off("EFFECTSVOL5"), Off("EFFECTSVOL6"),
    Off("LOCATION1"), Off("LOCATION2"), Off("LOCATION3"), Off("LOCATION4"), Off("LOCATION5"),
    Off("LOCATION6"), Off("LOCATION7"), Off("LOCATION8"), Off("LOCATION9"), Off("LOCATION10"),
    Off("TRACK"), Off("TRACKSPIN"),
    Off("BEAT0"), Off("BEAT1"), Off("BEAT2"), Off("BEAT4"), Off("BEAT8"), Off("BEAT16"),
    Off("REVERSE"), Off("FRAMETEXT"), Off("RONDEQ"), Off("PITCHRESET"), Off("EFFECTFRAME"), Off("TIMEPAST"),
};

// Captions are placed on their own and don't follow the controls they label. Each sits just above
// its control: "bpm" starts at 142 and is 18 high, ending at 160 where BPM begins, and "bass" ends
// at 220 + 16 = 236, the top of BASS. Moving a control means moving its caption here too.
const SkinText kSkinChannelTexts[kSkinChannelBuiltInTexts] = {
    {4, 142, 45, 18, 0, -1, "bpm"},   {102, 61, 43, 13, 0, -1, "Gain"},
    {98, 185, 50, 18, 0, -1, "speed"}, {12, 220, 45, 16, 0, -1, "bass"},
    {56, 220, 45, 16, 0, -1, "mid"},  {100, 220, 45, 16, 0, -1, "treble"},
};

// Each frame is a channel control's rectangle grown by a pixel or two. TIME at 5, 31 with 68 x 23
// grows by 2 on every side to 3, 29 with 72 x 27. The second frame does the same for DUR, the
// third surrounds BPM and the fourth LEVEL, so they have to be adjusted along with those records.
const SkinBorder kSkinChannelBorders[kSkinChannelBuiltInBorders] = {
    {3, 29, 72, 27, Rgb(128, 128, 128), -1},
    {77, 29, 72, 27, Rgb(128, 128, 128), -1},
    {5, 158, 42, 22, kWhite, -1},
    {27, 3, 82, 22, kGrey192, -1},
};

// The parts are fitted across a width of 300: PITCHBENDA covers 2 to 27, CROSSVOL 27 to 267 and
// PITCHBENDB 268 to 293, so widening one means moving its neighbours. AUTOMATCHA and AUTOMATCHB
// have the same rectangles and tooltips as AUTOA and AUTOB, so a change of place concerns both
// pairs.
const SkinItem kSkinCrossFaderItems[SKIN_CROSSFADER_COUNT] = {
    None,
    {"CROSSFADER", 0, 0, 0, 300, 96, Rgb(128, 128, 128), Rgb(10, 10, 10), -1, nullptr, 0, 1, 1, 0},
    {"CROSSCHA", kVis, 28, 33, 37, 27, -1, -1, -1, "Select mixer for crossfader A", 0, 2, 1, 0},
    {"CROSSCHB", kVis, 224, 33, 37, 27, -1, -1, -1, "Select mixer for Crossfader B", 0, 2, 1, 0},
    {"AUTOA", kVis, 28, 63, 37, 27, 0, -1, -1, "Auto CrossFading A->B", 0, 2, 1, 0},
    {"AUTOB", kVis, 224, 63, 37, 27, 0, -1, -1, "Auto CrossFading B->A", 0, 2, 1, 0},
    {"UPDATE", kVis, 133, 70, 11, 11, -1, -1, -1, "Update mixer channel volume", 0, -1, 1, 0},
    {"BEATMATCHING", kVis, 147, 70, 11, 11, -1, -1, -1, "Enable beatmatching", 0, -1, 1, 0},
    {"FADETYPE", kVis, 136, 49, 15, 17, -1, -1, -1, "Type crossfade", 0, 1, 1, 0},
    {"CROSSVOL", kVis, 27, 0, 240, 30, Rgb(10, 10, 10), Rgb(10, 10, 10), Rgb(128, 128, 128), nullptr, 0, -1, 1, 0},
    {"JOGA", kVis, 70, 33, 60, 60, Rgb(70, 20, 20), Rgb(255, 0, 0), 0, nullptr, 0, -1, 1, 0},
    {"JOGB", kVis, 157, 33, 60, 60, Rgb(70, 20, 20), Rgb(255, 0, 0), 0, nullptr, 0, -1, 1, 0},
    {"PITCHBENDA", kVis, 2, 0, 25, 95, Rgb(160, 160, 164), Rgb(30, 30, 30), Rgb(166, 202, 240), nullptr, 0, -1, 1, 0},
    {"PITCHBENDB", kVis, 268, 0, 25, 95, Rgb(160, 160, 164), Rgb(30, 30, 30), Rgb(166, 202, 240), nullptr, 0, -1, 1, 0},
    {"AUTOMATCHA", kVis, 28, 63, 37, 27, 0, -1, -1, "Auto CrossFading A->B", 0, 2, 1, 0},
    {"AUTOMATCHB", kVis, 224, 63, 37, 27, 0, -1, -1, "Auto CrossFading B->A", 0, 2, 1, 0},
};

// The present records fit the window's 106 x 96: CD, the rightmost, ends at 86 + 14 = 100. Records
// with present 0 don't follow that layout; LINE starts at 132 and BASS at 220, so enabling one
// also calls for a new rectangle. Font 0 in the RECORD entries names the first font, unlike -1,
// which leaves the choice to the caller's default.
const SkinItem kSkinVolumeItems[SKIN_VOLUME_COUNT] = {
    None,
    {"VOLUME", 0, 0, 0, 106, 96, Rgb(90, 90, 90), Rgb(10, 10, 10), -1, nullptr, 0, 0, 1, 0},
    {"MAINVOL", kVis, 0, 0, 50, 50, Rgb(70, 70, 70), Rgb(50, 50, 50), Rgb(130, 130, 130), "sound mixer main volume", 0, -1, 1, 0},
    {"PAN", kVis, 0, 60, 50, 20, Rgb(10, 10, 10), Rgb(10, 10, 10), Rgb(80, 80, 80), "sound mixer wave pan", 0, -1, 1, 0},
    {"BASS", kKnobStyle, 220, 33, 37, 27, Rgb(50, 0, 0), Rgb(255, 8, 0), Rgb(90, 70, 20), nullptr, 0, -1, 0, 0},
    {"TREBLE", kKnobStyle, 23, 63, 33, 37, Rgb(50, 0, 0), Rgb(255, 8, 0), Rgb(90, 70, 20), nullptr, 0, -1, 0, 0},
    {"WAVE", kVis, 52, 10, 14, 75, Rgb(60, 60, 60), Rgb(10, 10, 10), Rgb(100, 100, 100), "sound mixer wave", 0, -1, 1, 0},
    {"MIC", kVis, 70, 10, 14, 75, Rgb(60, 60, 60), Rgb(10, 10, 10), Rgb(100, 100, 100), "sound mixer mic", 0, -1, 1, 0},
    {"CD", kVis, 86, 10, 14, 75, Rgb(60, 60, 60), Rgb(10, 10, 10), Rgb(100, 100, 100), "sound mixer cd", 0, -1, 1, 0},
    {"LINE", kVis, 132, 49, 14, 14, Rgb(60, 60, 60), Rgb(10, 10, 10), Rgb(100, 100, 100), "sound mixer line", 0, -1, 0, 0},
    {"MIDI", kVis, 23, 0, 30, 240, -1, -1, -1, nullptr, 0, -1, 0, 0},
    {"WAVEMUTE", kVis, 69, 33, 60, 60, -1, -1, -1, nullptr, 0, -1, 0, 0},
    {"MICMUTE", kVis, 153, 33, 60, 60, -1, -1, -1, nullptr, 0, -1, 0, 0},
    {"CDMUTE", kVis, 0, 0, 25, 95, -1, Rgb(128, 128, 128), -1, nullptr, 0, -1, 0, 0},
    {"LINEMUTE", kVis, 0, 0, 25, 95, -1, Rgb(128, 128, 128), -1, nullptr, 0, -1, 0, 0},
    {"MIDIMUTE", kVis, 261, 0, 25, 95, -1, Rgb(128, 128, 128), -1, nullptr, 0, -1, 0, 0},
    {"RECORD", kVis, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0},
    {"RECORDLEVEL", kVis, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0},
    {"RECORDVOL", kVis, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0},
};

// The space that ends the "Band " tooltip belongs to the text and keeps it apart from anything
// appended. EQON starts as not present, and its x of 220 lies beyond the window's width of 106.
const SkinItem kSkinEqualizerItems[SKIN_EQUALIZER_COUNT] = {
    None,
    {"EQUALIZER", 0, 0, 0, 106, 96, Rgb(90, 90, 90), Rgb(10, 10, 10), -1, nullptr, 0, 0, 1, 0},
    {"PRESET", kComboStyle, 0, 0, 50, 50, Rgb(70, 70, 70), Rgb(50, 50, 50), Rgb(130, 130, 130), "Equalizer presets", 0, -1, 1, 0},
    {"2CH", kVis, 0, 60, 50, 20, Rgb(10, 10, 10), Rgb(10, 10, 10), Rgb(80, 80, 80), "Same settings on both sides", 0, -1, 1, 0},
    {"EQON", kVis, 220, 33, 37, 27, Rgb(50, 0, 0), Rgb(255, 8, 0), Rgb(90, 70, 20), "Equalizer on or off", 0, -1, 0, 0},
    {"EQSLIDERS", kVis, 23, 63, 33, 37, Rgb(50, 0, 0), Rgb(255, 8, 0), Rgb(90, 70, 20), "Band ", 0, -1, 1, 0},
    {"EQSLIDERSTEXT", kVis, 52, 10, 14, 75, Rgb(60, 60, 60), Rgb(10, 10, 10), Rgb(100, 100, 100), nullptr, 0, -1, 1, 0},
};

// name, source, transparency, kind, off file, on file, width, height
const SkinBitmapDef kSkinBitmapDefs[SKIN_BITMAP_COUNT] = {
    {"BMLoop", 362, 0, 2, nullptr, nullptr, 0, 0},
    {"BMMute", 364, 0, 2, nullptr, nullptr, 0, 0},
    {"BMPlayState", 368, 0, 2, nullptr, nullptr, 0, 0},
    {"BMKill", 1, 0, 2, nullptr, nullptr, 0, 0},
    {"BMVoice", 1, 0, 2, nullptr, nullptr, 0, 0},
    {"BMEffects", 366, -1, 2, nullptr, nullptr, 0, 0},
    {"BMCueSet", 318, -1, 0, nullptr, nullptr, 0, 0},
    {"BMFrame", 324, -1, 0, nullptr, nullptr, 0, 0},
    {"BMPlayPause", 330, -1, 0, nullptr, nullptr, 0, 0},
    {"BMCue", 334, -1, 0, nullptr, nullptr, 0, 0},
    {"BMWave", 342, -1, 0, nullptr, nullptr, 0, 0},
    {"BMPlay", 328, -1, 0, nullptr, nullptr, 0, 0},
    {"BMStop", 332, -1, 0, nullptr, nullptr, 0, 0},
    {"BMEdit", 322, -1, 0, nullptr, nullptr, 0, 0},
    {"BMAdd", 300, -1, 0, nullptr, nullptr, 0, 0},
    {"BMBack", 302, -1, 0, nullptr, nullptr, 0, 0},
    {"BMUp", 340, -1, 0, nullptr, nullptr, 0, 0},
    {"BMSliderVe", 374, -1, 2, nullptr, nullptr, 0, 0},
    {"BMSliderHo", 372, -1, 2, nullptr, nullptr, 0, 0},
    {"BMSliderCross", 376, -1, 2, nullptr, nullptr, 0, 0},
    {"BMTrkDn", 336, -1, 0, nullptr, nullptr, 0, 0},
    {"BMTrkUp", 338, -1, 0, nullptr, nullptr, 0, 0},
    {"BMBeatReverse", 316, -1, 0, nullptr, nullptr, 0, 0},
    {"BMRondek", 346, -1, 0, nullptr, nullptr, 0, 0},
    {"BMPitchReset", 348, -1, 0, nullptr, nullptr, 0, 0},
    {"BMFrameEffect", 344, -1, 0, nullptr, nullptr, 0, 0},
    {"BMBeat0", 304, -1, 0, nullptr, nullptr, 0, 0},
    {"BMBeat1", 306, -1, 0, nullptr, nullptr, 0, 0},
    {"BMBeat2", 308, -1, 0, nullptr, nullptr, 0, 0},
    {"BMBeat4", 310, -1, 0, nullptr, nullptr, 0, 0},
    {"BMBeat8", 312, -1, 0, nullptr, nullptr, 0, 0},
    {"BMBeat16", 314, -1, 0, nullptr, nullptr, 0, 0},
    {"BMMonitor", 2, 0, 0, nullptr, nullptr, 0, 0},
    {"BMDirect", 2, 0, 0, nullptr, nullptr, 0, 0},
    {"BMUpdateVol", 1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMBeatMatching", 2, 0, 0, nullptr, nullptr, 0, 0},
    {"BMMixerMute", 1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMEqOn", 2, 0, 0, nullptr, nullptr, 0, 0},
    {"BMEq2ch", 1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMPitch+", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMPitch-", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMCrossAB", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMCrossBA", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMLoc1", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMLoc2", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMLoc3", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMLoc4", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMLoc5", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMLoc6", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMLoc7", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMLoc8", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMLoc9", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMLoc10", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMScrew", 391, 0, 1, nullptr, nullptr, 0, 0},
    {"BMRecordWave", 26021, -1, 0, nullptr, nullptr, 0, 0},
    {"BMVueMeter", -1, -1, 2, nullptr, nullptr, 0, 0},
    {"BMMatchA", -1, 0, 0, nullptr, nullptr, 0, 0},
    {"BMMatchB", -1, 0, 0, nullptr, nullptr, 0, 0},
};

// Gives the section name without the "%", because FindSection looks for "%" followed by the name
// it is passed. The result is a literal, so callers may keep the pointer and must not free it.
const char* SkinSectionName(SkinWindowKind kind)
{
    // Apart from CHANNEL, each name is also the first keyword of that kind's own table. CHANNEL is
    // instead a keyword of the mixer's table, and the channel table starts with CH.
    switch (kind) {
    case SKIN_KIND_MAIN: return "MAIN";
    case SKIN_KIND_MIXER: return "MIXER";
    case SKIN_KIND_CHANNEL: return "CHANNEL";
    case SKIN_KIND_CROSSFADER: return "CROSSFADER";
    case SKIN_KIND_VOLUME: return "VOLUME";
    case SKIN_KIND_EQUALIZER: return "EQUALIZER";
    // Keeps the result non-null for SKIN_KIND_COUNT or a value outside the enumeration. Because of
    // this default, a compiler may not warn when a new kind has no case, so add its name here by
    // hand.
    default: return "";
    }
}
