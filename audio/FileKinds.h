#pragma once
#include <string_view>

// File-kind tests by name. Each looks for one of its lower-case extensions
// anywhere in the lower-cased path (not only at its end), so a ".mp3" inside a
// folder name counts too; callers rely on that loose test. Results are 1 or 0.

// extensions: lower-case, with their dot, ending with a null entry; tried in order.
int HasExtensionIn(std::string_view path, const char* const* extensions);

int IsMidiFile(std::string_view path);       // .mid .midi .rmi
int IsAudioFile(std::string_view path);      // .wav .mp3 .mp2 .mp1 .mpa .aif .au .snd .wma .wax
int IsStreamFile(std::string_view path);     // .asf .asx .pls
int IsVideoFile(std::string_view path);      // .mpg .avi .mov
int IsVideoOrDatFile(std::string_view path); // .mpg .avi .mov .dat
int IsMpegFile(std::string_view path);       // .mp3 .mp2 .mp1 .mpg .mpa
int IsWavFile(std::string_view path);
int IsMp3File(std::string_view path);
int IsAviFile(std::string_view path);
int IsMpgFile(std::string_view path);
