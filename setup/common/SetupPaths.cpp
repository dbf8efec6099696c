/*
 * Works on paths partly as text and partly on disk: joining and cleaning need no existing file,
 * while SameFile and IsRootOrHome ask the file system.
 */
#include "setup/common/SetupPaths.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace SetupPaths {

std::string JoinDirAndName(std::string_view folder, std::string_view name)
{
    std::string out(folder);
    if (!out.empty() && out.back() != '/')
        out += '/';
    out += name;
    return out;
}

std::string CleanFolder(std::string_view typed, const fs::path& home)
{
    if (typed.empty())
        return {};
    fs::path path;
    if (typed == "~")
        path = home;
    else if (typed.starts_with("~/"))
        path = home / std::string(typed.substr(2));
    else if (typed.front() == '/')
        path = std::string(typed);
    else
        path = home / std::string(typed);
    // With home "/home/u", "~/a/../b/" becomes "/home/u/b/" here and "/home/u/b" after the loop,
    // which leaves a lone "/" alone.
    std::string clean = path.lexically_normal().string();
    while (clean.size() > 1 && clean.back() == '/')
        clean.pop_back();
    return clean;
}

bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    const bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

bool IsRootOrHome(const fs::path& folder, const fs::path& home)
{
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(folder, ec);
    // A path that cannot be resolved counts as root, so doubt leads to refusal.
    if (ec || canonical.empty() || canonical == canonical.root_path())
        return true;
    // SameFile needs both folders to exist; comparing the resolved names also covers a home that
    // does not.
    return SameFile(folder, home) || canonical == fs::weakly_canonical(home, ec);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool HasExtensionIgnoringCase(std::string_view name, std::string_view extension)
{
    // The name must be longer than the extension, so a file called just ".ini" does not match.
    return name.size() > extension.size() && EqualsIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

}
