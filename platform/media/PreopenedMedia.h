#pragma once
// Media opened ahead of their player on another thread (a station, whose opening
// waits on the network), kept for the player that then asks for the same name
// with its sound and without pictures. Any thread. At most kMaxKept wait, each
// for kKeepMs at most: a file nobody takes is closed, so nothing grows.
#include <cstddef>
#include <memory>
#include <string>

class MediaFile;

class PreopenedMedia {
public:
    static constexpr size_t kMaxKept = 8;
    static constexpr int kKeepMs = 60000;

    // Keeps the opened file for its name, in place of one kept before.
    static void put(const std::string& path, std::unique_ptr<MediaFile> file);
    // The file kept for the name, if any (it is no longer kept).
    static std::unique_ptr<MediaFile> take(const std::string& path);
    static bool holds(const std::string& path);
    static void drop(const std::string& path);
};
