/*
 * Keeps one process-wide set of drive-scan options and moves it to and from the profile. Two
 * tables pair a profile key with a member pointer, and loading and saving walk the same tables, so
 * both directions agree on the keys.
 */
#include "views/library/ScanSettings.h"

#include "platform/win/ProfileStore.h"

namespace {

constexpr const char* kSection = "Settings";

struct IntKey {
    const char* key;
    int CScanSettings::*value;
};
struct TextKey {
    const char* key;
    std::string CScanSettings::*value;
};

// A field is stored only if it has an entry in one of these tables; comment has none, so it is
// neither loaded nor saved.
constexpr IntKey kInts[] = {
    {"SCANALL", &CScanSettings::all},         {"SCANMP3", &CScanSettings::mp3},
    {"SCANWAVE", &CScanSettings::wave},       {"SCANMIDI", &CScanSettings::midi},
    {"SCANALLVIDEO", &CScanSettings::allVideo}, {"SCANMPEG", &CScanSettings::mpeg},
    {"SCANAVI", &CScanSettings::avi},         {"SCANSUBDIR", &CScanSettings::subFolders},
    {"SCANADVANCED", &CScanSettings::advanced}, {"SCANEXACT", &CScanSettings::exact},
    {"SCANALLFIELD", &CScanSettings::allFields}, {"DELETEMEDIA", &CScanSettings::deleteMedia},
};
const TextKey kTexts[] = {
    {"SCANDIR", &CScanSettings::folders},  {"SCANTITLE", &CScanSettings::title},
    {"SCANAUTHOR", &CScanSettings::author}, {"SCANGENRE", &CScanSettings::genre},
    {"SCANALBUM", &CScanSettings::album},  {"SCANYEAR", &CScanSettings::year},
    {"SCANBPM", &CScanSettings::bpm},      {"SCANBITRATE", &CScanSettings::bitRate},
};

} // namespace

CScanSettings& ScanSettings()
{
    static CScanSettings settings;
    return settings;
}

void LoadScanSettings(const ProfileStore& profile)
{
    CScanSettings& s = ScanSettings();
    // A fresh object supplies the fallbacks, not the shared set, which may already be edited:
    // SCANALL falls back to 1 and SCANMP3 to 0.
    const CScanSettings defaults;
    for (const IntKey& k : kInts)
        s.*k.value = profile.GetProfileInt(kSection, k.key, defaults.*k.value);
    for (const TextKey& k : kTexts)
        s.*k.value = profile.GetProfileString(kSection, k.key, defaults.*k.value);
}

void SaveScanSettings(ProfileStore& profile)
{
    const CScanSettings& s = ScanSettings();
    for (const IntKey& k : kInts)
        profile.WriteProfileInt(kSection, k.key, s.*k.value);
    for (const TextKey& k : kTexts)
        profile.WriteProfileString(kSection, k.key, s.*k.value);
}
