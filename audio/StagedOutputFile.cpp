#include "audio/StagedOutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

CStagedOutputFile::~CStagedOutputFile()
{
    Discard();
}

int CStagedOutputFile::Begin(const std::string& target)
{
    Discard();
    if (target.empty() || target.back() == '/')
        return 0;
    // A hidden name beside the target: the same file system, so the final move
    // is a rename. The mode is the usual one, the user's umask applied.
    const std::string::size_type slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".part-%ld-%d", long(getpid()), attempt);
        const std::string temp = folder + "." + name + suffix;
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_target = target;
            m_temp = temp;
            m_fd = fd;
            return 1;
        }
        if (errno != EEXIST)
            return 0;
    }
    return 0;
}

int CStagedOutputFile::CloseFd()
{
    if (m_fd < 0)
        return 1;
    const int r = ::close(m_fd);
    m_fd = -1;
    return r == 0 ? 1 : 0;
}

int CStagedOutputFile::Commit()
{
    if (m_temp.empty())
        return 0;
    CloseFd();
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0)
        return 0;
    m_temp.clear();
    return 1;
}

void CStagedOutputFile::Discard()
{
    CloseFd();
    if (!m_temp.empty())
        std::remove(m_temp.c_str());
    m_temp.clear();
}
