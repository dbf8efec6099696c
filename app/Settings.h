#pragma once
#include <atomic>
#include <cstdint>
#include <string>

class ProfileStore;

// The deck latency (ms), read off the user-interface thread. The frame length
// and the feeder interval are held by the deck engine (CDeckEngine::SetDefaultTiming).
extern std::atomic<int> g_DxLatency;

constexpr int kMaxSoundCards = 4;
constexpr int kMaxVoices = 3;
constexpr int kMaxVideoWindows = 3;
constexpr int kEqualizerBands = 10;
// The equaliser bar's on/off switch, after the left and right band gains.
constexpr int kEqualizerSwitch = 2 * kEqualizerBands;

// One speech voice's settings.
struct CVoiceSettings {
    std::string message;
    int pitch = 0;
    int sound = 0; // 0-based output card
    int speed = 0;
    int volume = 0;
    std::string name;
    int start = 1000; // ms
};

// One video window's stored placement and sound output.
struct CVideoWindowSettings {
    int x = 0, y = 0, w = 0, h = 0; // w or h 0: the default layout
    int full = 0;
    int audio = 1; // 0 the default device, 1..card count that card
};

// Every value of section "Settings" the application holds between start and
// close, with the defaults a first start uses.
struct CAppSettings {
    // Start-up and exit.
    int tmode = 1;
    // "&Change" (command 8112): a media added from the list also takes its
    // mixer channel. On while TMODE bit 0 is clear, as its menu item is ticked.
    int IsMixerChangeOn() const { return (tmode & 1) == 0; }
    void SetMixerChange(int on) { tmode = on ? (tmode & ~1) : (tmode | 1); }
    int priority = 0;
    int dxLoad = 0;
    int dxMedia = 0;

    // Sound cards.
    int dx44100 = 0;
    int dxEmul = 0;
    int dxFt[kMaxSoundCards] = {44100, 44100, 44100, 44100};
    int dxCh[kMaxSoundCards] = {2, 2, 2, 2};
    int dxSpk[kMaxSoundCards] = {4, 4, 4, 4};
    int monitor = -1;

    // General.
    int avance = 400;
    int accel = 4;
    int warning = 10000; // held in ms, stored in seconds
    int mixDuree = 10000;
    int autoArrange = 1;
    int recOut = 0;
    int recInt = 100;
    int voice = 0;
    std::string djName;
    std::string initDir;
    int tkFadeIn = 10;
    int tkFadeOut = 10;
    int tkAttDb = -10;
    int speedBack = 0;
    int speedType = 0;
    int mixerList = 1;
    int controlOut = 0;
    int controlVol = 0;
    int controlEq = 0;
    int pitchBend = 10;
    int cfVol = 350;
    int cfJog = 2000;
    int typMixer = 1;
    int autoCue = 1;
    int cueTime = 10000;
    int cueDb = 30;
    int tMin = 95;
    int tMax = 140;
    int tLevel = 3;
    int abm = 0;
    int aum = 0;
    int autoStart = 0;
    int autoStop = 0;
    int autoRatio = 10;
    int beatBeep = 0;

    // Kill and band filters (Hz).
    int kGrave = 200, kMedium1 = 500, kMedium2 = 2000, kAigu = 3000;
    int fGrave = 20, qGrave = 500, fMedium = 200, qMedium = 5000, fAigu = 2000, qAigu = 20000;
    int filterOrder = 2;

    // Timing (also published in the g_Dx* atomics).
    int dxBuffer = 500;
    int dxInterval = 50;
    int dxLatency = 10;
    int videoLatency = 100;

    // Equaliser bar: left bands, right bands, on/off.
    int equalizer[2 * kEqualizerBands + 1] = {};

    // Frame keys.
    int toolTips = 1;
    int cueMode = 0;
    int pbKey[5] = {-3, -1, 1, 3, 0};
    int channelCount = 4; // NBCANAL, 2..16

    // MIDI.
    int midi = 0;
    int note = 36;
    std::string midiIn;
    std::string midiCfg;
    int midiMapping = 0;

    // Voices and video windows.
    std::string rtMessageSpeak;
    CVoiceSettings voices[kMaxVoices];
    CVideoWindowSettings video[kMaxVideoWindows];
};

// Bar and view visibility written at close and read once the bars exist.
struct CBarSettings {
    int toolBar = 1, statusBar = 0, cfBar = 1, volBar = 0, eqBar = 0, settingsBar = 0, keyBar = 0;
    int mediaView = 1, actionView = 0;
};

// The main window's placement written at close and read before it is first shown:
// its normal rectangle, the screen size it was on and its style bits.
struct CWindowPlacement {
    static constexpr int kUnset = -1000;
    int x = kUnset, y = kUnset, cx = kUnset, cy = kUnset;
    int resX = kUnset, resY = kUnset;
    std::uint32_t style = 0;
};

// Readers and writers of the groups of keys; each reads its keys in the order
// the settings table lists them. A value outside its range is replaced as the
// table says.
void LoadGeneralSettings(const ProfileStore& profile, CAppSettings& s);
void LoadFrameSettings(const ProfileStore& profile, CAppSettings& s); // TOOLTIPS .. NBCANAL
void LoadBeatFilterSettings(const ProfileStore& profile, CAppSettings& s);
void LoadTimingSettings(const ProfileStore& profile, CAppSettings& s);
void LoadEqualizerSettings(const ProfileStore& profile, CAppSettings& s);
void SaveEqualizerSettings(ProfileStore& profile, const CAppSettings& s);
void LoadMidiKeys(const ProfileStore& profile, CAppSettings& s);
// The voice keys are read whatever VOICE says, so that saving keeps them.
void LoadVoiceKeys(const ProfileStore& profile, CAppSettings& s);
void LoadVideoWindowKeys(const ProfileStore& profile, CAppSettings& s);
CBarSettings LoadBarKeys(const ProfileStore& profile);
void SaveBarKeys(ProfileStore& profile, const CBarSettings& bars);
CWindowPlacement LoadWindowPlacement(const ProfileStore& profile); // X Y CX CY RESX RESY STYLE
void SaveWindowPlacement(ProfileStore& profile, const CWindowPlacement& placement);
// Writes every held key in the order of the saver (NBCANAL outside 2..16 becomes 4 first).
void SaveSettings(ProfileStore& profile, CAppSettings& s);

// A key with a number in it: the pattern's "%d" becomes n ("GUID%d", 2 gives "GUID2").
std::string NumberedKey(const char* pattern, int n);

// Profile writes that leave an unchanged value alone: every profile write
// rewrites and syncs the whole file, and a close writes some 250 keys.
void WriteProfileIntIfChanged(ProfileStore& profile, const char* section, const std::string& key, int value);
void WriteProfileStringIfChanged(ProfileStore& profile, const char* section, const std::string& key,
                                 const std::string& value);

// The range rules, shared with the options dialogs.
int CheckDxBuffer(int value);
int CheckDxInterval(int value);
int CheckDxLatency(int value);
int CheckVideoLatency(int value);
int CheckChannelCount(int value);
// The first step of a held forward or backward button (100..10000 ms, else 400)
// and the factor it grows by (1..10, else 4: a factor 0 would stop the mix moving).
int CheckAvance(int value);
int CheckAccel(int value);
