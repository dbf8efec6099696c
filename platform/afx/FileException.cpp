/*
 * Builds file errors from an errno value: FromErrno picks the cause and keeps the raw number, and
 * the constructor composes the message unless the caller supplies its own text.
 */
#include "platform/afx/FileException.h"

#include <cerrno>
#include <cstring>

namespace {
std::string Describe(int osError, const std::string& fileName)
{
    // Zero means no system error is known, and strerror(0) would describe success.
    std::string text = osError ? std::strerror(osError) : "file error";
    if (!fileName.empty())
        text += ": " + fileName;
    return text;
}
}

FileException::FileException(Cause cause, int osError, std::string fileName, const std::string& text)
    : std::runtime_error(text.empty() ? Describe(osError, fileName) : text), m_cause(cause), m_osError(osError),
      m_fileName(std::move(fileName))
{
}

// Several errno values share one cause, so GetOsError is needed to tell them apart. For example,
// EMFILE and ENFILE both give TooManyOpenFiles, and an unlisted value gives Generic.
FileException::Cause FileException::CauseFromErrno(int err)
{
    switch (err) {
    case 0: return None;
    case ENOENT: return FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EISDIR: return BadPath;
    case EMFILE:
    case ENFILE: return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS: return AccessDenied;
    case EBADF: return InvalidFile;
    case ESPIPE:
    case EINVAL: return BadSeek;
    case EIO: return HardIO;
    case EBUSY:
    case ETXTBSY: return SharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DiskFull;
    default: return Generic;
    }
}

FileException FileException::FromErrno(int err, const std::string& fileName)
{
    return FileException(CauseFromErrno(err), err, fileName);
}
