/*
 * Asks the system for a file's size, times and mode, and turns the answer into a capped size, a
 * time in seconds or a byte of attribute bits. A failed query counts as a missing file.
 */
#include "app/FileInfo.h"

#include "app/FileNames.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <limits>

namespace {

bool StatFile(const std::string& path, struct statx& st)
{
    // Flag 0 follows symbolic links, so size, time and mode are those of the target.
    return ::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) == 0;
}

std::int32_t CappedSize(const struct statx& st)
{
    constexpr auto cap = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(st.stx_size > cap ? cap : st.stx_size);
}

} // namespace

std::int32_t GetFileSizeAndTime(const std::string& path, std::int64_t& time)
{
    if (IsUrl(path))
        return 0;
    struct statx st {};
    if (!StatFile(path, st)) {
        time = 0;
        return 0;
    }
    time = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec;
    return CappedSize(st);
}

std::int32_t GetFileSize(const std::string& path)
{
    std::int64_t time = 0;
    return GetFileSizeAndTime(path, time);
}

std::uint8_t GetFileAttributeByte(const std::string& path)
{
    struct statx st {};
    if (!StatFile(path, st))
        return 0;
    std::uint8_t attr = 0;
    if (S_ISDIR(st.stx_mode))
        attr |= kFileAttrDirectory;
    else if (S_ISREG(st.stx_mode))
        attr |= kFileAttrArchive;
    else
        attr |= kFileAttrSystem;
    if ((st.stx_mode & S_IWUSR) == 0)
        attr |= kFileAttrReadOnly;
    // "folder/" is named by its last component before the separator.
    std::string trimmed = path;
    // For "music/.cache/" this leaves "music/.cache", whose name ".cache" then counts as hidden.
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    const std::string name = GetFileNamePart(trimmed);
    // The size test keeps "." from counting as hidden.
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attr |= kFileAttrHidden;
    return attr;
}
