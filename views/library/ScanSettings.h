#pragma once
// UI thread only.
#include <string>

class ProfileStore;

// What the drive scan remembers between runs (section "Settings"); the scan
// dialog edits the one process-wide set in place.
struct CScanSettings {
    int all = 1, mp3 = 0, wave = 0, midi = 0;
    int allVideo = 0, mpeg = 0, avi = 0;
    std::string folders; // separated by ";"
    int subFolders = 1;
    int advanced = 1;
    int exact = 0;
    std::string title, author, genre, album, year, bpm, bitRate;
    // Not stored: empty at each start.
    std::string comment;
    int allFields = 0;
    int deleteMedia = 0;

    bool AnyKind() const { return all || mp3 || wave || midi || allVideo || mpeg || avi; }
};

CScanSettings& ScanSettings();
void LoadScanSettings(const ProfileStore& profile);
void SaveScanSettings(ProfileStore& profile);
