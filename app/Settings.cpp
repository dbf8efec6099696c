/*
 * Moves the application's settings between the profile store and plain structs. The loaders each
 * fill one group of fields, give an absent key its default and pass some values through range
 * rules; the savers write fields back under the same key names through a helper that first
 * compares with what is stored. Loading must come before SaveSettings, which would otherwise put
 * plain defaults over stored values. Two loaders also act outside the struct: LoadGeneralSettings
 * changes the process's current folder and LoadTimingSettings hands timing to the deck engine and
 * to an atomic.
 */
#include "app/Settings.h"

#include "audio/DeckEngine.h"
#include "platform/win/ProfileStore.h"
#include "res/StringTable.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

std::atomic<int> g_DxLatency{10};

std::string NumberedKey(const char* pattern, int n)
{
    std::string key = pattern;
    if (const auto at = key.find("%d"); at != std::string::npos)
        key.replace(at, 2, std::to_string(n));
    return key;
}

namespace {

constexpr const char* S = ProfileStore::SettingsSection;

// The cast turns a negative number into a very large one, so it fails the upper bound: -1 becomes
// 4294967295. Both bounds are inclusive.
bool InUnsigned(int value, unsigned low, unsigned high)
{
    const unsigned u = static_cast<unsigned>(value);
    return u >= low && u <= high;
}

// Values that would break what uses them (a negative length, a product that
// overflows, an interval that swallows every later recorded action) are taken
// as the default; every other value stays as read.
int InRangeOr(int value, int low, int high, int fallback)
{
    // An outside value gives the fallback, not the nearest bound: with 0..86400 and a fallback of
    // 10, 90000 gives 10.
    return value >= low && value <= high ? value : fallback;
}

constexpr int kHourMs = 3600 * 1000;

} // namespace

// Costs one read and writes only on a difference. An absent key reads as the marker below, which
// differs from an empty value too, so the key is then created.
void WriteProfileStringIfChanged(ProfileStore& profile, const char* section, const std::string& key,
                                 const std::string& value)
{
    // A value that cannot be stored text stands for an absent key.
    static const std::string kAbsent(1, '\0');
    if (profile.GetProfileString(section, key, kAbsent) != value)
        profile.WriteProfileString(section, key, value);
}

// Compares the decimal text, not the number, so a missing key is written even when the value is 0
// or the default a loader would have used.
void WriteProfileIntIfChanged(ProfileStore& profile, const char* section, const std::string& key, int value)
{
    WriteProfileStringIfChanged(profile, section, key, std::to_string(value));
}

// These checks replace an outside value by the default and do not clamp it: a buffer of 19200
// stays, 19201 gives 500.
int CheckDxBuffer(int value) { return InUnsigned(value, 50, 19200) ? value : 500; }
int CheckDxInterval(int value) { return InUnsigned(value, 10, 400) ? value : 50; }
int CheckDxLatency(int value) { return InUnsigned(value, 5, 100) ? value : 10; }
int CheckVideoLatency(int value) { return value >= 10 && value <= 1500 ? value : 100; }
int CheckChannelCount(int value) { return value >= 2 && value <= 16 ? value : 4; }
int CheckAvance(int value) { return value >= 100 && value <= 10000 ? value : 400; }
int CheckAccel(int value) { return value >= 1 && value <= 10 ? value : 4; }

void LoadGeneralSettings(const ProfileStore& p, CAppSettings& s)
{
    s.avance = p.GetProfileInt(S, "AVANCE", 400);
    s.accel = CheckAccel(p.GetProfileInt(S, "ACCEL", 4));
    // Stored in seconds, held in ms. The range is checked before the product, so the largest
    // result is 86400 * 1000 = 86400000, which fits an int; SaveSettings divides again.
    s.warning = InRangeOr(p.GetProfileInt(S, "WARNING", 10), 0, 24 * 3600, 10) * 1000;
    s.mixDuree = InRangeOr(p.GetProfileInt(S, "MIXDUREE", 10000), 0, kHourMs, 10000);
    s.autoArrange = p.GetProfileInt(S, "AUTOARRANGE", 1);
    s.recOut = p.GetProfileInt(S, "RECOUT", 0);
    s.recInt = InRangeOr(p.GetProfileInt(S, "RECINT", 100), 0, kHourMs, 100);
    s.voice = p.GetProfileInt(S, "VOICE", 0);
    // Written at exit and set by nothing else: read back, or tempo from MIDI beats could never be on.
    s.beatBeep = p.GetProfileInt(S, "BEATBEEP", 0);
    // Kept by the system's own profile on the original platform: here read from
    // ours, and never written back.
    s.dxMedia = p.GetProfileInt(S, "DXMEDIA", 0);
    s.djName = p.GetProfileString(S, "DjName", "");
    s.initDir = p.GetProfileString(S, "InitDIR", "");
    // An empty InitDIR leaves the current folder alone. The change applies to the whole process,
    // so relative paths used later start from this folder. initDir keeps its text even when the
    // change fails, and SaveSettings writes it back.
    if (!s.initDir.empty()) {
        std::error_code ec;
        std::filesystem::current_path(s.initDir, ec); // a folder that is gone keeps the current one
    }
    // Seconds of a talk-over ramp, and its cut in dB within the cards' 100 dB.
    s.tkFadeIn = InRangeOr(p.GetProfileInt(S, "TKFADEIN", 10), 0, 3600, 10);
    s.tkFadeOut = InRangeOr(p.GetProfileInt(S, "TKFADEOUT", 10), 0, 3600, 10);
    s.tkAttDb = InRangeOr(p.GetProfileInt(S, "TKATTDB", -10), -100, 0, -10);
    s.speedBack = p.GetProfileInt(S, "SPEEDBACK", 0);
    s.speedType = p.GetProfileInt(S, "SPEEDTYPE", 0);
    s.mixerList = p.GetProfileInt(S, "MIXERLIST", 1);
    s.controlOut = p.GetProfileInt(S, "CONTROLOUT", 0);
    s.controlVol = p.GetProfileInt(S, "CONTROLVOL", 0);
    s.controlEq = p.GetProfileInt(S, "CONTROLEQ", 0);
    s.pitchBend = p.GetProfileInt(S, "PITCHBEND", 10);
    s.cfVol = p.GetProfileInt(S, "CFVOL", 350);
    s.cfJog = p.GetProfileInt(S, "CFJOG", 2000);
    s.typMixer = p.GetProfileInt(S, "TYPMIXER", 1);
    // The default covers an absent key only; a stored 0 has to be turned into 1 here, and the next
    // save then stores the 1.
    if (s.typMixer == 0)
        s.typMixer = 1;
    s.autoCue = p.GetProfileInt(S, "AUTOCUE", 1);
    s.cueTime = p.GetProfileInt(S, "CUETIME", 10000);
    s.cueDb = p.GetProfileInt(S, "CUEDB", 30);
    s.tMin = p.GetProfileInt(S, "TMIN", 95);
    s.tMax = p.GetProfileInt(S, "TMAX", 140);
    s.tLevel = p.GetProfileInt(S, "TLEVEL", 3);
    s.abm = p.GetProfileInt(S, "ABM", 0);
    s.aum = p.GetProfileInt(S, "AUM", 0);
    s.autoStart = p.GetProfileInt(S, "AUTOSTART", 0);
    s.autoStop = p.GetProfileInt(S, "AUTOSTOP", 0);
    s.autoRatio = p.GetProfileInt(S, "AUTORATIO", 10);
}

void LoadFrameSettings(const ProfileStore& p, CAppSettings& s)
{
    s.toolTips = p.GetProfileInt(S, "TOOLTIPS", 1);
    s.cueMode = p.GetProfileInt(S, "CUEMODE", 0);
    // One default per key, equal to the initialisers of pbKey: PBKEY1 falls back to -3, PBKEY4 to
    // 3 and PBKEY5 to 0.
    static constexpr int kPbDefaults[5] = {-3, -1, 1, 3, 0};
    for (int i = 0; i < 5; ++i)
        s.pbKey[i] = p.GetProfileInt(S, NumberedKey("PBKEY%d", i + 1), kPbDefaults[i]);
    s.channelCount = CheckChannelCount(p.GetProfileInt(S, "NBCANAL", 4));
}

void LoadBeatFilterSettings(const ProfileStore& p, CAppSettings& s)
{
    s.kGrave = p.GetProfileInt(S, "KGRAVE", 200);
    s.kMedium1 = p.GetProfileInt(S, "KMEDIUM1", 500);
    s.kMedium2 = p.GetProfileInt(S, "KMEDIUM2", 2000);
    s.kAigu = p.GetProfileInt(S, "KAIGU", 3000);
    s.fGrave = p.GetProfileInt(S, "FGRAVE", 20);
    s.qGrave = p.GetProfileInt(S, "QGRAVE", 500);
    s.fMedium = p.GetProfileInt(S, "FMEDIUM", 200);
    s.qMedium = p.GetProfileInt(S, "QMEDIUM", 5000);
    s.fAigu = p.GetProfileInt(S, "FAIGU", 2000);
    s.qAigu = p.GetProfileInt(S, "QAIGU", 20000);
    // Not a stored key: the order is set to 2 whatever s held before, and SaveSettings does not
    // write it.
    s.filterOrder = 2;
}

void LoadTimingSettings(const ProfileStore& p, CAppSettings& s)
{
    s.dxBuffer = CheckDxBuffer(p.GetProfileInt(S, "DxBuffer", 500));
    s.dxInterval = CheckDxInterval(p.GetProfileInt(S, "DxInterval", 50));
    s.dxLatency = CheckDxLatency(p.GetProfileInt(S, "DxLatency", 10));
    s.videoLatency = CheckVideoLatency(p.GetProfileInt(S, "VideoLatency", 100));
    CDeckEngine::SetDefaultTiming(s.dxBuffer, s.dxInterval);
    // A separate copy for readers on other threads: changing s.dxLatency later has no effect on it
    // until the new value is stored here too.
    g_DxLatency.store(s.dxLatency);
}

// Keys run from EQUALIZERL1 to EQUALIZERL10, then the same with R. The switch at index
// kEqualizerSwitch has no key here, so it keeps what s held.
void LoadEqualizerSettings(const ProfileStore& p, CAppSettings& s)
{
    for (int side = 0; side < 2; ++side)
        for (int band = 1; band <= kEqualizerBands; ++band) {
            char key[32];
            std::snprintf(key, sizeof key, "EQUALIZER%c%d", side ? 'R' : 'L', band);
            // Left gains fill 0..9 and right gains 10..19: EQUALIZERR3 has side 1 and band 3, so 1
            // * 10 + 3 - 1 = 12.
            s.equalizer[side * kEqualizerBands + band - 1] = p.GetProfileInt(S, key, 0);
        }
}

// Key format and index have to stay the same as in LoadEqualizerSettings, or gains would come back
// in other bands or on the other side.
void SaveEqualizerSettings(ProfileStore& p, const CAppSettings& s)
{
    for (int side = 0; side < 2; ++side)
        for (int band = 1; band <= kEqualizerBands; ++band) {
            char key[32];
            std::snprintf(key, sizeof key, "EQUALIZER%c%d", side ? 'R' : 'L', band);
            WriteProfileIntIfChanged(p, S, key, s.equalizer[side * kEqualizerBands + band - 1]);
        }
}

void LoadMidiKeys(const ProfileStore& p, CAppSettings& s)
{
    s.midi = p.GetProfileInt(S, "MIDI", 0);
    s.note = p.GetProfileInt(S, "NOTE", 36);
    s.midiIn = p.GetProfileString(S, "MIDIIN", "");
    s.midiCfg = p.GetProfileString(S, "MIDICFG", "");
    // Derived from MIDICFG and not stored. It is worked out once, at loading, so code that changes
    // midiCfg later has to bring this flag up to date itself.
    s.midiMapping = s.midiCfg.empty() ? 0 : 1;
}

void LoadVoiceKeys(const ProfileStore& p, CAppSettings& s)
{
    // Used for each absent VOICEMESSAGEn. SaveSettings then writes the text to the profile, so
    // later starts read that copy even if the resource has changed.
    const std::string defaultMessage = LoadStringResource(IDS_VOICE_MESSAGE);
    s.rtMessageSpeak = p.GetProfileString(S, "RTMESSAGESPEAK", "");
    for (int n = 1; n <= kMaxVoices; ++n) {
        CVoiceSettings& v = s.voices[n - 1];
        v.message = p.GetProfileString(S, NumberedKey("VOICEMESSAGE%d", n), defaultMessage);
        v.pitch = p.GetProfileInt(S, NumberedKey("VOICEPITCH%d", n), 0);
        // Not checked against the number of cards, which this function does not know;
        // OpenSpeechVoices does that when it picks the card.
        v.sound = p.GetProfileInt(S, NumberedKey("VOICESOUND%d", n), 0);
        v.speed = p.GetProfileInt(S, NumberedKey("VOICESPEED%d", n), 0);
        v.volume = p.GetProfileInt(S, NumberedKey("VOICEVOL%d", n), 0);
        v.name = p.GetProfileString(S, NumberedKey("VOICENAME%d", n), "");
        v.start = p.GetProfileInt(S, NumberedKey("VOICESTART%d", n), 1000);
    }
}

void LoadVideoWindowKeys(const ProfileStore& p, CAppSettings& s)
{
    for (int n = 1; n <= kMaxVideoWindows; ++n) {
        CVideoWindowSettings& v = s.video[n - 1];
        v.x = p.GetProfileInt(S, NumberedKey("VIDEOX%d", n), 0);
        v.y = p.GetProfileInt(S, NumberedKey("VIDEOY%d", n), 0);
        v.w = p.GetProfileInt(S, NumberedKey("VIDEOW%d", n), 0);
        v.h = p.GetProfileInt(S, NumberedKey("VIDEOH%d", n), 0);
        v.full = p.GetProfileInt(S, NumberedKey("VIDEOFULL%d", n), 0);
        v.audio = p.GetProfileInt(S, NumberedKey("VIDEOAUDIO%d", n), 1);
    }
}

CBarSettings LoadBarKeys(const ProfileStore& p)
{
    CBarSettings b;
    b.toolBar = p.GetProfileInt(S, "toolBAR", 1);
    b.statusBar = p.GetProfileInt(S, "statusBAR", 0);
    b.cfBar = p.GetProfileInt(S, "cfBAR", 1);
    b.volBar = p.GetProfileInt(S, "volBAR", 0);
    b.eqBar = p.GetProfileInt(S, "eqBAR", 0);
    b.settingsBar = p.GetProfileInt(S, "settingsBAR", 0);
    b.keyBar = p.GetProfileInt(S, "keyBAR", 0);
    b.mediaView = p.GetProfileInt(S, "Mediaview", 1);
    b.actionView = p.GetProfileInt(S, "Actionview", 0);
    return b;
}

void SaveBarKeys(ProfileStore& p, const CBarSettings& b)
{
    WriteProfileIntIfChanged(p, S, "toolBAR", b.toolBar);
    WriteProfileIntIfChanged(p, S, "statusBAR", b.statusBar);
    WriteProfileIntIfChanged(p, S, "cfBAR", b.cfBar);
    WriteProfileIntIfChanged(p, S, "volBAR", b.volBar);
    WriteProfileIntIfChanged(p, S, "eqBAR", b.eqBar);
    WriteProfileIntIfChanged(p, S, "settingsBAR", b.settingsBar);
    WriteProfileIntIfChanged(p, S, "keyBAR", b.keyBar);
}

CWindowPlacement LoadWindowPlacement(const ProfileStore& p)
{
    CWindowPlacement w;
    w.x = p.GetProfileInt(S, "X", CWindowPlacement::kUnset);
    w.y = p.GetProfileInt(S, "Y", CWindowPlacement::kUnset);
    w.cx = p.GetProfileInt(S, "CX", CWindowPlacement::kUnset);
    w.cy = p.GetProfileInt(S, "CY", CWindowPlacement::kUnset);
    w.resX = p.GetProfileInt(S, "RESX", CWindowPlacement::kUnset);
    w.resY = p.GetProfileInt(S, "RESY", CWindowPlacement::kUnset);
    // The bits pass through a signed int. A style with its top bit set is stored as a negative
    // number, and the cast here gives the same bits back: 0x80000000 is written as -2147483648.
    w.style = static_cast<std::uint32_t>(p.GetProfileInt(S, "STYLE", 0));
    return w;
}

void SaveWindowPlacement(ProfileStore& p, const CWindowPlacement& w)
{
    WriteProfileIntIfChanged(p, S, "RESX", w.resX);
    WriteProfileIntIfChanged(p, S, "RESY", w.resY);
    WriteProfileIntIfChanged(p, S, "STYLE", static_cast<int>(w.style));
    WriteProfileIntIfChanged(p, S, "X", w.x);
    WriteProfileIntIfChanged(p, S, "Y", w.y);
    WriteProfileIntIfChanged(p, S, "CX", w.cx);
    WriteProfileIntIfChanged(p, S, "CY", w.cy);
}

// s is not const because the channel count is corrected in it. The keys of the sound cards, such
// as DxFtn, and DXMEDIA are not written here; MONITOR is, although LoadSoundCardSettings reads it.
void SaveSettings(ProfileStore& p, CAppSettings& s)
{
    auto put = [&p](const std::string& key, int value) { WriteProfileIntIfChanged(p, S, key, value); };
    auto text = [&p](const std::string& key, const std::string& value) { WriteProfileStringIfChanged(p, S, key, value); };
    put("AVANCE", s.avance);
    put("ACCEL", s.accel);
    // Back to whole seconds; the division drops a remainder, so 10500 ms is stored as 10.
    put("WARNING", s.warning / 1000);
    put("MIXDUREE", s.mixDuree);
    put("AUTOARRANGE", s.autoArrange);
    put("RECOUT", s.recOut);
    put("RECINT", s.recInt);
    put("TKFADEIN", s.tkFadeIn);
    put("TKFADEOUT", s.tkFadeOut);
    put("TKATTDB", s.tkAttDb);
    text("DjName", s.djName);
    put("DxBuffer", s.dxBuffer);
    put("DxInterval", s.dxInterval);
    put("DxLatency", s.dxLatency);
    put("VideoLatency", s.videoLatency);
    text("InitDIR", s.initDir);
    put("SPEEDBACK", s.speedBack);
    put("SPEEDTYPE", s.speedType);
    put("CUEMODE", s.cueMode);
    put("TOOLTIPS", s.toolTips);
    put("MIXERLIST", s.mixerList);
    put("CONTROLOUT", s.controlOut);
    put("CONTROLVOL", s.controlVol);
    put("CONTROLEQ", s.controlEq);
    for (int i = 0; i < 5; ++i)
        put(NumberedKey("PBKEY%d", i + 1), s.pbKey[i]);
    put("TMIN", s.tMin);
    put("TMAX", s.tMax);
    put("TLEVEL", s.tLevel);
    put("ABM", s.abm);
    put("AUM", s.aum);
    // The scan settings belong to the drive scan and are written by it.
    SaveEqualizerSettings(p, s);
    put("FGRAVE", s.fGrave);
    put("QGRAVE", s.qGrave);
    put("FMEDIUM", s.fMedium);
    put("QMEDIUM", s.qMedium);
    put("FAIGU", s.fAigu);
    put("QAIGU", s.qAigu);
    put("KGRAVE", s.kGrave);
    put("KMEDIUM1", s.kMedium1);
    put("KMEDIUM2", s.kMedium2);
    put("KAIGU", s.kAigu);
    put("VOICE", s.voice);
    put("BEATBEEP", s.beatBeep);
    put("AUTOSTART", s.autoStart);
    put("AUTOSTOP", s.autoStop);
    put("AUTORATIO", s.autoRatio);
    put("MIDI", s.midi);
    put("NOTE", s.note);
    text("MIDIIN", s.midiIn);
    text("MIDICFG", s.midiCfg);
    put("PITCHBEND", s.pitchBend);
    put("CFVOL", s.cfVol);
    put("CFJOG", s.cfJog);
    put("TYPMIXER", s.typMixer);
    put("AUTOCUE", s.autoCue);
    put("CUETIME", s.cueTime);
    put("CUEDB", s.cueDb);
    // Corrected in s and not only in the file, so the running program and the next start agree: 20
    // becomes 4 in both.
    s.channelCount = CheckChannelCount(s.channelCount);
    put("NBCANAL", s.channelCount);
    put("MONITOR", s.monitor);
    text("RTMESSAGESPEAK", s.rtMessageSpeak);
    for (int n = 1; n <= kMaxVoices; ++n) {
        const CVoiceSettings& v = s.voices[n - 1];
        text(NumberedKey("VOICEMESSAGE%d", n), v.message);
        put(NumberedKey("VOICEPITCH%d", n), v.pitch);
        put(NumberedKey("VOICESOUND%d", n), v.sound);
        put(NumberedKey("VOICESPEED%d", n), v.speed);
        put(NumberedKey("VOICEVOL%d", n), v.volume);
        text(NumberedKey("VOICENAME%d", n), v.name);
        put(NumberedKey("VOICESTART%d", n), v.start);
    }
    // A width or height of 0 is written as it is, so the default layout is still chosen at the
    // next start.
    for (int n = 1; n <= kMaxVideoWindows; ++n) {
        const CVideoWindowSettings& v = s.video[n - 1];
        put(NumberedKey("VIDEOX%d", n), v.x);
        put(NumberedKey("VIDEOY%d", n), v.y);
        put(NumberedKey("VIDEOW%d", n), v.w);
        put(NumberedKey("VIDEOH%d", n), v.h);
        put(NumberedKey("VIDEOAUDIO%d", n), v.audio);
        put(NumberedKey("VIDEOFULL%d", n), v.full);
    }
}
