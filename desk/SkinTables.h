#pragma once
// The records of the interface description and the built-in tables of every
// window kind: keyword records with their defaults, the channel's built-in
// texts and frames, and the 58 named bitmaps. Data only.
#include <cstdint>

// One keyword of a window's section. Texts point into the loaded description
// (or at built-in literals); a window that keeps a text copies it.
struct SkinItem {
    const char* name;      // cleared in the working table once matched
    std::uint32_t style;   // fixed by the built-in record
    int x, y, w, h;
    int ct, cb, co;        // colours r | g<<8 | b<<16, -1 = none
    const char* tooltip;   // none = nullptr
    int option;
    int font;              // -1 = the window's default font
    int present;
    int user;              // owned by the window
};

struct SkinBorder {
    int x, y, w, h;
    int outline, fill;
};

struct SkinText {
    int x, y, w, h;
    int font;
    int color;
    const char* text;
};

struct SkinBitmapItem {
    int x, y, w, h;
    int option;
    int transparency;
    const char* file;
};

struct SkinFont {
    const char* face;
    int size;   // points
    int style;  // bit 0 bold, bit 1 italic
    int width;  // measured when the font is made
    int height;
};

// A named bitmap of %BITMAPDEF.
struct SkinBitmapDef {
    const char* name;
    int source;        // resource id, 58 = from files, -1 = none, 0..57 = that entry's pictures
    int transparency;  // -1 = opaque
    int kind;          // 0 one picture on the button face, 1 one picture, 2 off and on pictures
    const char* offFile;
    const char* onFile;
    int width, height; // of the off picture, once made
};

constexpr std::uint32_t kSkinChildVisible = 0x50000000; // WS_CHILD | WS_VISIBLE
constexpr std::uint32_t kSkinVisibleBit = 0x10000000;   // WS_VISIBLE

// Window kinds with a section of their own.
enum SkinWindowKind {
    SKIN_KIND_MAIN,
    SKIN_KIND_MIXER,
    SKIN_KIND_CHANNEL,
    SKIN_KIND_CROSSFADER,
    SKIN_KIND_VOLUME,
    SKIN_KIND_EQUALIZER,
    SKIN_KIND_COUNT
};

// Keyword indexes of %MAIN.
enum SkinMainIndex { SKIN_MAIN = 1, SKIN_MEDIABASE = 2, SKIN_SEQUENCER = 3, SKIN_MAIN_COUNT = 4 };
// Keyword indexes of %MIXER.
enum SkinMixerIndex { SKIN_MIXER = 1, SKIN_MIXER_CHANNEL = 2, SKIN_DJNAME = 3, SKIN_COUNTER = 4, SKIN_MIXER_COUNT = 5 };
// Keyword indexes of %CHANNEL: the control ids of a channel strip.
enum SkinChannelIndex {
    CH_CH = 1, CH_LEVEL, CH_MUTE, CH_LOOP, CH_SLAVE, CH_TIME, CH_DUR, CH_STATE, CH_PLAYPAUSE, CH_CUE,
    CH_PLAY, CH_STOP, CH_FRAME, CH_DISPLAY, CH_ADD, CH_EDIT, CH_FWD, CH_BACK, CH_BPM, CH_GAIN,
    CH_OUT, CH_PITCH, CH_MONITOR, CH_VOL, CH_PAN, CH_EFFECTS, CH_BASS, CH_MID, CH_TREB, CH_KBASS,
    CH_KMID, CH_KTREB, CH_DIRECT, CH_VOICE, CH_PLAYBAR, CH_JOG, CH_PITCHBEND, CH_NAME, CH_PITCHBUTTON, CH_MEDIA,
    CH_EFFECTS1, CH_EFFECTS6 = CH_EFFECTS1 + 5, CH_EFFECTSVOL1, CH_EFFECTSVOL6 = CH_EFFECTSVOL1 + 5,
    CH_LOCATION1, CH_LOCATION10 = CH_LOCATION1 + 9, CH_TRACK, CH_TRACKSPIN,
    CH_BEAT0, CH_BEAT1, CH_BEAT2, CH_BEAT4, CH_BEAT8, CH_BEAT16, CH_REVERSE, CH_FRAMETEXT, CH_RONDEQ,
    CH_PITCHRESET, CH_EFFECTFRAME, CH_TIMEPAST, SKIN_CHANNEL_COUNT
};
// Keyword indexes of %CROSSFADER: the control ids of the cross-fader bar.
enum SkinCrossFaderIndex {
    CF_CROSSFADER = 1, CF_CROSSCHA, CF_CROSSCHB, CF_AUTOA, CF_AUTOB, CF_UPDATE, CF_BEATMATCHING, CF_FADETYPE,
    CF_CROSSVOL, CF_JOGA, CF_JOGB, CF_PITCHBENDA, CF_PITCHBENDB, CF_AUTOMATCHA, CF_AUTOMATCHB, SKIN_CROSSFADER_COUNT
};
// Keyword indexes of %VOLUME.
enum SkinVolumeIndex {
    VOL_VOLUME = 1, VOL_MAINVOL, VOL_PAN, VOL_BASS, VOL_TREBLE, VOL_WAVE, VOL_MIC, VOL_CD, VOL_LINE, VOL_MIDI,
    VOL_WAVEMUTE, VOL_MICMUTE, VOL_CDMUTE, VOL_LINEMUTE, VOL_MIDIMUTE, VOL_RECORD, VOL_RECORDLEVEL, VOL_RECORDVOL,
    SKIN_VOLUME_COUNT
};
// Keyword indexes of %EQUALIZER.
enum SkinEqualizerIndex { EQ_EQUALIZER = 1, EQ_PRESET, EQ_2CH, EQ_EQON, EQ_EQSLIDERS, EQ_EQSLIDERSTEXT, SKIN_EQUALIZER_COUNT };

// The named bitmaps of %BITMAPDEF, by their index.
enum SkinBitmapIndex {
    BM_LOOP, BM_MUTE, BM_PLAYSTATE, BM_KILL, BM_VOICE, BM_EFFECTS, BM_CUESET, BM_FRAME, BM_PLAYPAUSE, BM_CUE,
    BM_WAVE, BM_PLAY, BM_STOP, BM_EDIT, BM_ADD, BM_BACK, BM_UP, BM_SLIDERVE, BM_SLIDERHO, BM_SLIDERCROSS,
    BM_TRKDN, BM_TRKUP, BM_BEATREVERSE, BM_RONDEK, BM_PITCHRESET, BM_FRAMEEFFECT,
    BM_BEAT0, BM_BEAT1, BM_BEAT2, BM_BEAT4, BM_BEAT8, BM_BEAT16,
    BM_MONITOR, BM_DIRECT, BM_UPDATEVOL, BM_BEATMATCHING, BM_MIXERMUTE, BM_EQON, BM_EQ2CH,
    BM_PITCHPLUS, BM_PITCHMINUS, BM_CROSSAB, BM_CROSSBA, BM_LOC1, BM_LOC10 = BM_LOC1 + 9,
    BM_SCREW, BM_RECORDWAVE, BM_VUEMETER, BM_MATCHA, BM_MATCHB, SKIN_BITMAP_COUNT
};
constexpr int kSkinBitmapFromFiles = 58;

// Sizes of the special-item tables per window kind.
constexpr int kSkinMaxFonts = 7;
constexpr int kSkinBuiltInFontCount = 5;
constexpr int kSkinChannelBorderMax = 20, kSkinChannelTextMax = 40, kSkinChannelBitmapMax = 5;
constexpr int kSkinMixerBitmapMax = 5;
constexpr int kSkinBarBorderMax = 5, kSkinBarTextMax = 10, kSkinBarBitmapMax = 1;
constexpr int kSkinChannelBuiltInTexts = 6, kSkinChannelBuiltInBorders = 4;

extern const SkinItem kSkinMainItems[SKIN_MAIN_COUNT];
extern const SkinFont kSkinBuiltInFonts[kSkinMaxFonts];
extern const SkinItem kSkinMixerItems[SKIN_MIXER_COUNT];
extern const SkinItem kSkinChannelItems[SKIN_CHANNEL_COUNT];
extern const SkinText kSkinChannelTexts[kSkinChannelBuiltInTexts];
extern const SkinBorder kSkinChannelBorders[kSkinChannelBuiltInBorders];
extern const SkinItem kSkinCrossFaderItems[SKIN_CROSSFADER_COUNT];
extern const SkinItem kSkinVolumeItems[SKIN_VOLUME_COUNT];
extern const SkinItem kSkinEqualizerItems[SKIN_EQUALIZER_COUNT];
extern const SkinBitmapDef kSkinBitmapDefs[SKIN_BITMAP_COUNT];

// The section name of a window kind ("MAIN", "MIXER", ...).
const char* SkinSectionName(SkinWindowKind kind);
