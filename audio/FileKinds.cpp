/*
 * Classifies a path by the extensions it contains. Each named test only picks a table, and
 * HasExtensionIn does the search and gives the 1 or 0.
 */
#include "audio/FileKinds.h"

#include <string>

namespace {

constexpr const char* kMidi[] = {".mid", ".midi", ".rmi", nullptr};
// A match may go on past the entry, so .aif also accepts .aiff, and .au accepts a name such as
// x.aup.
constexpr const char* kAudio[] = {".wav", ".mp3", ".mp2", ".mp1", ".mpa", ".aif", ".au", ".snd", ".wma", ".wax", nullptr};
constexpr const char* kStream[] = {".asf", ".asx", ".pls", nullptr};
constexpr const char* kVideo[] = {".mpg", ".avi", ".mov", nullptr};
constexpr const char* kVideoOrDat[] = {".mpg", ".avi", ".mov", ".dat", nullptr};
constexpr const char* kMpeg[] = {".mp3", ".mp2", ".mp1", ".mpg", ".mpa", nullptr};
constexpr const char* kWav[] = {".wav", nullptr};
constexpr const char* kMp3[] = {".mp3", nullptr};
constexpr const char* kAvi[] = {".avi", nullptr};
constexpr const char* kMpg[] = {".mpg", nullptr};

} // namespace

int HasExtensionIn(std::string_view path, const char* const* extensions)
{
    std::string lower(path);
    // Folds only A to Z by hand, so the result does not depend on the locale and the bytes of
    // non-ASCII names pass unchanged.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    // The null entry is the only end mark, so a table without it would be read past its end.
    for (; *extensions != nullptr; ++extensions) {
        if (lower.find(*extensions) != std::string::npos)
            return 1;
    }
    return 0;
}

int IsMidiFile(std::string_view path) { return HasExtensionIn(path, kMidi); }
int IsAudioFile(std::string_view path) { return HasExtensionIn(path, kAudio); }
int IsStreamFile(std::string_view path) { return HasExtensionIn(path, kStream); }
int IsVideoFile(std::string_view path) { return HasExtensionIn(path, kVideo); }
int IsVideoOrDatFile(std::string_view path) { return HasExtensionIn(path, kVideoOrDat); }
int IsMpegFile(std::string_view path) { return HasExtensionIn(path, kMpeg); }
int IsWavFile(std::string_view path) { return HasExtensionIn(path, kWav); }
int IsMp3File(std::string_view path) { return HasExtensionIn(path, kMp3); }
int IsAviFile(std::string_view path) { return HasExtensionIn(path, kAvi); }
int IsMpgFile(std::string_view path) { return HasExtensionIn(path, kMpg); }
