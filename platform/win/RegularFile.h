#pragma once
// Files the user names (a base, a media, a picture, a description, a mapping, a
// playlist): opened without blocking and taken only when they are regular
// files, so that a FIFO, a device or a folder in their place is refused at once
// with a reason instead of holding the caller; and read whole only up to a bound.
// Any thread.
#include <cstddef>
#include <string>
#include <vector>

class RegularFile {
public:
    // A read-only descriptor of the regular file at the path (blocking mode
    // restored, close on exec), or -1 with the reason.
    static int Open(const std::string& path, std::string* why);
    // Whether the path names a regular file (nothing is opened); the reason when not.
    static bool Check(const std::string& path, std::string* why);
    // The whole file when it is regular and holds at most maxBytes. opened tells
    // whether there was a file at all (a missing one is often no error).
    static bool Read(const std::string& path, std::size_t maxBytes, std::vector<char>& out, std::string* why,
                     bool* opened = nullptr);
};
