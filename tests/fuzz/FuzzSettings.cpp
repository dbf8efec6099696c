// Fuzz target for the settings profile: any bytes as the INI file, read by every
// settings loader as the main frame reads them at start; the settings held are
// saved and read again, and a second save must give the same file (every range
// rule gives a value it keeps).
#include "FuzzSupport.h"

#include "app/Settings.h"
#include "platform/win/ProfileStore.h"

namespace {

CAppSettings LoadAll(ProfileStore& profile)
{
    ProfileStore::Batch batch(profile);
    CAppSettings s;
    LoadGeneralSettings(profile, s);
    LoadFrameSettings(profile, s);
    LoadTimingSettings(profile, s);
    LoadBeatFilterSettings(profile, s);
    LoadEqualizerSettings(profile, s);
    LoadMidiKeys(profile, s);
    LoadVoiceKeys(profile, s);
    LoadVideoWindowKeys(profile, s);
    LoadBarKeys(profile);
    profile.GetProfileString(ProfileStore::SettingsSection, "SKINSFILE", "tlconfig.ini");
    profile.GetProfileInt(ProfileStore::SettingsSection, "PRIORITY", 0);
    profile.GetProfileInt(ProfileStore::SettingsSection, "TMODE", 1);
    return s;
}

std::string SaveAll(const std::string& name, CAppSettings& s)
{
    ProfileStore saved(fuzz::ScratchPath(name));
    saved.RemoveProfile();
    {
        ProfileStore::Batch batch(saved);
        SaveSettings(saved, s);
    }
    return fuzz::ReadWhole(saved.GetPath().string());
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProfileStore input(fuzz::WriteInput("input.ini", data, size));
    CAppSettings first = LoadAll(input);
    const std::string text = SaveAll("first.ini", first);
    ProfileStore reread(fuzz::ScratchPath("first.ini"));
    CAppSettings second = LoadAll(reread);
    if (SaveAll("second.ini", second) != text)
        fuzz::Fail("settings saved, read and saved again changed");
    return 0;
}
