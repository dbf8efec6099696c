/*
 * Plain text work on paths and links: pieces are cut at the last separator of either kind and
 * returned as new strings, so they outlive the text passed in.
 */
#include "app/FileNames.h"

namespace {

std::size_t LastSeparator(std::string_view path)
{
    return path.find_last_of("/\\");
}

} // namespace

std::string GetFileNamePart(std::string_view path)
{
    const std::size_t sep = LastSeparator(path);
    if (sep == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(sep + 1));
}

std::string GetDirectoryPart(std::string_view path)
{
    const std::size_t sep = LastSeparator(path);
    if (sep == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(0, sep + 1));
}

std::string GetFileTitleNoExt(std::string_view path)
{
    std::string name = GetFileNamePart(path);
    const std::size_t dot = name.rfind('.');
    // Turns "a.tar.gz" into "a.tar" and leaves ".config" whole.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string JoinPath(std::string_view directory, std::string_view name)
{
    if (directory.empty())
        return std::string(name);
    std::string joined(directory);
    const std::size_t first = directory.find_first_of("/\\");
    // A directory without a separator gives npos, which cannot equal the last index here, so it
    // goes on to get one.
    if (first == directory.size() - 1) {
        joined += name;
        return joined;
    }
    const bool backslashOnly = directory.find('\\') != std::string_view::npos
        && directory.find('/') == std::string_view::npos;
    joined += backslashOnly ? '\\' : '/';
    joined += name;
    return joined;
}

int IsUrl(std::string_view text)
{
    // The scheme may stand anywhere in the text, not only at its start.
    for (const std::string_view scheme : {"http://", "https://", "ftp://"})
        if (text.find(scheme) != std::string_view::npos)
            return 1;
    return 0;
}

int CountDots(std::string_view text)
{
    int count = 0;
    std::size_t dot = text.find('.');
    // "a.b.c" gives 2, but "a..b" gives 1, because ".b" is left after the first dot.
    while (dot != std::string_view::npos && dot > 0) {
        ++count;
        text.remove_prefix(dot + 1);
        dot = text.find('.');
    }
    return count;
}
