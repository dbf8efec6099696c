#include "audio/OpticalDisc.h"

#include <sys/vfs.h>

namespace {

constexpr long kIso9660Magic = 0x9660;
constexpr long kUdfMagic = 0x15013346;

} // namespace

bool IsOpticalFileSystemType(long type)
{
    return type == kIso9660Magic || type == kUdfMagic;
}

bool IsOnOpticalDisc(const std::string& path)
{
    struct statfs info {};
    // A missing file is judged by its folder, a bare name by the current folder.
    std::string where = path.empty() ? "." : path;
    if (statfs(where.c_str(), &info) != 0) {
        const auto slash = where.find_last_of('/');
        where = slash == std::string::npos ? "." : slash == 0 ? "/" : where.substr(0, slash);
        if (statfs(where.c_str(), &info) != 0)
            return false;
    }
    return IsOpticalFileSystemType(static_cast<long>(info.f_type));
}
